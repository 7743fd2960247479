// The physics system: building Bullet objects for bodies and colliders, keeping them in step with
// their nodes, stepping, trigger bookkeeping and queries.
#include "engine/physics/PhysicsWorld.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldSetup.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace Engine {

using detail::FromBt;
using detail::ObjectFlags;
using detail::ObjectKind;
using detail::ToBt;

namespace {

// Every object enters the broadphase with its packed flags as its filter group (and in its user
// index), so that pair filtering reads the proxies it is handed and nothing else.
struct LayerFilter final : btOverlapFilterCallback {
    explicit LayerFilter(const uint32_t* m) : masks(m) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return detail::PairWanted(p0->m_collisionFilterGroup, p1->m_collisionFilterGroup, masks);
    }
    const uint32_t* masks;
};

bool QueryAccepts(const btBroadphaseProxy* proxy, uint32_t mask, QueryTriggers triggers) {
    ObjectFlags f = ObjectFlags::Unpack(proxy->m_collisionFilterGroup);
    return f.collides && ((mask >> f.layer) & 1u) && (triggers == QueryTriggers::Collide || !f.trigger);
}

bool IsTrigger(const btCollisionObject* o) {
    return ObjectFlags::Unpack(o->getUserIndex()).trigger;
}

// Keeps the few manifolds that involve a trigger, so that trigger bookkeeping does not have to
// walk every contact of the world each step.
class TriggerDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override {
        btPersistentManifold* m = btCollisionDispatcher::getNewManifold(b0, b1);
        if (IsTrigger(b0) || IsTrigger(b1)) triggerManifolds.push_back(m);
        return m;
    }
    void releaseManifold(btPersistentManifold* m) override {
        if (!triggerManifolds.empty() && (IsTrigger(m->getBody0()) || IsTrigger(m->getBody1()))) {
            auto it = std::find(triggerManifolds.begin(), triggerManifolds.end(), m);
            if (it != triggerManifolds.end()) {
                *it = triggerManifolds.back();
                triggerManifolds.pop_back();
            }
        }
        btCollisionDispatcher::releaseManifold(m);
    }
    std::vector<btPersistentManifold*> triggerManifolds;
};

/// Writes world poses to nodes, reusing the parent's inverse while consecutive nodes share it.
class PoseWriter {
public:
    void Write(Node& node, Vec3 p, Quat q) {
        Node* parent = node.Parent();
        if (!parent) {
            node.SetLocalTransform(p, q, node.LocalScale());
            return;
        }
        uint64_t v = parent->TransformVersion();
        if (parent != parent_ || v != version_) {
            parent_ = parent;
            version_ = v;
            inverse_ = parent->WorldToLocal();
            inverseRotation_ = parent->Rotation().Inverse();
        }
        node.SetLocalTransform(inverse_.MultiplyPoint3x4(p), inverseRotation_ * q, node.LocalScale());
    }

private:
    const Node* parent_ = nullptr;
    uint64_t version_ = 0;
    Mat4 inverse_;
    Quat inverseRotation_;
};

bool Near(Vec3 a, Vec3 b) {
    return (a - b).SqrLength() < 1e-10f;
}
bool Near(Quat a, Quat b) {
    return std::fabs(Quat::Dot(a, b)) > 1.0f - 1e-7f;
}

void RelativePose(const Node& bodyNode, const Collider& c, Vec3& pos, Quat& rot) {
    Quat inverse = bodyNode.Rotation().Inverse();
    const Node& n = *c.GetNode();
    pos = inverse * (n.TransformPoint(c.Center()) - bodyNode.Position());
    rot = (inverse * n.Rotation()).Normalized();
}

struct WakeCallback final : btBroadphaseAabbCallback {
    explicit WakeCallback(const btCollisionObject* s) : self(s) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o != self && !o->isStaticOrKinematicObject() && o->getActivationState() == ISLAND_SLEEPING)
            o->activate();
        return true;
    }
    const btCollisionObject* self;
};

/// Removes an item from an unordered list that stores each item's position in the item itself.
template <typename T> void SwapRemove(std::vector<T*>& list, T& item, int T::*index) {
    auto i = static_cast<size_t>(item.*index);
    list[i] = list.back();
    list.pop_back();
    if (i < list.size()) list[i]->*index = static_cast<int>(i);
    item.*index = -1;
}

template <typename T> void EraseValue(std::vector<T*>& list, T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

constexpr float QUERY_FAR = 1e5f;

} // namespace

// ---------------------------------------------------------------------------------------------
// Life

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : settings_(settings), config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<TriggerDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())),
      filter_(std::make_unique<LayerFilter>(settings_.collisionMasks.data())) {
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    detail::ConfigureDynamicsWorld(*world_, settings_);
}

