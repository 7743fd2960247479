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
    r.Register<Tornado>("Tornado", "Vorn.Tornado");
    r.Register<CarController>("CarController", "Vorn.CarController");
    r.Register<EffectParent>("EffectParent", "Vorn.EffectParent");
    r.Register<TrunkController>("TrunkController", "Vorn.TrunkController");
    r.Register<SellMachine>("SellMachine", "Vorn.SellMachine");
    r.Register<EffectText>("EffectText", "Vorn.EffectText");
    r.Register<TornadoSkin>("TornadoSkin", "Vorn.TornadoSkin");
    r.Register<TrunkCounter>("TrunkCounter", "Vorn.TrunkCounter");
}

} // namespace Vorn
