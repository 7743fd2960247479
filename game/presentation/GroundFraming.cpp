#include "game/presentation/GroundFraming.h"

#include <algorithm>

namespace Vorn {

namespace {

/// The frame's corner rays on the ground, per unit of camera height, relative to the point below
/// the camera: bottom-left, bottom-right, top-left, top-right (x, z).
struct Footprint {
    Engine::Vec2 corner[4];
    bool valid = true;
};

Footprint FootprintOf(const FrameShape& s) {
    Footprint f;
    for (int i = 0; i < 4; ++i) {
        const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
        const Engine::Vec3 d = s.forward + s.right * (sx * s.tanX) + s.up * (sy * s.tanY);
        if (d.y >= -1e-4f) {
            f.valid = false;
            return f;
        }
        f.corner[i] = {d.x / -d.y, d.z / -d.y};
    }
    return f;
}

/// Keeps `v` in [lo, hi]; an empty range gives its middle.
float Fit(float v, float lo, float hi) {
    return lo > hi ? (lo + hi) * 0.5f : std::clamp(v, lo, hi);
}

/// x of the line through a and b at z (a and b differ in z).
float EdgeX(Engine::Vec2 a, Engine::Vec2 b, float z) {
    return a.x + (b.x - a.x) * (z - a.y) / (b.y - a.y);
}

} // namespace

Engine::Vec3 GroundFraming::Clamp(Engine::Vec3 wanted, const FrameShape& shape, const GroundRect& board,
                                  Engine::Vec3 target) const {
    const Footprint f = FootprintOf(shape);
    const float height = wanted.y - board.y;
    if (!f.valid || height <= 0) return wanted;
    float minX = f.corner[0].x, maxX = f.corner[0].x, minZ = f.corner[0].y, maxZ = f.corner[0].y;
    for (const Engine::Vec2& c : f.corner) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minZ = std::min(minZ, c.y);
        maxZ = std::max(maxZ, c.y);
    }
    // Lower the camera until the footprint fits the board, but not below the floor.
    const float fit =
        std::min((board.maxX - board.minX) / (maxX - minX), (board.maxZ - board.minZ) / (maxZ - minZ));
    const float h = std::max(std::min(height, fit), height * minHeightShare);
    float x = Fit(wanted.x, board.minX - h * minX, board.maxX - h * maxX);
    float z = Fit(wanted.z, board.minZ - h * minZ, board.maxZ - h * maxZ);
    // The target stays in view: first along the frame's depth, then across it at the target's row.
    const float bottom = std::min(f.corner[0].y, f.corner[1].y), top = std::max(f.corner[2].y, f.corner[3].y);
    z = Fit(z, target.z - h * top + targetMargin, target.z - h * bottom - targetMargin);
    const float row = (target.z - z) / h;
    const float left = EdgeX(f.corner[0], f.corner[2], row), right = EdgeX(f.corner[1], f.corner[3], row);
    x = Fit(x, target.x - h * right + targetMargin, target.x - h * left - targetMargin);
    return {x, board.y + h, z};
}

} // namespace Vorn
