// The level: the root of a level template, with the lists of its shapes, loose pieces and actors
// and the counters that measure the player's progress; and the auto-break marker that breaks
// what lies around it when the level starts.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "game/device/Utils.h"
#include "game/voxel/Fragment.h"
#include "game/voxel/Shape.h"

#include <vector>

namespace Vorn {

class Bomb;
class NextLevel;
class Obstacle;
class Stickman;

class Level : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<Level>& t) {
        t.Field("backgroundColor", &Level::backgroundColor);
    }

    /// Collects bombs, stickmen (counted), obstacles and shapes below the level, initialises the
    /// shapes inside one geometry session (they count their pieces), runs the auto-break markers
    /// and hides the next-level marker. Called once, after the level is the gameplay controller's.
    void Init();
    /// Asks every unfinished shape to break what lies within r of the ground-plane point p, and
    /// drops the shapes that are then finished.
    void Interact(Engine::Vec2 p, float r);
    /// One frame of interaction with the tornado at its position, within Config::BreakRadius.
    void DoFrame();

    Engine::Color BackgroundColor() const { return backgroundColor; }
    /// Pieces freed by breaking and not yet sucked.
    LinkedList<Fragment>& BrokenFragments() { return brokenFragments_; }
    LinkedList<Bomb>& Bombs() { return bombs_; }
    LinkedList<Stickman>& Stickmans() { return stickmans_; }
    std::vector<Engine::Handle<Obstacle>>& Obstacles() { return obstacles_; }
    /// How many pieces (and stickmen) the level holds to be cleared.
    int FragmentCount() const { return fragmentCount_; }
    void SetFragmentCount(int count) { fragmentCount_ = count; }
    int SuckedFragmentCount() const { return suckedFragmentCount_; }
    void SetSuckedFragmentCount(int count) { suckedFragmentCount_ = count; }
    int DestroyedFragmentCount() const { return destroyedFragmentCount_; }
    void SetDestroyedFragmentCount(int count) { destroyedFragmentCount_ = count; }
    /// True when every shape has finished and no broken piece is left.
    bool Cleared() const { return shapes.empty() && brokenFragments_.empty(); }

    /// #4DB0DB unless the layout says otherwise.
    Engine::Color backgroundColor = Utils::ColorFromHex(0x4DB0DB);
    /// Shapes not yet finished.
    LinkedList<Shape> shapes;
    /// The next-level marker (hidden by Init).
    Engine::Handle<NextLevel> nextLevel;

private:
    LinkedList<Fragment> brokenFragments_;
    LinkedList<Bomb> bombs_;
    LinkedList<Stickman> stickmans_;
    std::vector<Engine::Handle<Obstacle>> obstacles_;
    int fragmentCount_ = 0;
    int suckedFragmentCount_ = 0;
    int destroyedFragmentCount_ = 0;
};

/// Breaks the pieces around its ground-plane position when the level starts.
class AutoBreak : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<AutoBreak>& t) { t.Field("radius", &AutoBreak::radius); }
    /// Interacts the current level at this marker's ground-plane position with `radius`.
    void Break();
    float radius = 1;
};

} // namespace Vorn
