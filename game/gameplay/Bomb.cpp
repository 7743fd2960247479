#include "game/gameplay/Bomb.h"

namespace Vorn {

void Bomb::DeclareType(Engine::TypeBuilder<Bomb>& t) { DeclareFragmentFields(t); }
void Bomb::Alert() {}
void Bomb::Normal() {}
bool Bomb::Alerted() const { return false; }

} // namespace Vorn
