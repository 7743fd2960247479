// Layout names of the tornado, its vehicles and the sell machine.
#include "engine/core/TypeRegistry.h"
#include "game/gameplay/Register.h"
#include "game/gameplay/SellMachine.h"
#include "game/gameplay/Tornado.h"
#include "game/gameplay/TornadoSkin.h"
#include "game/gameplay/TrunkCounter.h"
#include "game/gameplay/Vehicle.h"

namespace Vorn {

void RegisterTornadoComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<Tornado>();
    r.Register<CarController>();
    r.Register<EffectParent>();
    r.Register<TrunkController>();
    r.Register<SellMachine>();
    r.Register<EffectText>();
    r.Register<TornadoSkin>();
    r.Register<TrunkCounter>();
}

} // namespace Vorn
