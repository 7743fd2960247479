/*
 * Registers the gameplay components by calling each group's own registration function in turn.
 */
#include "game/gameplay/Register.h"

namespace Vorn {

void RegisterGameplayComponents() {
    RegisterControllerComponents();
    RegisterTornadoComponents();
    RegisterActorComponents();
    RegisterUpgradeComponents();
}

} // namespace Vorn
