// The gameplay controller: the one component of the gameplay screen through which the rest of play
// reaches the level, the tornado, the camera and the tuning record. It owns the game state machine,
// loads the level, keeps the progress bar and the level labels, shows the end messages, grants the
// timed bonuses and drives the tornado's per-frame tick.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/GameState.h"
#include "game/voxel/Fragment.h"

#include <memory>
#include <vector>

namespace Engine {
class Tween;
class Camera;
class Image;
class MeshRenderer;
class NavMeshSurface;
class Node;
class ParticleSystem;
class Text;
class Layout;
} // namespace Engine

namespace Vorn {

class Level;
class Tornado;
class DataConfigSO;
struct DataConfig;

/// What the voxel world needs of the tornado: where it stands, and where pieces go when they break
/// off a shape within its reach (captured at once when close, else set loose in the level).
class FragmentSink {
public:
    virtual ~FragmentSink() = default;
    virtual void BreakFragment(Fragment* fragment) = 0;
    /// Ground-plane position (world x, world z).
    virtual Engine::Vec2 Position() const = 0;
};

class Gameplay : public Engine::Component {
public:
    /// Real-time seconds the capacity and power bonuses last.
    static constexpr float BONUS_TIME = 300;
    /// The next-level badge's colour once the bar is full.
    static constexpr unsigned FULL_BAR_COLOR = 0xFFCD00;

    Gameplay();
    ~Gameplay() override;
    static void DeclareType(Engine::TypeBuilder<Gameplay>& t);

    /// The controller of the current gameplay screen, or none.
    static Gameplay* Instance();

    Engine::Camera* Camera() const;
    /// The level instance of this screen, or none.
    Vorn::Level* Level() const;
    /// The tornado as the voxel world reaches it, or none (also once its component is destroyed).
    FragmentSink* Tornado() const;
    /// The tornado component itself, or none.
    Vorn::Tornado* TornadoComponent() const;
    Engine::Node* BrokenGroup() const;
    const std::vector<Engine::Handle<Fragment>>& BoardFragments() const { return boardFragments; }
    Engine::MeshRenderer* Board() const;
    /// The tuning record of `dataConfigSO` (defaults when the asset is missing).
    const DataConfig& Tuning() const;
    /// The running controller's tuning record, or the defaults when there is no controller.
    static const DataConfig& CurrentTuning();
    /// True while the current state is the play state.
    bool Playing() const;
    GameStateManager& StateManager() { return stateManager; }
    /// How long the last Init took, in milliseconds (0 before the first).
    float LevelInitMs() const { return levelInitMs_; }

    /// Loads the level under the navigation surface, builds the navigation mesh, initialises the
    /// level and fills the labels. Called by the init state on entry.
    void Init();
    void Play();
    void Pause();
    void Resume();
    void Win();
    void Lose();
    /// Fill of the progress bar = captured / level pieces; the next badge turns #FFCD00 past 0.99.
    void UpdateProgress();
    void ShowWin();
    void ShowLose();
    void BonusCapacity();
    void BonusPower();
    void BonusSell();
    void SwitchControlType();

    /// For tests and tools that assemble a screen by hand. A controller given its level or its
    /// tornado this way before its first frame is driven by its assembler: it does not enter the
    /// init state by itself (so it loads no level of its own).
    void SetLevel(Vorn::Level* level);
    /// `tornado` must be a component that implements FragmentSink (or null to clear).
    void SetTornado(Engine::Component* tornado);

    // Layout fields, in declaration order.
    Engine::Handle<Engine::Camera> camera;
    Engine::Handle<Engine::Text> messageText;
    /// Played with the win message (optional).
    Engine::Handle<Engine::ParticleSystem> winEffect;
    Engine::Handle<Vorn::Tornado> tornado;
    Engine::Handle<Engine::Node> brokenGroup;
    Engine::Handle<Engine::Text> levelName;
    /// Optional level template that replaces the catalogue's level.
    std::shared_ptr<Engine::Layout> testLevel;
    Engine::Handle<Engine::MeshRenderer> background;
    Engine::Handle<Engine::MeshRenderer> board;
    std::vector<Engine::Handle<Fragment>> boardFragments;
    Engine::Handle<Engine::Text> currentLevelText;
    Engine::Handle<Engine::Text> currentLevelTextShadow;
    Engine::Handle<Engine::Text> nextLevelText;
    Engine::Handle<Engine::Text> nextLevelTextShadow;
    Engine::Handle<Engine::Image> fillImage;
    Engine::Handle<Engine::Image> nextImage;
    Engine::Handle<Engine::Text> controlTypeText;
    Engine::Handle<Engine::Image> touchDot;
    Engine::Handle<Engine::NavMeshSurface> navMeshSurface;
    std::shared_ptr<DataConfigSO> dataConfigSO;
    GameStateManager stateManager;
    std::unique_ptr<GameState> initState, playState, pauseState, winState, loseState;
    Engine::Handle<Engine::Node> sellBonus;
    Engine::Handle<Engine::Node> powerBonus;
    Engine::Handle<Engine::Node> capBonus;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void ShowMessage(const char* text);
    void LinkTornado(Engine::Component* tornado);
    /// The test level, or the profile's catalogued level, or the next one of the catalogue that
    /// loads.
    void InstantiateLevel();
    /// Builds a level template under the navigation surface; null, with `why` set, when it has no
    /// nodes, cannot be built, or has no Level on its root.
    Vorn::Level* BuildLevel(const Engine::Layout& layout, const std::string& name, std::string& why);
    void AdoptLevelBoard();
    /// Shows a bonus badge and starts its pop-in (and countdown when `count`).
    void ShowBadge(Engine::Node* badge, bool count, const char* name);
    /// Sets a tornado factor, shows its badge and, with `pendingEnd`, ends it after BONUS_TIME.
    void GrantBonus(float Vorn::Tornado::*factor, float value, Engine::Node* badge, bool count,
                    const char* name, std::shared_ptr<Engine::Tween>* pendingEnd);
    /// Ends a bonus after 300 s of real time; a new grant of the same bonus replaces the pending end.
    void EndBonusLater(std::shared_ptr<Engine::Tween>& pending, float Vorn::Tornado::*factor);

    Engine::Handle<Vorn::Level> level_;
    Engine::Handle<Engine::Component> tornadoComponent_;
    FragmentSink* tornadoSink_ = nullptr;
    bool assembledByHand_ = false;
    float levelInitMs_ = 0;
    std::shared_ptr<Engine::Tween> capacityEnd_, powerEnd_;
};

} // namespace Vorn
