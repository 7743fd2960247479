// Layout names of the tornado, its vehicles and the sell machine.
#include "engine/core/TypeRegistry.h"
#include "game/gameplay/Register.h"

namespace Vorn {

void RegisterTornadoComponents() {}

} // namespace Vorn
