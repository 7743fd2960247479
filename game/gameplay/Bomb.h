// A bomb: pulses endlessly, blinks its warning glow while the tornado is near, and ends the level
// when the tornado sucks it up.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "game/voxel/Fragment.h"

namespace Vorn {

class Bomb : public Fragment {
public:
    static void DeclareType(Engine::TypeBuilder<Bomb>& t);
    /// Starts blinking (once; a second call changes nothing).
    void Alert();
    /// Stops blinking, if it was.
    void Normal();
    bool Alerted() const;
};

} // namespace Vorn