PhysicsWorld::~PhysicsWorld() {
    // Normally every component has left through its disable hook by now (the world goes before
    // the systems); anything still here is cut loose so that it never calls back.
    std::vector<Collider*> colliders(standalone_.begin(), standalone_.end());
    colliders.insert(colliders.end(), pendingColliders_.begin(), pendingColliders_.end());
    std::vector<Rigidbody*> bodies(bodies_.begin(), bodies_.end());
    bodies.insert(bodies.end(), pendingBodies_.begin(), pendingBodies_.end());
    for (Rigidbody* b : bodies) {
        colliders.insert(colliders.end(), b->colliders_.begin(), b->colliders_.end());
        colliders.insert(colliders.end(), b->triggers_.begin(), b->triggers_.end());
    }
    for (Rigidbody* b : bodies) {
        if (b->inWorld_) world_->removeRigidBody(b->rb_.get());
        b->rb_.reset();
        b->compound_.reset();
        b->colliders_.clear();
        b->children_.clear();
        b->triggers_.clear();
        b->world_ = nullptr;
        b->awakeIndex_ = -1;
        b->registered_ = b->inWorld_ = b->pending_ = false;
    }
    for (Collider* c : colliders) {
        if (c->inWorld_ && c->object_) world_->removeCollisionObject(c->object_.get());
        c->object_.reset();
        c->shape_.reset();
        c->body_ = nullptr;
        c->world_ = nullptr;
        c->registered_ = c->inWorld_ = c->pending_ = false;
    }
}

