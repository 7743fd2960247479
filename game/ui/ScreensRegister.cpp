#include "engine/core/TypeRegistry.h"
#include "game/ui/Register.h"

namespace Vorn {

void RegisterScreenComponents() {}

} // namespace Vorn
