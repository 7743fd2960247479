// Layout names of the level's actors and movers, and of the engine parts their templates use
// (the animator that plays the stickmen, the navigation agents they follow).
#include "engine/anim/Animator.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavWorld.h"
#include "game/gameplay/Bomb.h"
#include "game/gameplay/Movers.h"
#include "game/gameplay/Obstacle.h"
#include "game/gameplay/Register.h"
#include "game/gameplay/Stickman.h"

namespace Vorn {

void RegisterActorComponents() {
    Engine::RegisterAnimComponents();
    Engine::RegisterNavComponents();
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<Stickman>("Stickman", "Vorn.Stickman");
    r.Register<Bomb>("Bomb", "Vorn.Bomb");
    r.Register<Obstacle>("Obstacle", "Vorn.Obstacle");
    r.Register<NextLevel>("NextLevel", "Vorn.NextLevel");
    r.Register<Tint>("Tint", "Vorn.Tint");
    r.Register<PatrolBehavior>("PatrolBehavior", "Vorn.PatrolBehavior");
    r.Register<RotateBehavior>("RotateBehavior", "Vorn.RotateBehavior");
    r.Register<Rotate>("Rotate", "Vorn.Rotate");
    r.Register<RotateX>("RotateX", "Vorn.RotateX");
    r.Register<LookAtCam>("LookAtCam", "Vorn.LookAtCam");
    r.Register<OffsetTxt>("OffsetTxt", "Vorn.OffsetTxt");
}

} // namespace Vorn