Rigidbody* PhysicsWorld::FindOwner(Node* node) {
    for (Node* n = node; n; n = n->Parent())
        for (const auto& comp : n->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->registered_) return rb;
    return nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    MainLoop* loop = MainLoop::Current();
    return loop ? loop->GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::SetGravity(Vec3 g) {
    settings_.gravity = g;
    world_->setGravity(ToBt(g));
    for (Rigidbody* b : bodies_) {
        if (!b->useGravity || b->isKinematic) continue;
        b->rb_->setGravity(ToBt(g));
        b->rb_->activate();
    }
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    settings_.SetLayersCollide(a, b, collide);
    // Pairs are filtered when they form: objects of the two layers re-enter the world.
    for (Rigidbody* body : bodies_)
        if (body->layer_ == a || body->layer_ == b) MarkPending(*body);
    for (Collider* c : standalone_) {
        int layer = ObjectFlags::Unpack(c->object_->getUserIndex()).layer;
        if (layer == a || layer == b) MarkPending(*c);
    }
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::MarkPending(Collider& c) {
    if (!c.registered_ || c.pending_) return;
    c.pending_ = true;
    c.pendingIndex_ = static_cast<int>(pendingColliders_.size());
    pendingColliders_.push_back(&c);
}

void PhysicsWorld::MarkPending(Rigidbody& b) {
    if (!b.registered_ || b.pending_) return;
    b.pending_ = true;
    b.pendingIndex_ = static_cast<int>(pendingBodies_.size());
    pendingBodies_.push_back(&b);
}

void PhysicsWorld::Register(Collider& c) {
    if (c.registered_) return;
    c.world_ = this;
    c.registered_ = true;
    c.id_ = nextColliderId_++;
    c.shapeDirty_ = true;
    MarkPending(c);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.registered_) {
        c.world_ = nullptr;
        return;
    }
    std::vector<TriggerEvent> exits = TakePairsOf(c);
    // Levels make thousands of pieces and hide them at once: leaving the list must not search it.
    if (c.pending_ && c.pendingIndex_ >= 0) SwapRemove(pendingColliders_, c, &Collider::pendingIndex_);
    if (c.inWorld_) RemoveStandalone(c);
    if (c.body_) DetachFromBody(c);
    c.object_.reset();
    c.shape_.reset();
    c.registered_ = c.pending_ = false;
    c.world_ = nullptr;
    // Last, so that whatever the hooks do finds this collider gone already.
    for (const TriggerEvent& e : exits)
        Deliver(e);
}

void PhysicsWorld::Register(Rigidbody& b) {
    if (b.registered_) return;
    b.world_ = this;
    b.registered_ = true;
    b.shapeDirty_ = true;
    MarkPending(b);
    // Colliders below that so far belonged elsewhere (or nowhere) join this body.
    Node* root = b.GetNode();
    root->Visit([&](Node& n) {
        if (!n.ActiveInHierarchy()) return false;
        if (&n != root)
            for (const auto& comp : n.Components())
                if (auto* other = dynamic_cast<Rigidbody*>(comp.get()); other && other->registered_)
                    return false;
        for (Collider* c : n.GetComponents<Collider>())
            if (c->registered_ && c->body_ != &b) MarkPending(*c);
        return true;
    });
}

void PhysicsWorld::Unregister(Rigidbody& b) {
    if (!b.registered_) {
        b.world_ = nullptr;
        return;
    }
    if (b.pending_ && b.pendingIndex_ >= 0) SwapRemove(pendingBodies_, b, &Rigidbody::pendingIndex_);
    if (b.inWorld_) RemoveBodyFromWorld(b);
    // Its colliders stay where they are and find a new owner (or none) at the next step.
    std::vector<Collider*> members = b.colliders_;
    members.insert(members.end(), b.triggers_.begin(), b.triggers_.end());
    for (Collider* c : members) {
        if (c->inWorld_) RemoveStandalone(*c);
        c->body_ = nullptr;
        MarkPending(*c);
    }
    b.colliders_.clear();
    b.children_.clear();
    b.triggers_.clear();
    b.direct_ = nullptr;
    b.rb_.reset();
    b.compound_.reset();
    b.pendingVelocity_ = b.pendingAngularVelocity_ = Vec3{};
    b.registered_ = b.pending_ = b.interpolating_ = b.awake_ = false;
    b.world_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Building

void PhysicsWorld::Flush() {
    if (flushing_) return;
    flushing_ = true;
    while (!pendingColliders_.empty() || !pendingBodies_.empty()) {
        auto colliders = std::move(pendingColliders_);
        pendingColliders_.clear();
        for (Collider* c : colliders)
            c->pendingIndex_ = -1;
        for (Collider* c : colliders) {
            c->pending_ = false;
            ResolveCollider(*c);
        }
        auto bodies = std::move(pendingBodies_);
        pendingBodies_.clear();
        for (Rigidbody* b : bodies)
            b->pendingIndex_ = -1;
        for (Rigidbody* b : bodies) {
            b->pending_ = false;
            RebuildBody(*b);
        }
    }
    flushing_ = false;
}

void PhysicsWorld::ResolveCollider(Collider& c) {
    Node* n = c.GetNode();
    Rigidbody* owner = FindOwner(n);
    if (c.inWorld_) RemoveStandalone(c);
    if (c.body_) DetachFromBody(c);
    c.body_ = owner;
    bool dynamicBody = owner && !owner->isKinematic && !c.isTrigger;
    if (c.shapeDirty_ || !c.shape_ || c.builtDynamic_ != dynamicBody || n->LossyScale() != c.builtScale_)
        BuildColliderShape(c, dynamicBody);
    c.version_ = n->TransformVersion();
    if (c.isTrigger || !owner) {
        if (owner) owner->triggers_.push_back(&c);
        AddStandalone(c);
    } else {
        owner->colliders_.push_back(&c);
        if (owner->inWorld_) RemoveBodyFromWorld(*owner);
        owner->shapeDirty_ = true;
        MarkPending(*owner);
    }
}

void PhysicsWorld::DetachFromBody(Collider& c) {
    Rigidbody& b = *c.body_;
    c.body_ = nullptr;
    if (std::find(b.triggers_.begin(), b.triggers_.end(), &c) != b.triggers_.end()) {
        EraseValue(b.triggers_, &c);
        return;
    }
    EraseValue(b.colliders_, &c);
    EraseValue(b.children_, &c);
    if (b.direct_ == &c) b.direct_ = nullptr;
    // The body's shape refers to this collider's: take the body out until it is rebuilt.
    if (b.inWorld_) RemoveBodyFromWorld(b);
    if (b.rb_) b.rb_->setCollisionShape(b.empty_.get());
    b.shapeDirty_ = true;
    MarkPending(b);
}

void PhysicsWorld::BuildColliderShape(Collider& c, bool dynamicBody) {
    c.builtScale_ = c.GetNode()->LossyScale();
    c.builtDynamic_ = dynamicBody;
    c.shapeDirty_ = false;
    c.shape_ = c.CreateShape(*this, c.builtScale_, dynamicBody);
}

int PhysicsWorld::FlagsOf(const Collider& c) const {
    ObjectFlags f;
    f.layer = c.GetNode()->Layer();
    f.trigger = c.isTrigger;
    if (const Rigidbody* b = c.body_) {
        f.kind = b->isKinematic ? ObjectKind::Kinematic : ObjectKind::Dynamic;
        f.collides = b->detectCollisions;
    }
    return f.Pack();
}

int PhysicsWorld::FlagsOf(const Rigidbody& b) const {
    ObjectFlags f;
    f.layer = b.GetNode()->Layer();
    f.kind = b.isKinematic ? ObjectKind::Kinematic : ObjectKind::Dynamic;
    f.collides = b.detectCollisions;
    return f.Pack();
}

void PhysicsWorld::AddStandalone(Collider& c) {
    if (!c.shape_) return;
    Node* n = c.GetNode();
    if (!c.object_) c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape_.get());
    o.setWorldTransform(ToBt(n->TransformPoint(c.center), n->Rotation()));
    int flags = c.body_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(c.friction);
    o.setRestitution(c.bounciness);
    o.setUserPointer(&c);
    o.setUserIndex(FlagsOf(c));
    o.setUserIndex2(detail::OWNER_COLLIDER);
    // Triggers stay awake so that bodies resting inside them are still reported.
    o.forceActivationState(c.isTrigger || c.body_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world_->addCollisionObject(&o, o.getUserIndex(), btBroadphaseProxy::AllFilter);
    c.standaloneIndex_ = static_cast<int>(standalone_.size());
    standalone_.push_back(&c);
    c.inWorld_ = true;
    c.version_ = n->TransformVersion();
    if (!c.isTrigger) WakeAround(o);
}

void PhysicsWorld::RemoveStandalone(Collider& c) {
    if (!c.inWorld_) return;
    WakeAround(*c.object_);
    world_->removeCollisionObject(c.object_.get());
    SwapRemove(standalone_, c, &Collider::standaloneIndex_);
    c.inWorld_ = false;
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
    if (!b.registered_) return;
    Node* n = b.GetNode();
    if (b.inWorld_) RemoveBodyFromWorld(b);
    const bool dynamic = !b.isKinematic;

    b.children_.clear();
    b.hasDescendants_ = false;
    for (Collider* c : b.colliders_) {
        Node* cn = c->GetNode();
        if (c->shapeDirty_ || !c->shape_ || c->builtDynamic_ != dynamic || cn->LossyScale() != c->builtScale_)
            BuildColliderShape(*c, dynamic);
        RelativePose(*n, *c, c->relPosition_, c->relRotation_);
        c->version_ = cn->TransformVersion();
        if (cn != n) b.hasDescendants_ = true;
        if (c->shape_) b.children_.push_back(c);
    }

    if (!b.empty_) b.empty_ = std::make_unique<btEmptyShape>();
    btCollisionShape* shape = b.empty_.get();
    std::unique_ptr<btCompoundShape> compound;
    b.direct_ = nullptr;
    if (b.children_.size() == 1 && b.children_[0]->GetNode() == n && b.children_[0]->center == Vec3{}) {
        b.direct_ = b.children_[0];
        shape = b.direct_->shape_.get();
    } else if (!b.children_.empty()) {
        compound =
            std::make_unique<btCompoundShape>(b.children_.size() > 8, static_cast<int>(b.children_.size()));
        for (Collider* c : b.children_)
            compound->addChildShape(ToBt(c->relPosition_, c->relRotation_), c->shape_.get());
        shape = compound.get();
    }

    const bool created = !b.rb_;
    // The node is where the body is, unless the body moved it (an interpolated pose, say).
    const bool fromNode = created || n->TransformVersion() != b.version_;
    if (created) {
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shape);
        b.rb_ = std::make_unique<btRigidBody>(info);
        b.rb_->setUserPointer(&b);
        b.rb_->setUserIndex2(detail::OWNER_BODY);
    } else {
        b.rb_->setCollisionShape(shape);
    }
    b.compound_ = std::move(compound);
    btRigidBody& rb = *b.rb_;
    const bool wasKinematic =
        !created && (rb.getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0;
    int cf = rb.getCollisionFlags() &
             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.isKinematic) cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(cf);
    const Collider* first = b.children_.empty() ? nullptr : b.children_[0];
    rb.setFriction(first ? first->friction : 0.6f);
    rb.setRestitution(first ? first->bounciness : 0.0f);
    rb.setSleepingThresholds(settings_.sleepLinearThreshold, settings_.sleepAngularThreshold);
    if (b.useGravity)
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.ApplyMassProperties();
    b.ApplyDamping();
    if (fromNode) {
        btTransform t = ToBt(n->Position(), n->Rotation());
        rb.setWorldTransform(t);
        rb.setInterpolationWorldTransform(t);
        b.interpolating_ = false;
    }
    // A body set loose from kinematic starts at rest (or with the velocity given meanwhile): a
    // node that was carried about has no momentum of its own to hand on.
    if (dynamic && wasKinematic) rb.setInterpolationWorldTransform(rb.getWorldTransform());
    if ((created || wasKinematic) && dynamic) {
        rb.setLinearVelocity(ToBt(b.pendingVelocity_) * rb.getLinearFactor());
        rb.setAngularVelocity(ToBt(b.pendingAngularVelocity_) * rb.getAngularFactor());
    }
    if (b.isKinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    b.pendingVelocity_ = b.pendingAngularVelocity_ = Vec3{};
    b.prevPosition_ = FromBt(rb.getWorldTransform().getOrigin());
    b.prevRotation_ = FromBt(rb.getWorldTransform().getRotation());
    b.builtScale_ = n->LossyScale();
    b.version_ = n->TransformVersion();
    b.shapeDirty_ = false;
    AddBodyToWorld(b);

    // Triggers that ride on the body carry its kind and collision switch in their filter data.
    std::vector<Collider*> triggers = b.triggers_;
    for (Collider* t : triggers) {
        if (t->inWorld_) RemoveStandalone(*t);
        AddStandalone(*t);
    }
}

bool PhysicsWorld::Inert(const Rigidbody& b) {
    return b.isKinematic && !b.detectCollisions && b.triggers_.empty();
}

void PhysicsWorld::AddBodyToWorld(Rigidbody& b) {
    btRigidBody& rb = *b.rb_;
    b.layer_ = b.GetNode()->Layer();
    rb.setUserIndex(FlagsOf(b));
    world_->addRigidBody(&rb, rb.getUserIndex(), btBroadphaseProxy::AllFilter);
    if (!b.useGravity) rb.setGravity(btVector3(0, 0, 0));
    // An inert body sleeps for good: the step then neither integrates nor re-bounds it.
    rb.forceActivationState(Inert(b) ? DISABLE_SIMULATION : ACTIVE_TAG);
    rb.setDeactivationTime(0);
    b.index_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&b);
    b.inWorld_ = true;
    b.awake_ = true;
    // A kinematic body starts awake so that it meets what it was put down on, then sleeps.
    if (b.isKinematic && !Inert(b)) WakeKinematic(b);
}

void PhysicsWorld::WakeKinematic(Rigidbody& b) {
    b.movedAt_ = stepCount_;
    if (!b.inWorld_ || Inert(b)) return;
    // Bullet counts a kinematic body as static for sleeping: it never falls asleep by itself,
    // and a plain activate() does not wake it, so both are done here.
    b.rb_->forceActivationState(ACTIVE_TAG);
    if (b.awakeIndex_ >= 0) return;
    b.awakeIndex_ = static_cast<int>(awakeKinematic_.size());
    awakeKinematic_.push_back(&b);
}

void PhysicsWorld::SleepStillKinematics() {
    // A body moved before step k pushes with the velocity of that move during step k; step k + 1
    // derives a velocity of zero from its unchanged pose, after which it may sleep like a static
    // collider. Sleeping before that would leave the move's velocity in the contacts.
    for (size_t i = 0; i < awakeKinematic_.size();) {
        Rigidbody& b = *awakeKinematic_[i];
        if (b.movedAt_ + 1 < stepCount_) {
            b.rb_->setLinearVelocity(btVector3(0, 0, 0));
            b.rb_->setAngularVelocity(btVector3(0, 0, 0));
            b.rb_->forceActivationState(ISLAND_SLEEPING);
            SwapRemove(awakeKinematic_, b, &Rigidbody::awakeIndex_);
        } else {
            ++i;
        }
    }
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody& b) {
    if (!b.inWorld_) return;
    WakeAround(*b.rb_);
    world_->removeRigidBody(b.rb_.get());
    SwapRemove(bodies_, b, &Rigidbody::index_);
    if (b.awakeIndex_ >= 0) SwapRemove(awakeKinematic_, b, &Rigidbody::awakeIndex_);
    b.inWorld_ = false;
}

void PhysicsWorld::WakeAround(btCollisionObject& object) {
    if (!object.getCollisionShape() || !object.getBroadphaseHandle()) return;
    btVector3 mn, mx;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), mn, mx);
    const btVector3 slack(0.05f, 0.05f, 0.05f);
    WakeCallback wake(&object);
    broadphase_->aabbTest(mn - slack, mx + slack, wake);
}

