// Level set-up, interaction and the auto-break marker.
#include "game/voxel/Level.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/gameplay/Bomb.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/Obstacle.h"
#include "game/gameplay/Stickman.h"
#include "game/services/Config.h"
#include "geometry/geometry.h"

namespace Vorn {

void Level::Init() {
    Engine::Node& root = *GetNode();
    bombs_.clear();
    for (Bomb* bomb : root.GetComponentsInChildren<Bomb>())
        bombs_.emplace_back(bomb);
    stickmans_.clear();
    for (Stickman* stickman : root.GetComponentsInChildren<Stickman>()) {
        stickmans_.emplace_back(stickman);
        ++fragmentCount_;
    }
    obstacles_.clear();
    for (Obstacle* obstacle : root.GetComponentsInChildren<Obstacle>())
        obstacles_.emplace_back(obstacle);
    brokenFragments_.clear();
    shapes.clear();
    for (Shape* shape : root.GetComponentsInChildren<Shape>())
        shapes.emplace_back(shape);

    beginSession();
    for (auto& shape : shapes)
        if (Shape* s = shape.Get()) s->Init();
    endSession();

    for (AutoBreak* marker : root.GetComponentsInChildren<AutoBreak>())
        marker->Break();

    NextLevel* next = root.GetComponentInChildren<NextLevel>(true);
    nextLevel = next;
    if (next == nullptr) {
        Engine::Log::Error(Engine::Str("Level '", root.Name(), "' has no next-level marker"));
    } else {
        next->GetNode()->SetActive(false);
    }
}

void Level::Interact(Engine::Vec2 p, float r) {
    for (auto it = shapes.begin(); it != shapes.end();) {
        const auto next = std::next(it);
        Shape* shape = it->Get();
        if (shape != nullptr) shape->Interact(p, r);
        if (shape == nullptr || shape->Finished()) shapes.erase(it);
        it = next;
    }
}

void Level::DoFrame() {
    Gameplay* gameplay = Gameplay::Instance();
    FragmentSink* tornado = gameplay ? gameplay->Tornado() : nullptr;
    if (tornado == nullptr) return;
    Interact(tornado->Position(), Config::BreakRadius);
}

void AutoBreak::Break() {
    Gameplay* gameplay = Gameplay::Instance();
    Level* level = gameplay ? gameplay->Level() : nullptr;
    if (level == nullptr) {
        Engine::Log::Warning(
            Engine::Str("Auto-break marker '", GetNode()->Name(), "': no current level to break"));
        return;
    }
    level->Interact(GroundPlane(GetNode()->Position()), radius);
}

} // namespace Vorn
