// The Bullet world configuration the physics system runs with. Shared with the benchmark's plain
// Bullet loop so that the two measure the same simulation.
#pragma once

#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/detail/BulletMath.h"

#include <btBulletDynamicsCommon.h>

namespace Engine::detail {

inline void ConfigureDynamicsWorld(btDiscreteDynamicsWorld& world, const PhysicsSettings& settings) {
    world.setGravity(ToBt(settings.gravity));
    world.getSolverInfo().m_numIterations = settings.solverIterations;
    // Objects at rest keep their bounds; moved ones are refreshed by whoever moves them.
    world.setForceUpdateAllAabbs(false);
}

/// What Bullet reads from process-wide values rather than from the world: set before each step,
/// so that every world steps with its own settings.
inline void ApplyStepSettings(const PhysicsSettings& settings) {
    gDeactivationTime = settings.sleepTime;
}

} // namespace Engine::detail