std::shared_ptr<btCollisionShape> PhysicsWorld::SharedShape(int kind, Vec3 dims,
                                                            const std::function<btCollisionShape*()>& make) {
    auto key = std::make_tuple(kind, dims.x, dims.y, dims.z);
    auto& slot = shapeCache_[key];
    if (auto shape = slot.lock()) return shape;
    std::shared_ptr<btCollisionShape> shape(make());
    slot = shape;
    if (shapeCache_.size() > 4096) {
        for (auto it = shapeCache_.begin(); it != shapeCache_.end();)
            it = it->second.expired() ? shapeCache_.erase(it) : std::next(it);
    }
    return shape;
}

// ---------------------------------------------------------------------------------------------
// Stepping

void PhysicsWorld::SyncFromNodes(bool capturePrevious) {
    for (Rigidbody* b : bodies_) {
        Node* n = b->GetNode();
        btRigidBody& rb = *b->rb_;
        if (n->Layer() != b->layer_) {
            MarkPending(*b);
            continue;
        }
        uint64_t v = n->TransformVersion();
        bool membersMoved = false;
        if (b->hasDescendants_) {
            for (Collider* c : b->colliders_) {
                if (c->GetNode() == n) continue;
                uint64_t cv = c->GetNode()->TransformVersion();
                if (cv == c->version_) continue;
                c->version_ = cv;
                Vec3 p;
                Quat q;
                RelativePose(*n, *c, p, q);
                if (!Near(p, c->relPosition_) || !Near(q, c->relRotation_)) membersMoved = true;
            }
        }
        if (membersMoved) MarkPending(*b);
        if (v != b->version_) {
            b->version_ = v;
            if (b->detectCollisions && n->LossyScale() != b->builtScale_) MarkPending(*b);
            btTransform t = ToBt(n->Position(), n->Rotation());
            rb.setWorldTransform(t);
            if (Inert(*b)) {
                // Nothing meets it and nothing moves it: its pose is kept for reading, its bounds
                // are not worth refreshing (they are again when it is rebuilt as anything else).
                b->interpolating_ = false;
                continue;
            }
            // A kinematic body keeps its previous pose so that the step derives its velocity.
            if (b->isKinematic) {
                WakeKinematic(*b);
            } else {
                rb.setInterpolationWorldTransform(t);
                rb.activate();
            }
            world_->updateSingleAabb(&rb);
            b->interpolating_ = false;
        }
        if (capturePrevious && !b->isKinematic && b->interpolation == RigidbodyInterpolation::Interpolate) {
            b->prevPosition_ = FromBt(rb.getWorldTransform().getOrigin());
            b->prevRotation_ = FromBt(rb.getWorldTransform().getRotation());
        }
    }
    for (Collider* c : standalone_) {
        Node* n = c->GetNode();
        btCollisionObject& o = *c->object_;
        ObjectFlags flags = ObjectFlags::Unpack(o.getUserIndex());
        if (n->Layer() != flags.layer) {
            MarkPending(*c);
            continue;
        }
        uint64_t v = n->TransformVersion();
        if (v == c->version_) continue;
        c->version_ = v;
        if (!c->body_ || c->body_->GetNode() != n) {
            if (FindOwner(n) != c->body_) {
                MarkPending(*c);
                continue;
            }
        }
        if (flags.collides && n->LossyScale() != c->builtScale_) {
            c->shapeDirty_ = true;
            MarkPending(*c);
            continue;
        }
        const bool isStatic = !c->body_ && !c->isTrigger;
        if (isStatic) WakeAround(o);
        o.setWorldTransform(ToBt(n->TransformPoint(c->center), n->Rotation()));
        world_->updateSingleAabb(&o);
        if (isStatic) WakeAround(o);
    }
    Flush();
}

