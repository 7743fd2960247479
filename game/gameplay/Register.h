// Layout names of the gameplay components.
#pragma once

namespace Vorn {

/// Every gameplay component: the controller and its tuning, the tornado and its vehicle, the
/// selling machine, and the level's actors and movers.
void RegisterGameplayComponents();

/// Each part of play registers its own components.
void RegisterControllerComponents();
void RegisterTornadoComponents();
void RegisterActorComponents();

} // namespace Vorn
