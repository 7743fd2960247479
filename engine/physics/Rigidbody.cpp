// Rigid body state: what can be read and changed while the body is in the world, and what is
// kept until it enters it.
#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletMath.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace Engine {

// Settings live in the component's fields, and a setter also updates the Bullet body if one
// exists, or queues the body for a rebuild by the world. The Apply methods recompute Bullet's
// mass, damping and axis factors from those fields. Calls that deal with velocity, force, sleep or
// pose go through Live(), which lets the world finish pending work first. While the body is not in
// the simulation, velocities are kept in the pending fields, poses come from the node and forces
// are dropped.
Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // The world's lists hold raw pointers to bodies, so a body that still has a world must leave
    // them before its memory goes.
    if (world_) world_->Unregister(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) {
        w->Register(*this);
    } else {
        // Shared by all bodies, so the error is logged once per run and not once per body.
        static bool warned = false;
        if (!warned)
            Log::Error("Rigidbodies need the physics system: call Engine::InstallPhysics on the main loop");
        warned = true;
    }
}

void Rigidbody::OnDisable() {
    if (world_) world_->Unregister(*this);
}

// Not a plain getter: if this body is pending, the world flushes everything that changed, so a
// caller sees the rebuilt body and not a stale rb_.
bool Rigidbody::Live() const {
    if (world_ && pending_) world_->Flush();
    return rb_ && inWorld_;
}

void Rigidbody::SetMass(float m) {
    // Written as !(m > 0) because NaN fails every comparison; m <= 0 would let it through.
    if (!(m > 0) || !std::isfinite(m)) {
        Log::Error(Str("Rigidbody on '", GetNode() ? GetNode()->Name() : "", "': mass ", m,
                       " must be a positive number; keeping ", mass));
        return;
    }
    mass = m;
    if (Live()) ApplyMassProperties();
}

void Rigidbody::ApplyMassProperties() {
    if (!rb_) return;
    if (isKinematic) {
        // Bullet stores the inverse of the mass and takes 0 to mean immovable, so forces and
        // contacts cannot push the body.
        rb_->setMassProps(0, btVector3(0, 0, 0));
    } else {
        // Stays zero if there is no usable shape, and Bullet would read that as unable to turn.
        // The fallback gives a tenth of the mass per axis: 0.2 for mass 2, as for a solid ball of
        // radius 0.5.
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = rb_->getCollisionShape();
        if (shape && shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE)
            shape->calculateLocalInertia(mass, inertia);
        // A body without solid colliders still turns under torque, like a small ball.
        if (inertia.isZero()) inertia = btVector3(mass, mass, mass) * 0.1f;
        rb_->setMassProps(mass, inertia);
    }
    // setMassProps changes only the local inertia; the world-space tensor that torques use has to
    // be refreshed from it.
    rb_->updateInertiaTensor();
    ApplyFactors();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic == kinematic) return;
    isKinematic = kinematic;
    // Nothing reaches rb_ here; the switch takes effect when the world next flushes. Without a
    // world, only the field changes.
    if (world_) {
        shapeDirty_ = true;
        world_->MarkPending(*this);
    }
}

void Rigidbody::SetDetectCollisions(bool detect) {
    if (detectCollisions == detect) return;
    detectCollisions = detect;
    if (world_) {
        shapeDirty_ = true;
        world_->MarkPending(*this);
    }
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity = use;
    if (!rb_) return;
    // The flag stops the world from overwriting the body's gravity when it adds the body or its
    // own gravity changes; setGravity replaces the value in force now. Both are needed.
    if (use) {
        rb_->setFlags(rb_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb_->setGravity(detail::ToBt(world_ ? world_->Gravity() : Vec3{0, -9.81f, 0}));
    } else {
        rb_->setFlags(rb_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb_->setGravity(btVector3(0, 0, 0));
    }
    // A sleeping body is not integrated, so it would hang in place after gravity is turned on.
    rb_->activate();
}

void Rigidbody::SetDrag(float d) {
    // Negative drag becomes 0, and so does NaN, because max returns its first argument unless that
    // is smaller than the second.
    drag = std::max(0.0f, d);
    ApplyDamping();
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag = std::max(0.0f, d);
    ApplyDamping();
}

void Rigidbody::ApplyDamping() {
    if (!rb_) return;
    // Bullet keeps (1 - damping)^dt of the velocity each step; drag d takes d * dt off it per step.
    auto toDamping = [](float d) {
        // With a 0.02 s step, drag 5 keeps 0.9 per step, so damping is 1 - 0.9^50, about 0.995,
        // and Bullet's power brings back 0.9. From drag 50 up, kept is 0 and each step removes all
        // the velocity.
        float kept = std::clamp(1.0f - d * FIXED_DELTA_TIME, 0.0f, 1.0f);
        return 1.0f - std::pow(kept, 1.0f / FIXED_DELTA_TIME);
    };
    rb_->setDamping(toDamping(drag), toDamping(angularDrag));
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints = c;
    ApplyFactors();
}

void Rigidbody::ApplyFactors() {
    if (!rb_) return;
    auto free = [&](RigidbodyConstraints axis) { return HasConstraint(constraints, axis) ? 0.0f : 1.0f; };
    rb_->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                   free(RigidbodyConstraints::FreezePositionY),
                                   free(RigidbodyConstraints::FreezePositionZ)));
    rb_->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                    free(RigidbodyConstraints::FreezeRotationY),
                                    free(RigidbodyConstraints::FreezeRotationZ)));
}

