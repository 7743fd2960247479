// Where a perspective camera may stand so that its frame shows the board rather than the ground
// around it: the frame's footprint on the board's plane is kept inside the board, the camera is
// lowered (up to a floor) where the board is smaller than the footprint, and the followed target
// always stays in view, which wins over the board near its corners.
#pragma once

#include "engine/core/Math.h"

namespace Vorn {

/// A rectangle on a horizontal plane at height y.
struct GroundRect {
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0, y = 0;
};

/// The camera as the framing needs it: its axes (it must look down) and the half-angle tangents.
struct FrameShape {
    Engine::Vec3 right, up, forward;
    float tanX = 0, tanY = 0;
};

struct GroundFraming {
    /// Lowest share of the wanted height the camera is lowered to for a small board.
    float minHeightShare = 0.6f;
    /// World distance the target keeps from the frame's edges on the ground.
    float targetMargin = 1.0f;

    /// The camera position nearest `wanted` (same height or lower) that frames `board` and keeps
    /// `target` in view. A camera that does not look down at the plane keeps `wanted`.
    Engine::Vec3 Clamp(Engine::Vec3 wanted, const FrameShape& shape, const GroundRect& board,
                       Engine::Vec3 target) const;
};

} // namespace Vorn