void PhysicsWorld::SyncForQuery() {
    Flush();
    SyncFromNodes(false);
}

void PhysicsWorld::WriteBack() {
    PoseWriter writer;
    for (Rigidbody* b : bodies_) {
        if (b->isKinematic) continue;
        const btRigidBody& rb = *b->rb_;
        const bool active = rb.isActive();
        // One more write after falling asleep, so that the node ends on the final pose.
        if (!active && !b->awake_ && !b->interpolating_) continue;
        b->awake_ = active;
        Node& n = *b->GetNode();
        const btTransform& t = rb.getWorldTransform();
        writer.Write(n, FromBt(t.getOrigin()), FromBt(t.getRotation()));
        b->version_ = n.TransformVersion();
        b->interpolating_ = false;
    }
}

void PhysicsWorld::ApplyInterpolation(double frameTime, double stepTime) {
    float alpha = static_cast<float>((frameTime - stepTime) / FIXED_DELTA_TIME);
    const bool between = alpha < 1.0f - 1e-5f;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    PoseWriter writer;
    for (Rigidbody* b : bodies_) {
        if (b->isKinematic) continue;
        const btRigidBody& rb = *b->rb_;
        const bool want = between && b->interpolation == RigidbodyInterpolation::Interpolate && rb.isActive();
        if (!want && !b->interpolating_) continue;
        const btTransform& t = rb.getWorldTransform();
        Vec3 p = FromBt(t.getOrigin());
        Quat q = FromBt(t.getRotation());
        if (want) {
            p = Vec3::Lerp(b->prevPosition_, p, alpha);
            q = Quat::Slerp(b->prevRotation_, q, alpha);
        }
        Node& n = *b->GetNode();
        writer.Write(n, p, q);
        b->version_ = n.TransformVersion();
        b->interpolating_ = want;
    }
}

