#include "game/persistence/Register.h"

#include "engine/core/TypeRegistry.h"
#include "game/persistence/Preference.h"
#include "game/persistence/Profile.h"
#include "game/persistence/Statistics.h"
#include "game/ui/ShopManager.h"

namespace Vorn {

void RegisterPersistenceComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<Profile>();
    r.Register<Preference>();
    r.Register<Statistics>();
    r.Register<ShopManager>();
    r.Register<ShopData>();
}

} // namespace Vorn
