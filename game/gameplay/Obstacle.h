// Level markers without behaviour of their own: obstacles (listed by the level, sucked away at the
// end of a won level) and the next-level zone (hidden until the win share has been captured).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/voxel/Fragment.h"

namespace Vorn {

class Obstacle : public Fragment {
public:
    static void DeclareType(Engine::TypeBuilder<Obstacle>& t) { DeclareFragmentFields(t); }
};

class NextLevel : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<NextLevel>&) {}
};

} // namespace Vorn
