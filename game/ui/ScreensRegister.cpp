// Registers the home screen and the global HUD with the layout type registry.
#include "engine/core/TypeRegistry.h"
#include "game/ui/FloatingText.h"
#include "game/ui/Register.h"
#include "game/ui/UIGlobal.h"
#include "game/ui/UIHome.h"

namespace Vorn {

void RegisterScreenComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<UIHome>();
    r.Register<UIGlobal>();
    r.Register<TextCeiling>();
    RegisterShopComponents();
}

} // namespace Vorn
