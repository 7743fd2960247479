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
    r.Register<Stickman>();
    r.Register<Bomb>();
    r.Register<Obstacle>();
    r.Register<NextLevel>();
    r.Register<Tint>();
    r.Register<PatrolBehavior>();
    r.Register<RotateBehavior>();
    r.Register<Rotate>();
    r.Register<RotateX>();
    r.Register<LookAtCam>();
    r.Register<OffsetTxt>();
}

} // namespace Vorn
