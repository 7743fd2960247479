#include "game/Register.h"

#include "engine/core/TypeRegistry.h"
#include "game/core/EventManager.h"
#include "game/core/GameManager.h"
#include "game/device/Register.h"
#include "game/gameplay/Register.h"
#include "game/persistence/Register.h"
#include "game/scenes/PopupAnimation.h"
#include "game/scenes/SceneManager.h"
#include "game/scenes/SceneShield.h"
#include "game/services/Register.h"
#include "game/presentation/Register.h"
#include "game/ui/Register.h"
#include "game/voxel/Register.h"

namespace Vorn {

void RegisterGameComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    // Application core.
    r.Register<EventManager>("EventManager", "Vorn.EventManager");
    r.Register<GameManager>("GameManager", "Vorn.GameManager");
    // Screens.
    r.Register<SceneManager>("SceneManager", "Vorn.SceneManager");
    r.Register<SceneBase>("SceneBase", "Vorn.SceneBase");
    r.Register<Scene>("Scene", "Vorn.Scene");
    r.Register<Popup>("Popup", "Vorn.Popup");
    r.Register<PopupTemplate>("PopupTemplate", "Vorn.PopupTemplate");
    r.Register<PopupAnimation>("PopupAnimation", "Vorn.PopupAnimation");
    r.Register<PopupFlyingAnimation>("PopupFlyingAnimation", "Vorn.PopupFlyingAnimation");
    r.Register<PopupPoppingAnimation>("PopupPoppingAnimation", "Vorn.PopupPoppingAnimation");
    r.Register<SceneShield>("SceneShield", "Vorn.SceneShield");
    r.Register<LoadingShield>("LoadingShield", "Vorn.LoadingShield");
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
