// Conversions between the engine's math types and Bullet's, and the packing of a collision
// object's filter data into its user index (read by the broadphase filter on every pair).
#pragma once

#include "engine/core/Math.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <cstdint>

namespace Engine::detail {

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vec3 p, Quat q) {
    return btTransform(ToBt(q), ToBt(p));
}

/// What a collision object is, for pair filtering. Pairs are wanted when layers collide, both
/// sides detect collisions, and either one side is dynamic or one side is a trigger and the other
/// has a body (two static things never touch, nor two kinematic solids).
enum class ObjectKind : uint8_t { Static = 0, Kinematic = 1, Dynamic = 2 };

struct ObjectFlags {
    int layer = 0;
    ObjectKind kind = ObjectKind::Static;
    bool trigger = false;
    bool collides = true;

    int Pack() const {
        return layer | (static_cast<int>(kind) << 5) | (trigger ? 1 << 7 : 0) | (collides ? 1 << 8 : 0);
    }
    static ObjectFlags Unpack(int v) {
        ObjectFlags f;
        f.layer = v & 31;
        f.kind = static_cast<ObjectKind>((v >> 5) & 3);
        f.trigger = (v >> 7) & 1;
        f.collides = (v >> 8) & 1;
        return f;
    }
};

inline bool PairWanted(int packedA, int packedB, const uint32_t* masks) {
    ObjectFlags a = ObjectFlags::Unpack(packedA), b = ObjectFlags::Unpack(packedB);
    if (!a.collides || !b.collides) return false;
    if (!((masks[a.layer] >> b.layer) & 1u)) return false;
    if (a.kind == ObjectKind::Dynamic || b.kind == ObjectKind::Dynamic) return true;
    return (a.trigger || b.trigger) && (a.kind != ObjectKind::Static || b.kind != ObjectKind::Static);
}

/// User index 2 tells the two owners of a collision object apart.
constexpr int OWNER_COLLIDER = 1;
constexpr int OWNER_BODY = 2;

} // namespace Engine::detail
