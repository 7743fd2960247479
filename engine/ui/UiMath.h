// Rectangles and 2D affine matrices for UI layout. UI space is in canvas units with the origin at
// the bottom-left of the canvas and y up; a node's local space has its pivot at the origin.
#pragma once

#include "engine/core/Math.h"

#include <array>

namespace Engine {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr UiRect() = default;
    constexpr UiRect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    static constexpr UiRect MinMax(Vec2 min, Vec2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }
    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Point at normalised coordinates (0,0 bottom-left, 1,1 top-right).
    constexpr Vec2 PointAt(Vec2 n) const { return {x + width * n.x, y + height * n.y}; }
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    /// Overlap of two rectangles; empty (zero size) when they do not meet.
    static UiRect Intersect(const UiRect& a, const UiRect& b);
    constexpr bool operator==(const UiRect&) const = default;
};

/// p' = (a x + c y + tx, b x + d y + ty).
struct UiMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static constexpr UiMatrix Identity() { return {}; }
    static constexpr UiMatrix Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr UiMatrix Scale(float s) { return {s, 0, 0, s, 0, 0}; }
    /// A node's rotation and scale seen in the x-y plane (rotations about x or y squash the plane).
    static UiMatrix RotateScale(Quat rotation, Vec3 scale);
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr UiMatrix operator*(const UiMatrix& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr float Determinant() const { return a * d - b * c; }
    /// Inverse; a degenerate matrix (a node scaled to zero) gives the zero matrix.
    UiMatrix Inverse() const;
    /// No rotation, shear or mirroring: rectangles stay axis-aligned rectangles.
    bool IsAxisAligned() const;
    /// Bounding box of a rectangle after the transform.
    UiRect TransformRect(const UiRect& r) const;
};

/// The four corners of a rectangle, counter-clockwise from the bottom-left.
inline std::array<Vec2, 4> Corners(const UiRect& r) {
    return {Vec2{r.XMin(), r.YMin()}, Vec2{r.XMax(), r.YMin()}, Vec2{r.XMax(), r.YMax()},
            Vec2{r.XMin(), r.YMax()}};
}

} // namespace Engine
