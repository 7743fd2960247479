// View frustum planes and the box tests the render walk culls with.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <cmath>

namespace Engine::detail {

struct Plane {
    Vec3 n;
    float d;
};

struct Frustum {
    Plane planes[6];

    // Gribb-Hartmann: the six planes of clip space pulled back through the view-projection matrix.
    explicit Frustum(const Mat4& m) {
        auto row = [&](int r) { return Vec4(m.At(r, 0), m.At(r, 1), m.At(r, 2), m.At(r, 3)); };
        Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        Vec4 p[6] = {{r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w},
                     {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
                     {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w},
                     {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
                     {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w},
                     {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w}};
        for (int i = 0; i < 6; ++i) {
            Vec3 n = p[i].Xyz();
            float len = n.Length();
            if (len < 1e-12f) len = 1;
            planes[i] = {n / len, p[i].w / len};
        }
    }

    /// Not wholly outside any plane: drawn.
    bool Visible(const Bounds& b) const {
        for (const Plane& p : planes)
            if (Vec3::Dot(p.n, b.center) + p.d + Radius(b, p) < 0) return false;
        return true;
    }

    enum class Cover { Outside, Partly, Inside };
    /// Where a box stands: wholly outside one plane, wholly inside all of them, or across.
    Cover Classify(const Bounds& b) const {
        Cover c = Cover::Inside;
        for (const Plane& p : planes) {
            const float dist = Vec3::Dot(p.n, b.center) + p.d, r = Radius(b, p);
            if (dist + r < 0) return Cover::Outside;
            if (dist - r < 0) c = Cover::Partly;
        }
        return c;
    }

private:
    static float Radius(const Bounds& b, const Plane& p) {
        return b.extents.x * std::fabs(p.n.x) + b.extents.y * std::fabs(p.n.y) +
               b.extents.z * std::fabs(p.n.z);
    }
};

} // namespace Engine::detail
