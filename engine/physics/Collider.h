// Colliders: the shapes that bodies collide with and that trigger zones are made of. A collider
// belongs to the nearest Rigidbody on its node or above it; without one it is a static collider
// that still follows its node when the node is moved. Its size follows the node's world scale.
//
// A trigger collider (isTrigger) does not push anything; while it overlaps another collider both
// nodes' components get OnTriggerEnter once, OnTriggerStay once per physics step after that, and
// OnTriggerExit when they part, or when either collider is disabled, deactivated or destroyed.
// Each side receives the other's Collider, from which the other's node and tag are read. A pair
// is reported only when one side has a Rigidbody (kinematic ones included) and the layer matrix
// lets the two layers collide.
//
// A disabled collider (SetEnabled(false)) is out of the physics world, as is one on an inactive
// node. Changing a collider's fields while it is in the world rebuilds it at the next step.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class btCollisionShape;
class btCollisionObject;

namespace Engine {

class PhysicsWorld;
class Rigidbody;

/// Triangles for a mesh collider: positions and int32 indices, three indices per triangle.
struct CollisionMesh {
    std::vector<Vec3> positions;
    std::vector<int32_t> indices;

    /// "" when the mesh can be used, else what is wrong with it.
    std::string Validate() const;
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool trigger);
    /// Offset of the shape from the node's origin, in the node's local space.
    Vec3 Center() const { return center; }
    void SetCenter(Vec3 c);
    float Friction() const { return friction; }
    void SetFriction(float f);
    float Bounciness() const { return bounciness; }
    void SetBounciness(float b);

    /// The body this collider is part of (the nearest Rigidbody at or above its node), or null.
    /// Up to date from the physics step after a change of hierarchy.
    Rigidbody* AttachedRigidbody() const { return body_; }
    const std::string& Tag() const;
    bool CompareTag(const std::string& tag) const { return Tag() == tag; }
    /// True while the collider takes part in the simulation.
    bool InWorld() const { return inWorld_; }

    /// Appends the collider's surface as world-space triangles (used to build navigation meshes).
    virtual void AppendTriangles(std::vector<Vec3>& positions, std::vector<int32_t>& indices) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// Builds the shape at the given absolute world scale, without the centre offset. Null when
    /// there is nothing to collide with (the reason is logged).
    virtual std::shared_ptr<btCollisionShape> CreateShape(PhysicsWorld& world, Vec3 scale,
                                                          bool dynamicBody) = 0;
    /// Asks for the shape to be rebuilt at the next step.
    void ShapeChanged();

    template <typename T> static void DeclareColliderFields(TypeBuilder<T>& t) {
        t.template Field<bool>("isTrigger", &T::isTrigger);
        t.template Field<Vec3>("center", &T::center);
        t.template Field<float>("friction", &T::friction);
        t.template Field<float>("bounciness", &T::bounciness);
    }

    bool isTrigger = false;
    Vec3 center;
    float friction = 0.6f;
    float bounciness = 0.0f;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    PhysicsWorld* world_ = nullptr;
    uint64_t id_ = 0;
    Rigidbody* body_ = nullptr; // owner; cleared by the owner when it leaves the world
    std::shared_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_; // own object: static and trigger colliders
    Vec3 builtScale_;
    Vec3 relPosition_; // pose relative to the owner body's node (compound children)
    Quat relRotation_;
    uint64_t version_ = 0;
    int standaloneIndex_ = -1;
    int pairCount_ = 0;
    bool registered_ = false;
    int pendingIndex_ = -1; // place in the world's list of things to (re)build
    bool pending_ = false;
    bool shapeDirty_ = true;
    bool inWorld_ = false;
    bool builtDynamic_ = false;
};

/// A box of `size` (local units, before the node's scale), centred on `center`.
class BoxCollider : public Collider {
public:
    static void DeclareType(TypeBuilder<BoxCollider>& t) {
        DeclareColliderFields(t);
        t.Field("size", &BoxCollider::size);
    }
    Vec3 Size() const { return size; }
    void SetSize(Vec3 s);
    void AppendTriangles(std::vector<Vec3>& positions, std::vector<int32_t>& indices) const override;

protected:
    std::shared_ptr<btCollisionShape> CreateShape(PhysicsWorld& world, Vec3 scale, bool dynamicBody) override;

private:
    Vec3 size{1, 1, 1};
};

/// A sphere of `radius`, scaled by the largest axis of the node's scale.
class SphereCollider : public Collider {
public:
    static void DeclareType(TypeBuilder<SphereCollider>& t) {
        DeclareColliderFields(t);
        t.Field("radius", &SphereCollider::radius);
    }
    float Radius() const { return radius; }
    void SetRadius(float r);
    void AppendTriangles(std::vector<Vec3>& positions, std::vector<int32_t>& indices) const override;

protected:
    std::shared_ptr<btCollisionShape> CreateShape(PhysicsWorld& world, Vec3 scale, bool dynamicBody) override;

private:
    float radius = 0.5f;
};

/// A capsule along the local axis `direction` (0 x, 1 y, 2 z); `height` includes both caps.
class CapsuleCollider : public Collider {
public:
    static void DeclareType(TypeBuilder<CapsuleCollider>& t) {
        DeclareColliderFields(t);
        t.Field("radius", &CapsuleCollider::radius);
        t.Field("height", &CapsuleCollider::height);
        t.Field("direction", &CapsuleCollider::direction);
    }
    float Radius() const { return radius; }
    void SetRadius(float r);
    float Height() const { return height; }
    void SetHeight(float h);
    int Direction() const { return direction; }
    void SetDirection(int axis);
    void AppendTriangles(std::vector<Vec3>& positions, std::vector<int32_t>& indices) const override;

protected:
    std::shared_ptr<btCollisionShape> CreateShape(PhysicsWorld& world, Vec3 scale, bool dynamicBody) override;

private:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

/// A triangle mesh. Non-convex meshes suit static colliders and kinematic bodies; a convex one
/// (or any mesh on a dynamic body) collides as the convex hull of its points.
class MeshCollider : public Collider {
public:
    ~MeshCollider() override;
    static void DeclareType(TypeBuilder<MeshCollider>& t) {
        DeclareColliderFields(t);
        t.Field("convex", &MeshCollider::convex);
    }
    const std::shared_ptr<const CollisionMesh>& Mesh() const { return mesh_; }
    /// Sets the triangles (shared, not copied; do not change a mesh once it is given out).
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
    /// Copies positions and indices into a new mesh.
    void SetMesh(std::vector<Vec3> positions, std::vector<int32_t> indices);
    bool Convex() const { return convex; }
    void SetConvex(bool c);
    void AppendTriangles(std::vector<Vec3>& positions, std::vector<int32_t>& indices) const override;

protected:
    std::shared_ptr<btCollisionShape> CreateShape(PhysicsWorld& world, Vec3 scale, bool dynamicBody) override;

private:
    struct TriangleData;
    bool convex = false;
    std::shared_ptr<const CollisionMesh> mesh_;
    std::shared_ptr<TriangleData> triangles_; // the mesh's tree, kept across rescaling
    bool warnedConcave_ = false;
};

} // namespace Engine
