// Layout names of the gameplay components.
#pragma once

namespace Vorn {

/// Every gameplay component: the controller and its tuning, the tornado and its vehicle, the
/// selling machine, the level's actors and movers, and the upgrade screen.
void RegisterGameplayComponents();

/// Each part of play registers its own components.
void RegisterControllerComponents();
void RegisterTornadoComponents();
void RegisterActorComponents();
void RegisterUpgradeComponents();

} // namespace Vorn
