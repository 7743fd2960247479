#include "game/presentation/GroundFraming.h"

#include <algorithm>
#include <limits>

namespace Vorn {

namespace {

/// The corner rays of a rectangle of the frame on the ground, per unit of camera height, relative
/// to the point below the camera: bottom-left, bottom-right, top-left, top-right (x, z).
struct Footprint {
    Engine::Vec2 corner[4];
    bool valid = true;
};

/// The rectangle spans `side` of the half frame to either side, `bottom` to `top` upwards (shares
/// of the half frame, -1 to 1); the whole frame by default.
Footprint FootprintOf(const FrameShape& s, float side = 1, float bottom = -1, float top = 1) {
    Footprint f;
    for (int i = 0; i < 4; ++i) {
        const float sx = (i & 1) ? side : -side, sy = (i & 2) ? top : bottom;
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
    // The target stays in the view, its foot and the middle of its top: first along the frame's
    // depth, then across it at their rows. A point at height y is seen where the rays cross its own plane,
    // (camera height - y) along them.
    const Footprint view = FootprintOf(shape, viewSide, viewBottom, viewTop);
    if (!view.valid) return {x, board.y + h, z};
    const float bottom = std::min(view.corner[0].y, view.corner[1].y),
                top = std::max(view.corner[2].y, view.corner[3].y);
    const float camera = board.y + h;
    const float below[2] = {camera - target.y, camera - target.y - targetHeight};
    constexpr float NONE = std::numeric_limits<float>::infinity();
    float loZ = -NONE, hiZ = NONE;
    for (const float d : below) {
        if (d <= 0) continue; // at or above the camera: no row of the frame reaches it
        loZ = std::max(loZ, target.z - d * top);
        hiZ = std::min(hiZ, target.z - d * bottom);
    }
    // Where both cannot hold (a target taller than the view), the middle of the two.
    if (loZ > -NONE) z = Fit(z, loZ, hiZ);
    float loX = -NONE, hiX = NONE;
    for (const float d : below) {
        if (d <= 0) continue;
        const float row = (target.z - z) / d;
        loX = std::max(loX, target.x - d * EdgeX(view.corner[1], view.corner[3], row));
        hiX = std::min(hiX, target.x - d * EdgeX(view.corner[0], view.corner[2], row));
    }
    if (loX > -NONE) x = Fit(x, loX, hiX);
    return {x, board.y + h, z};
}

} // namespace Vorn
