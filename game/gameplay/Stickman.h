// A stickman: a running figure that follows its own navigation agent about the level and counts
// towards the level's progress when the tornado sucks it up.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "game/voxel/Fragment.h"

namespace Vorn {

enum class StickmanState { None = 0, Idle = 1, Walk = 2, Running = 3 };

class Stickman : public Fragment {
public:
    static void DeclareType(Engine::TypeBuilder<Stickman>& t);
    /// Stops following its agent for good and tumbles while it flies into the tornado.
    void Die();
    StickmanState State() const { return state; }

    float speed = 50;
    StickmanState state = StickmanState::None;
    Engine::Vec3 v;
};

} // namespace Vorn
