// Layout names of the gameplay controller and its badges.
#include "engine/core/TypeRegistry.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/Register.h"

namespace Vorn {

void RegisterControllerComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<Gameplay>("Gameplay", "Vorn.Gameplay");
}

} // namespace Vorn
