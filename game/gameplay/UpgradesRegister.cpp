// Layout name of the upgrade screen.
#include "engine/core/TypeRegistry.h"
#include "game/gameplay/Register.h"
#include "game/gameplay/UIUpgrade.h"

namespace Vorn {

void RegisterUpgradeComponents() {
    Engine::TypeRegistry::Instance().Register<UIUpgrade>();
}

} // namespace Vorn
