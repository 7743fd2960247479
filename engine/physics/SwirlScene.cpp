// The swirl stress scene, through the engine and through plain Bullet.
#include "engine/physics/SwirlScene.h"

#include "engine/core/MainLoop.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldSetup.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Engine {

namespace {
constexpr float GROUND_HALF = 30.0f;
constexpr int WARM_UP_STEPS = 25;
} // namespace

Vec3 SwirlForce(Vec3 p, float time, float mass) {
    const Vec3 axis{2.0f * std::cos(0.5f * time), 0, 2.0f * std::sin(0.5f * time)};
    Vec3 r{p.x - axis.x, 0, p.z - axis.z};
    float d = std::max(r.Length(), 0.05f);
    Vec3 outward = r / d;
    Vec3 around{-outward.z, 0, outward.x};
    float falloff = 1.0f / (1.0f + 0.15f * d * d);
    float lift = 13.0f * falloff * std::max(0.0f, 1.0f - p.y / 5.0f);
    Vec3 a = around * (9.0f * falloff) - outward * (5.0f * falloff) + Vec3{0, lift, 0};
    return a * mass;
}

Vec3 SwirlStartPosition(int i, int count) {
    int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count) / 12.0))));
    int layer = i / (side * side);
    int inLayer = i % (side * side);
    float spacing = SWIRL_PIECE_SIZE * 1.3f;
    float half = (static_cast<float>(side) - 1) * spacing * 0.5f;
    return {static_cast<float>(inLayer % side) * spacing - half, 0.2f + static_cast<float>(layer) * spacing,
            static_cast<float>(inLayer / side) * spacing - half};
}

// ---------------------------------------------------------------------------------------------

struct SwirlSceneEngine::State {
    MainLoop loop;
    PhysicsWorld* physics = nullptr;
    std::vector<Rigidbody*> bodies;
    float time = 0;
};

SwirlSceneEngine::SwirlSceneEngine(int pieces) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.physics = s.loop.AddSystem(std::make_unique<PhysicsWorld>(PhysicsSettings{}));
    World& world = s.loop.GetWorld();
    Node* ground = world.CreateNode("Ground");
    ground->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({2 * GROUND_HALF, 1, 2 * GROUND_HALF});
    Node* group = world.CreateNode("Pieces");
    s.bodies.reserve(static_cast<size_t>(pieces));
    for (int i = 0; i < pieces; ++i) {
        Node* n = world.CreateNode("Piece", group);
        n->SetPosition(SwirlStartPosition(i, pieces));
        n->SetLocalScale({SWIRL_PIECE_SIZE, SWIRL_PIECE_SIZE, SWIRL_PIECE_SIZE});
        n->AddComponent<BoxCollider>();
        auto* body = n->AddComponent<Rigidbody>();
        body->SetMass(SWIRL_PIECE_MASS);
        body->SetAngularDrag(0); // as the plain loop, so that both simulate the same motion
        s.bodies.push_back(body);
    }
}

SwirlSceneEngine::~SwirlSceneEngine() = default;

void SwirlSceneEngine::Step() {
    State& s = *state_;
    for (Rigidbody* b : s.bodies)
        b->AddForce(SwirlForce(b->Position(), s.time, SWIRL_PIECE_MASS));
    s.physics->Step(FIXED_DELTA_TIME);
    s.time += FIXED_DELTA_TIME;
}

Vec3 SwirlSceneEngine::PiecePosition(int i) const {
    return state_->bodies[static_cast<size_t>(i)]->GetNode()->Position();
}

// ---------------------------------------------------------------------------------------------

struct SwirlScenePlain::State {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(GROUND_HALF, 0.5f, GROUND_HALF)};
    btBoxShape pieceShape{btVector3(SWIRL_PIECE_SIZE, SWIRL_PIECE_SIZE, SWIRL_PIECE_SIZE) * 0.5f};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<float> matrices; // what a renderer would draw from
    float time = 0;
    PhysicsSettings settings;

    ~State() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
};

SwirlScenePlain::SwirlScenePlain(int pieces) : state_(std::make_unique<State>()) {
    State& s = *state_;
    const PhysicsSettings& settings = s.settings;
    detail::ConfigureDynamicsWorld(s.world, settings);
    s.pieceShape.setMargin(std::min(0.04f, SWIRL_PIECE_SIZE * 0.25f));
    s.ground.setCollisionShape(&s.groundShape);
    s.ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    s.ground.setFriction(0.6f);
    s.ground.forceActivationState(ISLAND_SLEEPING);
    s.world.addCollisionObject(&s.ground, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    btVector3 inertia;
    s.pieceShape.calculateLocalInertia(SWIRL_PIECE_MASS, inertia);
    for (int i = 0; i < pieces; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(SWIRL_PIECE_MASS, nullptr, &s.pieceShape, inertia);
        info.m_startWorldTransform.setOrigin(detail::ToBt(SwirlStartPosition(i, pieces)));
        info.m_friction = 0.6f;
        auto body = std::make_unique<btRigidBody>(info);
        body->setSleepingThresholds(settings.sleepLinearThreshold, settings.sleepAngularThreshold);
        s.world.addRigidBody(body.get());
        s.bodies.push_back(std::move(body));
    }
    s.matrices.resize(static_cast<size_t>(pieces) * 16);
}

SwirlScenePlain::~SwirlScenePlain() = default;

void SwirlScenePlain::Step() {
    State& s = *state_;
    for (auto& b : s.bodies)
        b->applyCentralForce(
            detail::ToBt(SwirlForce(detail::FromBt(b->getCenterOfMassPosition()), s.time, SWIRL_PIECE_MASS)));
    detail::ApplyStepSettings(s.settings);
    s.world.stepSimulation(FIXED_DELTA_TIME, 0, FIXED_DELTA_TIME);
    for (size_t i = 0; i < s.bodies.size(); ++i)
        if (s.bodies[i]->isActive()) s.bodies[i]->getWorldTransform().getOpenGLMatrix(&s.matrices[i * 16]);
    s.time += FIXED_DELTA_TIME;
}

Vec3 SwirlScenePlain::PiecePosition(int i) const {
    return detail::FromBt(state_->bodies[static_cast<size_t>(i)]->getCenterOfMassPosition());
}

// ---------------------------------------------------------------------------------------------

SwirlComparison CompareSwirl(int pieces, int steps) {
    SwirlComparison result;
    result.pieces = pieces;
    result.steps = steps;
    SwirlScenePlain plain(pieces);
    SwirlSceneEngine engine(pieces);
    for (int i = 0; i < WARM_UP_STEPS; ++i) {
        plain.Step();
        engine.Step();
    }
    using clock = std::chrono::steady_clock;
    std::vector<double> ours, base;
    ours.reserve(static_cast<size_t>(steps));
    base.reserve(static_cast<size_t>(steps));
    auto timed = [](auto& scene, std::vector<double>& out) {
        auto start = clock::now();
        scene.Step();
        out.push_back(std::chrono::duration<double, std::milli>(clock::now() - start).count());
    };
    // Step by step in turn, so that both see the same machine load and the same cache misses.
    for (int i = 0; i < steps; ++i) {
        timed(plain, base);
        timed(engine, ours);
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    result.msPerStep = median(ours);
    result.baselineMsPerStep = median(base);
    return result;
}

} // namespace Engine
