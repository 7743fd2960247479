// Where a perspective camera may stand so that its frame shows the board rather than the ground
// around it: the frame's footprint on the board's plane is kept inside the board, the camera is
// lowered (up to a floor) where the board is smaller than the footprint, and the followed target,
// foot and top, always stays inside a view rectangle of the frame, which wins over the board near
// its edges.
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
    /// Where in the frame the target is kept, in shares of the half frame (-1 bottom or left, 1 top
    /// or right): clear of the frame's edges and of the heads-up display's top rows. Near the
    /// board's far and side edges this shows some ground beyond it rather than the funnel leaving
    /// the frame.
    float viewTop = 0.85f, viewBottom = -0.9f, viewSide = 0.85f;
    /// How tall the target stands above its position: the middle of its top is kept in the view
    /// too (the top of the tornado's funnel is 4.5 m over its foot).
    float targetHeight = 4.5f;

    /// The camera position nearest `wanted` (same height or lower) that frames `board` and keeps
    /// `target` (foot and top) in the view. A camera that does not look down at the plane keeps
    /// `wanted`.
    Engine::Vec3 Clamp(Engine::Vec3 wanted, const FrameShape& shape, const GroundRect& board,
                       Engine::Vec3 target) const;
};

} // namespace Vorn
