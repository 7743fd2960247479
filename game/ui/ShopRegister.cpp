// Registers the shop screen and its slots with the layout type registry.
#include "engine/core/TypeRegistry.h"
#include "game/ui/Register.h"
#include "game/ui/ShopItemView.h"
#include "game/ui/UIShop.h"

namespace Vorn {

void RegisterShopComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<UIShop>();
    r.Register<ShopItemView>();
    r.Register<CharacterItemView>();
}

} // namespace Vorn