Vec3 Rigidbody::Velocity() const {
    if (!Live()) return pendingVelocity_;
    return detail::FromBt(rb_->getLinearVelocity());
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (!Live()) {
        pendingVelocity_ = v;
        return;
    }
    if (isKinematic) return; // a kinematic body moves with its node
    // Bullet stores a set velocity as given, so the factor is applied here to drop the part along
    // frozen axes.
    rb_->setLinearVelocity(detail::ToBt(v) * rb_->getLinearFactor());
    rb_->activate();
}

Vec3 Rigidbody::AngularVelocity() const {
    if (!Live()) return pendingAngularVelocity_;
    return detail::FromBt(rb_->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!Live()) {
        pendingAngularVelocity_ = w;
        return;
    }
    if (isKinematic) return;
    rb_->setAngularVelocity(detail::ToBt(w) * rb_->getAngularFactor());
    rb_->activate();
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!Live() || isKinematic) return;
    btVector3 f = detail::ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        rb_->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet divides force by mass, so multiplying first cancels it: acceleration 3 on mass 4
        // is force 12, which gives 3 again.
        rb_->applyCentralForce(f * mass);
        break;
    case ForceMode::Impulse:
        rb_->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        rb_->setLinearVelocity(rb_->getLinearVelocity() + f * rb_->getLinearFactor());
        break;
    }
    rb_->activate();
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!Live() || isKinematic) return;
    btVector3 t = detail::ToBt(torque);
    switch (mode) {
    case ForceMode::Force:
        rb_->applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // Inverting the inverse tensor yields the world-space inertia, and inertia times angular
        // acceleration is the torque needed.
        rb_->applyTorque(rb_->getInvInertiaTensorWorld().inverse() * t);
        break;
    case ForceMode::Impulse:
        rb_->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        rb_->setAngularVelocity(rb_->getAngularVelocity() + t * rb_->getAngularFactor());
        break;
    }
    rb_->activate();
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    if (!Live() || isKinematic) return;
    btVector3 f = detail::ToBt(force);
    // Bullet expects the offset from the centre of mass in world axes, not a world point; that
    // offset is the lever arm that turns the body.
    btVector3 rel = detail::ToBt(position) - rb_->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        rb_->applyForce(f, rel);
        break;
    case ForceMode::Acceleration:
        rb_->applyForce(f * mass, rel);
        break;
    case ForceMode::Impulse:
        rb_->applyImpulse(f, rel);
        break;
    case ForceMode::VelocityChange:
        // An impulse scaled by mass changes the linear velocity by f whatever the mass, while the
        // offset still adds spin.
        rb_->applyImpulse(f * mass, rel);
        break;
    }
    rb_->activate();
}

bool Rigidbody::IsSleeping() const {
    if (!Live()) return false;
    return !rb_->isActive();
}

void Rigidbody::Sleep() {
    if (!Live() || isKinematic) return;
    // Velocities are cleared first, otherwise the body would resume its old motion on waking.
    rb_->setLinearVelocity(btVector3(0, 0, 0));
    rb_->setAngularVelocity(btVector3(0, 0, 0));
    rb_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (!Live()) return;
    // The world keeps its own list of awake kinematic bodies, so waking one has to go through it.
    if (isKinematic)
        world_->WakeKinematic(*this);
    else
        rb_->activate(true);
}

Vec3 Rigidbody::Position() const {
    // Outside the simulation the node's pose is the only one there is; inside, Bullet's is used,
    // since the node may be showing an interpolated one.
    if (!Live()) return GetNode() ? GetNode()->Position() : Vec3{};
    return detail::FromBt(rb_->getWorldTransform().getOrigin());
}

Quat Rigidbody::Rotation() const {
    if (!Live()) return GetNode() ? GetNode()->Rotation() : Quat{};
    return detail::FromBt(rb_->getWorldTransform().getRotation());
}

} // namespace Engine
