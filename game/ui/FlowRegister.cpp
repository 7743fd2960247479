#include "engine/core/TypeRegistry.h"
#include "game/ui/GameplayScene.h"
#include "game/ui/Register.h"

namespace Vorn {

void RegisterFlowComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<GameplayScene>();
}

} // namespace Vorn
