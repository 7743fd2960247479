// The bomb going off under the tornado: the explosion shown where it happened, apart from the
// tornado (which shrinks away and would take the effect with it), and the vehicle thrown off in
// a tumbling arc that comes down on the board instead of vanishing with the funnel.
#pragma once

#include "engine/core/Math.h"

namespace Engine {
class Node;
}

namespace Vorn {

struct GroundRect;

struct VehicleThrow {
    /// Ground distance from the tornado to where the vehicle comes down.
    float distance = 2.6f;
    /// Height of the arc above the straight line between start and landing.
    float height = 3.5f;
    float seconds = 1.1f;
    /// How far inside the board's edges the landing is kept.
    float margin = 1;
};

/// Where a vehicle thrown from `from` comes down: `distance` along the ground heading `angle`
/// (radians; 0 is +x, pi/2 is +z), at the height of `from`, pulled back inside `board` by `margin`
/// (with none, or a board narrower than twice the margin on an axis, that axis is not held).
Engine::Vec3 ThrowLanding(Engine::Vec3 from, float angle, const VehicleThrow& spec, const GroundRect* board);

/// Lifts `node` out of its parent into `parent` (keeping where it stands) and throws it to
/// `landing` along one arc, turning over as it flies and coming down on its side.
void ThrowNode(Engine::Node& node, Engine::Node* parent, Engine::Vec3 landing, const VehicleThrow& spec);

/// Moves the explosion effect under `parent` where it stands, and shows it (which plays its
/// particle systems).
void Detonate(Engine::Node& effect, Engine::Node* parent);

} // namespace Vorn
