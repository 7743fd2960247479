// Registers the settings, rating and exit popups and their widgets with the layout type registry.
#include "engine/core/TypeRegistry.h"
#include "game/ui/CustomToggle.h"
#include "game/ui/Register.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/UIExit.h"
#include "game/ui/UIRate.h"
#include "game/ui/UISettings.h"

namespace Vorn {

void RegisterPopupComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<UISettings>();
    r.Register<UIRate>();
    r.Register<UIExit>();
    r.Register<CustomToggle>();
    r.Register<SettingsUI>();
}

} // namespace Vorn
