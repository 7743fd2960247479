// Layout names of the gameplay controller, its badges and the level board; the tuning asset's loader.
#include "engine/assets/AssetStore.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Layout.h"
#include "game/gameplay/CountingTimer.h"
#include "game/gameplay/DataConfig.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/LevelBoard.h"
#include "game/gameplay/Register.h"

namespace Vorn {

void RegisterControllerComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<Gameplay>();
    r.Register<CountingTimer>();
    r.Register<LevelBoard>();
    // Runs that set their loop up first (tests, tools) get the loader here; the game registers it
    // on its store as soon as the store exists.
    if (Engine::AssetStore* store = Engine::AssetStore::Current()) RegisterDataConfigLoader(*store);
}

} // namespace Vorn
