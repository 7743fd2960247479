#include "game/Register.h"

#include "engine/core/TypeRegistry.h"
#include "game/core/EventManager.h"
#include "game/core/GameManager.h"
#include "game/device/Register.h"
#include "game/gameplay/Register.h"
#include "game/persistence/Register.h"
#include "game/presentation/Register.h"
#include "game/scenes/PopupAnimation.h"
#include "game/scenes/SceneManager.h"
#include "game/scenes/SceneShield.h"
#include "game/services/Register.h"
#include "game/ui/Register.h"
#include "game/voxel/Register.h"

namespace Vorn {

void RegisterGameComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    // Application core.
    r.Register<EventManager>();
    r.Register<GameManager>();
    // Screens.
    r.Register<SceneManager>();
    r.Register<SceneBase>();
    r.Register<Scene>();
    r.Register<Popup>();
    r.Register<PopupTemplate>();
    r.Register<PopupAnimation>();
    r.Register<PopupFlyingAnimation>();
    r.Register<PopupPoppingAnimation>();
    r.Register<SceneShield>();
    r.Register<LoadingShield>();
    RegisterVoxelComponents();
    RegisterGameplayComponents();
    RegisterFlowComponents();
    RegisterScreenComponents();
    RegisterPopupComponents();
    // Services.
    RegisterServiceComponents();
    // Presentation.
    RegisterPresentationComponents();
    RegisterPersistenceComponents();
    RegisterDeviceComponents();
}

} // namespace Vorn
