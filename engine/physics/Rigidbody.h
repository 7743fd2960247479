// Rigid bodies. A body gathers the solid colliders on its node and below it (down to the next
// body) into one moving object.
//  - Dynamic bodies are moved by the simulation; after each physics step their pose is written
//    back to the node. Moving the node of a dynamic body teleports it (its velocity is kept).
//  - Kinematic bodies follow their node: moving the node moves the body, which pushes dynamic
//    bodies out of its way. Forces do not act on them. A kinematic body whose node has not moved
//    since the last step sleeps (the step then neither re-bounds it nor derives its velocity)
//    and wakes the moment its node moves.
//  - A body is in the physics world while its node is active in hierarchy and the component is
//    enabled; it comes back where its node is, at rest, when it is enabled again.
//  - With interpolation on, the node shows the pose between the last two physics steps that
//    matches the frame's time, while the simulation and Position() use the real pose.
// Velocities are in units per second, angular velocities in radians per second, world space.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <vector>

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace Engine {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force = 0,          ///< continuous force (newtons), acting over the next step
    Acceleration = 1,   ///< continuous acceleration, whatever the mass
    Impulse = 2,        ///< instant change of momentum
    VelocityChange = 3, ///< instant change of velocity, whatever the mass
};

enum class RigidbodyInterpolation { None = 0, Interpolate = 1 };
template <> struct EnumNames<RigidbodyInterpolation> {
    static constexpr EnumName<RigidbodyInterpolation> values[] = {
        {RigidbodyInterpolation::None, "None"}, {RigidbodyInterpolation::Interpolate, "Interpolate"}};
};

/// Axes a body may not move along or turn about; combine with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezePosition = 14,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezeRotation = 112,
    FreezeAll = 126,
};
template <> struct EnumNames<RigidbodyConstraints> {
    static constexpr bool flags = true;
    static constexpr EnumName<RigidbodyConstraints> values[] = {
        {RigidbodyConstraints::None, "None"},
        {RigidbodyConstraints::FreezePositionX, "FreezePositionX"},
        {RigidbodyConstraints::FreezePositionY, "FreezePositionY"},
        {RigidbodyConstraints::FreezePositionZ, "FreezePositionZ"},
        {RigidbodyConstraints::FreezePosition, "FreezePosition"},
        {RigidbodyConstraints::FreezeRotationX, "FreezeRotationX"},
        {RigidbodyConstraints::FreezeRotationY, "FreezeRotationY"},
        {RigidbodyConstraints::FreezeRotationZ, "FreezeRotationZ"},
        {RigidbodyConstraints::FreezeRotation, "FreezeRotation"},
        {RigidbodyConstraints::FreezeAll, "FreezeAll"},
    };
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints c) {
    return (static_cast<int>(set) & static_cast<int>(c)) == static_cast<int>(c);
}

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    static void DeclareType(TypeBuilder<Rigidbody>& t) {
        t.Field("mass", &Rigidbody::mass);
        t.Field("drag", &Rigidbody::drag);
        t.Field("angularDrag", &Rigidbody::angularDrag);
        t.Field("useGravity", &Rigidbody::useGravity);
        t.Field("isKinematic", &Rigidbody::isKinematic);
        t.Field("detectCollisions", &Rigidbody::detectCollisions);
        t.Field("interpolation", &Rigidbody::interpolation);
        t.Field("constraints", &Rigidbody::constraints);
    }

    float Mass() const { return mass; }
    void SetMass(float m);
    bool IsKinematic() const { return isKinematic; }
    void SetIsKinematic(bool kinematic);
    /// Off: the body and its colliders touch nothing (no contacts, no triggers, no queries).
    bool DetectCollisions() const { return detectCollisions; }
    void SetDetectCollisions(bool detect);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool use);
    /// Share of the velocity lost per second (0: none).
    float Drag() const { return drag; }
    void SetDrag(float d);
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float d);
    RigidbodyInterpolation Interpolation() const { return interpolation; }
    void SetInterpolation(RigidbodyInterpolation mode) { interpolation = mode; }
    RigidbodyConstraints Constraints() const { return constraints; }
    void SetConstraints(RigidbodyConstraints c);

    Vec3 Velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 w);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// A force applied at a world point, which also turns the body.
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    /// The body's pose in the simulation (not the interpolated pose the node may show).
    Vec3 Position() const;
    Quat Rotation() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;

    bool Live() const;
    void ApplyDamping();
    void ApplyFactors();
    void ApplyMassProperties();

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool detectCollisions = true;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> rb_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btCollisionShape> empty_;
    std::vector<Collider*> colliders_; // solid colliders that belong to this body
    std::vector<Collider*> children_;  // those with a shape, in compound child order
    std::vector<Collider*> triggers_;  // trigger colliders that move with the body
    Collider* direct_ = nullptr;       // the one collider whose shape is used as is, if any
    Vec3 builtScale_;
    Vec3 pendingVelocity_;
    Vec3 pendingAngularVelocity_;
    Vec3 prevPosition_;
    Quat prevRotation_;
    uint64_t version_ = 0;
    int index_ = -1;
    int layer_ = -1;
    bool registered_ = false;
    int pendingIndex_ = -1; // place in the world's list of things to (re)build
    int awakeIndex_ = -1;   // place in the world's list of kinematic bodies awake, if there
    uint64_t movedAt_ = 0;  // a kinematic body: physics steps run when its node last moved
    bool pending_ = false;
    bool shapeDirty_ = true;
    bool inWorld_ = false;
    bool interpolating_ = false;  // the node shows an interpolated, not the real, pose
    bool awake_ = false;          // was moving at the last write-back
    bool hasDescendants_ = false; // some collider sits on a node below the body's
};

} // namespace Engine