void PhysicsWorld::BeginFrame() {
    Clock* clock = Time::CurrentClock();
    if (!clock) return;
    frameTime_ = clock->Time();
    // Frames without a physics step still show the bodies where the frame's time puts them.
    if (lastStepTime_ >= 0 && frameTime_ - lastStepTime_ + 1e-7 < FIXED_DELTA_TIME)
        ApplyInterpolation(frameTime_, lastStepTime_);
}

void PhysicsWorld::PhysicsStep(float dt) {
    Flush();
    SyncFromNodes(true);
    detail::ApplyStepSettings(settings_);
    world_->stepSimulation(dt, 0, dt);
    ++stepCount_;
    SleepStillKinematics();
    WriteBack();
}

void PhysicsWorld::AfterPhysicsStep() {
    UpdateTriggers();
    Clock* clock = Time::CurrentClock();
    if (clock && clock->InFixedStep()) {
        lastStepTime_ = clock->Time();
        ApplyInterpolation(frameTime_, lastStepTime_);
    }
}

void PhysicsWorld::Step(float dt) {
    PhysicsStep(dt);
    AfterPhysicsStep();
}

// ---------------------------------------------------------------------------------------------
// Triggers

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    if (object->getUserIndex2() == detail::OWNER_COLLIDER)
        return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex2() != detail::OWNER_BODY) return nullptr;
    const auto* b = static_cast<const Rigidbody*>(object->getUserPointer());
    if (b->direct_) return b->direct_;
    const auto& children = b->children_;
    if (children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(children.size()) &&
        children[static_cast<size_t>(childIndex)]->shape_->isConvex())
        return children[static_cast<size_t>(childIndex)];
    // A concave child reports triangle numbers instead of its child number.
    for (Collider* c : children)
        if (!c->shape_->isConvex()) return c;
    return children[0];
}

