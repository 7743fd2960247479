#include "game/services/Register.h"

#include "engine/core/TypeRegistry.h"
#include "game/services/Ads.h"
#include "game/services/Analytics.h"
#include "game/services/Config.h"

namespace Vorn {

void RegisterServiceComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<Config>();
    r.Register<Ads>();
    r.Register<Analytics>();
}

} // namespace Vorn
