#include "game/gameplay/Stickman.h"

namespace Vorn {

void Stickman::DeclareType(Engine::TypeBuilder<Stickman>& t) { DeclareFragmentFields(t); }

void Stickman::Die() {}

} // namespace Vorn
