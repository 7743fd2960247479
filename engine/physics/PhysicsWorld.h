// The physics system: a Bullet world stepped by the main loop at the fixed 0.02 s rate.
//
// Per physics step: bodies and colliders that changed are (re)built, nodes that were moved by
// game code push their pose into the simulation (kinematic bodies, static colliders, teleported
// dynamic bodies), the world steps, dynamic bodies write their pose back to their nodes, then
// the physics-step hooks run, then the trigger hooks (enter, stay, exit). Interpolated bodies are
// then shown at the pose that matches the frame's time.
//
// Installing it on a loop (after the core systems, which provide the asset store):
//   Engine::InstallPhysics(loop, systems.assets);   // reads "Settings/Physics"
// Headless tools may also create one and call Step(dt) themselves.
#pragma once

#include "engine/core/MainLoop.h"
#include "engine/physics/PhysicsSettings.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionShape;
class btCollisionObject;
struct btOverlapFilterCallback;

namespace Engine {

class AssetStore;
class Collider;
class Rigidbody;

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore = 0, Collide = 1 };

/// One ray hit. The pointers are valid for the current frame only.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; ///< the collider's body, or null for a static collider
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

class PhysicsWorld : public FrameSystem {
public:
    static constexpr SystemSlot SLOT{SystemPhase::Simulation, 10};
    explicit PhysicsWorld(const PhysicsSettings& settings = PhysicsSettings{});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The physics system of the running main loop, or null.
    static PhysicsWorld* Current();

    const PhysicsSettings& Settings() const { return settings_; }
    Vec3 Gravity() const { return settings_.gravity; }
    void SetGravity(Vec3 g);
    bool LayersCollide(int a, int b) const { return settings_.LayersCollide(a, b); }
    /// Changes one entry of the layer matrix; pairs already touching are re-examined.
    void SetLayersCollide(int a, int b, bool collide);

    /// Closest hit along the ray within maxDistance, among colliders whose node layer is in the mask.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = ALL_LAYERS,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    /// Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       uint32_t layerMask = ALL_LAYERS,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    /// Colliders that touch or lie inside the sphere (each once, in no particular order).
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = ALL_LAYERS,
                                         QueryTriggers triggers = QueryTriggers::Ignore);

    /// One step outside a main loop: the simulation and then the trigger hooks (no physics-step hooks).
    void Step(float dt);
    /// Bodies and colliders currently in the simulation (diagnostics).
    int BodyCount() const { return static_cast<int>(bodies_.size()); }
    int StandaloneColliderCount() const { return static_cast<int>(standalone_.size()); }
    /// Physics steps run so far.
    uint64_t StepCount() const { return stepCount_; }

    void BeginFrame() override;
    void PhysicsStep(float dt) override;
    void AfterPhysicsStep() override;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class BoxCollider;
    friend class SphereCollider;
    friend class CapsuleCollider;
    friend class MeshCollider;

    struct TriggerPair {
        Collider* a;
        Collider* b;
    };
    struct TriggerEvent {
        int kind; // 0 enter, 1 stay, 2 exit
        std::pair<uint64_t, uint64_t> key;
        Collider* a;
        Collider* b;
    };

    void Register(Collider& c);
    void Unregister(Collider& c);
    void MarkPending(Collider& c);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);
    void MarkPending(Rigidbody& b);
    /// Builds everything that changed since the last step; runs before steps and queries.
    void Flush();
    void ResolveCollider(Collider& c);
    void DetachFromBody(Collider& c);
    void BuildColliderShape(Collider& c, bool dynamicBody);
    void RebuildBody(Rigidbody& b);
    void AddStandalone(Collider& c);
    void RemoveStandalone(Collider& c);
    /// Kinematic, detecting no collisions and carrying no trigger: out of the simulation.
    static bool Inert(const Rigidbody& b);
    void AddBodyToWorld(Rigidbody& b);
    /// A kinematic body whose node moved: awake until a step has seen it still.
    void WakeKinematic(Rigidbody& b);
    /// Puts to sleep the kinematic bodies that the step just run saw standing still.
    void SleepStillKinematics();
    void RemoveBodyFromWorld(Rigidbody& b);
    int FlagsOf(const Collider& c) const;
    int FlagsOf(const Rigidbody& b) const;
    void SyncFromNodes(bool capturePrevious);
    void SyncForQuery();
    std::vector<TriggerEvent> TakePairsOf(Collider& c);
    void WriteBack();
    void ApplyInterpolation(double frameTime, double stepTime);
    void UpdateTriggers();
    void Deliver(const TriggerEvent& e);
    void WakeAround(btCollisionObject& object);
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    /// The nearest body in the world at or above the node.
    static Rigidbody* FindOwner(Node* node);
    std::shared_ptr<btCollisionShape> SharedShape(int kind, Vec3 dims,
                                                  const std::function<btCollisionShape*()>& make);

    PhysicsSettings settings_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<Rigidbody*> bodies_;         // in the world
    std::vector<Rigidbody*> awakeKinematic_; // kinematic bodies in the world that are not asleep
    std::vector<Collider*> standalone_;      // own collision objects in the world
    std::vector<Rigidbody*> pendingBodies_;
    std::vector<Collider*> pendingColliders_;
    std::map<std::pair<uint64_t, uint64_t>, TriggerPair> pairs_; // touching trigger pairs by collider ids
    std::vector<TriggerEvent> events_;
    std::map<std::tuple<int, float, float, float>, std::weak_ptr<btCollisionShape>> shapeCache_;
    uint64_t nextColliderId_ = 1;
    uint64_t stepCount_ = 0;
    double frameTime_ = 0;     // game time of the current frame
    double lastStepTime_ = -1; // game time of the last step, or -1 before the first
    bool flushing_ = false;
};

/// Adds the physics system to the loop with the settings file read through assets (defaults when
/// null), and registers the physics component types for layouts.
PhysicsWorld* InstallPhysics(MainLoop& loop, const AssetStore* assets);

/// Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider and MeshCollider for layouts.
void RegisterPhysicsComponents();

} // namespace Engine
