// Layout names of the level's actors and movers.
#include "engine/core/TypeRegistry.h"
#include "game/gameplay/Bomb.h"
#include "game/gameplay/Obstacle.h"
#include "game/gameplay/Register.h"
#include "game/gameplay/Stickman.h"

namespace Vorn {

void RegisterActorComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<Stickman>("Stickman", "Vorn.Stickman");
    r.Register<Bomb>("Bomb", "Vorn.Bomb");
    r.Register<Obstacle>("Obstacle", "Vorn.Obstacle");
    r.Register<NextLevel>("NextLevel", "Vorn.NextLevel");
}

} // namespace Vorn