void PhysicsWorld::UpdateTriggers() {
    struct Touch {
        std::pair<uint64_t, uint64_t> key;
        Collider* a;
        Collider* b;
        bool operator<(const Touch& o) const { return key < o.key; }
    };
    std::vector<Touch> touching;
    for (const btPersistentManifold* m : static_cast<TriggerDispatcher&>(*dispatcher_).triggerManifolds) {
        const int contacts = m->getNumContacts();
        if (contacts == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        for (int k = 0; k < contacts; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() >= 0) continue;
            Collider* ca = ColliderOf(oa, pt.m_index0);
            Collider* cb = ColliderOf(ob, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            if (ca->id_ > cb->id_) std::swap(ca, cb);
            touching.push_back({{ca->id_, cb->id_}, ca, cb});
        }
    }
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end(),
                               [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                   touching.end());

    std::vector<TriggerEvent> exits, enters, stays;
    auto it = pairs_.begin();
    for (const Touch& t : touching) {
        while (it != pairs_.end() && it->first < t.key) {
            exits.push_back({2, it->first, it->second.a, it->second.b});
            --it->second.a->pairCount_;
            --it->second.b->pairCount_;
            it = pairs_.erase(it);
        }
        if (it != pairs_.end() && it->first == t.key) {
            stays.push_back({1, t.key, t.a, t.b});
            ++it;
        } else {
            it = pairs_.emplace_hint(it, t.key, TriggerPair{t.a, t.b});
            ++t.a->pairCount_;
            ++t.b->pairCount_;
            enters.push_back({0, t.key, t.a, t.b});
            ++it;
        }
    }
    while (it != pairs_.end()) {
        exits.push_back({2, it->first, it->second.a, it->second.b});
        --it->second.a->pairCount_;
        --it->second.b->pairCount_;
        it = pairs_.erase(it);
    }
    for (const auto* list : {&exits, &enters, &stays})
        for (const TriggerEvent& e : *list)
            Deliver(e);
}

std::vector<PhysicsWorld::TriggerEvent> PhysicsWorld::TakePairsOf(Collider& c) {
    std::vector<TriggerEvent> exits;
    if (c.pairCount_ == 0) return exits;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.first == c.id_ || it->first.second == c.id_) {
            exits.push_back({2, it->first, it->second.a, it->second.b});
            --it->second.a->pairCount_;
            --it->second.b->pairCount_;
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    return exits;
}

void PhysicsWorld::Deliver(const TriggerEvent& e) {
    // A pair that ended while earlier events were delivered gets no enter or stay any more.
    if (e.kind != 2 && pairs_.find(e.key) == pairs_.end()) return;
    auto toSide = [&](Collider& self, Collider& other) {
        Node* own = self.GetNode();
        Node* bodyNode = self.body_ ? self.body_->GetNode() : nullptr;
        for (Node* node : {own, bodyNode == own ? nullptr : bodyNode}) {
            if (!node || !node->ActiveInHierarchy()) continue;
            std::vector<Handle<Component>> comps;
            comps.reserve(node->Components().size());
            for (const auto& comp : node->Components())
                comps.emplace_back(comp.get());
            for (const auto& h : comps) {
                Component* comp = h.Get();
                if (!comp || !comp->IsCreated() || comp->IsDestroying()) continue;
                if (e.kind == 0)
                    comp->DeliverTriggerEnter(other);
                else if (e.kind == 1)
                    comp->DeliverTriggerStay(other);
                else
                    comp->DeliverTriggerExit(other);
            }
        }
    };
    toSide(*e.a, *e.b);
    if (e.kind != 2 && pairs_.find(e.key) == pairs_.end()) return;
    toSide(*e.b, *e.a);
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, uint32_t m, QueryTriggers t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    uint32_t mask;
    QueryTriggers triggers;
    int childIndex = -1;
};

struct AllRay final : btCollisionWorld::AllHitsRayResultCallback {
    AllRay(const btVector3& from, const btVector3& to, uint32_t m, QueryTriggers t)
        : AllHitsRayResultCallback(from, to), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        childIndices.push_back(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        return AllHitsRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    uint32_t mask;
    QueryTriggers triggers;
    std::vector<int> childIndices;
};

struct SphereContacts final : btCollisionWorld::ContactResultCallback {
    SphereContacts(const btCollisionObject* p, uint32_t m, QueryTriggers t,
                   std::function<Collider*(const btCollisionObject*, int)> resolve)
        : probe(p), mask(m), triggers(t), resolveFn(std::move(resolve)) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        const bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        if (Collider* c = resolveFn(other, probeFirst ? i1 : i0);
            c && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
    const btCollisionObject* probe;
    uint32_t mask;
    QueryTriggers triggers;
    std::function<Collider*(const btCollisionObject*, int)> resolveFn;
    std::vector<Collider*> found;
};

bool RayEnds(Vec3 origin, Vec3 direction, float maxDistance, Vec3& dir, float& length) {
    dir = direction.Normalized();
    if (dir == Vec3{} || !(maxDistance > 0)) return false;
    length = std::isfinite(maxDistance) ? maxDistance : QUERY_FAR;
    return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z);
}

} // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers) {
    Vec3 dir;
    float length;
    if (!RayEnds(origin, direction, maxDistance, dir, length)) return false;
    SyncForQuery();
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    ClosestRay cb(from, to, layerMask, triggers);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    Collider* c = ColliderOf(cb.m_collisionObject, cb.childIndex);
    if (!c) return false;
    hit.collider = c;
    hit.rigidbody = c->body_;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    hit.distance = cb.m_closestHitFraction * length;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    Vec3 dir;
    float length;
    if (!RayEnds(origin, direction, maxDistance, dir, length)) return hits;
    SyncForQuery();
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    AllRay cb(from, to, layerMask, triggers);
    world_->rayTest(from, to, cb);
    for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
        Collider* c = ColliderOf(cb.m_collisionObjects[i], cb.childIndices[static_cast<size_t>(i)]);
        if (!c) continue;
        RaycastHit h;
        h.collider = c;
        h.rigidbody = c->body_;
        h.point = FromBt(cb.m_hitPointWorld[i]);
        h.normal = FromBt(cb.m_hitNormalWorld[i]).Normalized();
        h.distance = cb.m_hitFractions[i] * length;
        auto same =
            std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& o) { return o.collider == c; });
        if (same == hits.end())
            hits.push_back(h);
        else if (h.distance < same->distance)
            *same = h;
    }
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers) {
    if (!(radius > 0) || !std::isfinite(radius)) return {};
    SyncForQuery();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    SphereContacts cb(&probe, layerMask, triggers,
                      [this](const btCollisionObject* o, int index) { return ColliderOf(o, index); });
    world_->contactTest(&probe, cb);
    return cb.found;
}

// ---------------------------------------------------------------------------------------------
// Installation

void RegisterPhysicsComponents() {
    auto& r = TypeRegistry::Instance();
    r.Register<Rigidbody>();
    r.Register<BoxCollider>();
    r.Register<SphereCollider>();
    r.Register<CapsuleCollider>();
    r.Register<MeshCollider>();
}

PhysicsWorld* InstallPhysics(MainLoop& loop, const AssetStore* assets) {
    RegisterPhysicsComponents();
    if (PhysicsWorld* existing = loop.GetSystem<PhysicsWorld>()) return existing;
    PhysicsSettings settings = assets ? PhysicsSettings::Load(*assets) : PhysicsSettings{};
    return loop.AddSystem(std::make_unique<PhysicsWorld>(settings));
}

} // namespace Engine
