// The physics step on the largest level, with the level's own bodies as Init leaves them.
//
// Budgets (one core, release):
// - BM_LambdaIdleStep: every piece at rest, nothing moving, at most 0.03 ms a step. Resting
//   bodies, kinematic ones included, sleep: an idle step must not touch them one by one.
// - BM_LambdaSwirlStep: 2,000 pieces broken loose and pulled round a tornado that drives in a
//   circle (a kinematic body pushing through them), the rest of the level at rest. No budget: it
//   shows what the loose pieces cost, which Bullet's collision and solver mostly are.
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layout.h"
#include "game/voxel/Fragment.h"
#include "game/voxel/HeadlessVoxelWorld.h"
#include "game/voxel/Level.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr double IDLE_BUDGET_MS = 0.03;
constexpr int LOOSE = 2000;
constexpr float STEP = 0.02f;

/// Frees every piece that breaks off, as the tornado does with those beyond its reach.
class FreeingTornado : public Engine::Component, public Vorn::FragmentSink {
public:
    void BreakFragment(Vorn::Fragment* f) override {
        if (f == nullptr || static_cast<int>(loose.size()) >= LOOSE) return;
        f->Activate();
        loose.push_back(f);
    }
    Engine::Vec2 Position() const override { return at; }
    Engine::Vec2 at;
    std::vector<Vorn::Fragment*> loose;
};

/// Lambda instantiated and initialised in a headless world, its bodies settled.
struct Lambda : Vorn::HeadlessVoxelWorld {
    Lambda() : HeadlessVoxelWorld(VORN_ASSETS_DIR, Engine::LogLevel::Error) {
        loop.SetFixedFrameTime(1.0 / 60.0);
        physics = loop.GetSystem<Engine::PhysicsWorld>();
        Engine::Node* screen = loop.GetWorld().CreateNode("Screen");
        Engine::Node* root = Engine::Instantiate("Levels/Dev/Lambda", screen);
        level = root ? root->GetComponent<Vorn::Level>() : nullptr;
        if (level == nullptr) return;
        gameplay->SetLevel(level);
        level->Init();
        loop.Frame();
    }
    /// Steps the physics alone, as many steps as a frame of play has at most.
    void Settle(int steps) {
        for (int i = 0; i < steps; ++i)
            physics->Step(STEP);
    }
    Engine::PhysicsWorld* physics = nullptr;
    Vorn::Level* level = nullptr;
};

void BM_LambdaIdleStep(benchmark::State& state) {
    Lambda lambda;
    if (lambda.level == nullptr) {
        state.SkipWithError("Levels/Dev/Lambda did not load");
        return;
    }
    lambda.Settle(200); // four seconds: whatever fell at the start has come to rest
    for (auto _ : state)
        lambda.physics->Step(STEP);
    state.counters["bodies"] = lambda.physics->BodyCount();
    state.counters["budget_ms"] = IDLE_BUDGET_MS;
}
BENCHMARK(BM_LambdaIdleStep)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_LambdaSwirlStep(benchmark::State& state) {
    Lambda lambda;
    if (lambda.level == nullptr) {
        state.SkipWithError("Levels/Dev/Lambda did not load");
        return;
    }
    // The tornado: a kinematic body that drives through the loose pieces.
    Engine::Node* node = lambda.loop.GetWorld().CreateNode("Tornado");
    node->AddComponent<Engine::SphereCollider>();
    node->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    auto* freeing = node->AddComponent<FreeingTornado>();
    lambda.gameplay->SetTornado(freeing);
    // Break pieces off along a sweep over the level until enough are loose.
    for (float x = -20; x <= 20 && static_cast<int>(freeing->loose.size()) < LOOSE; x += 1.0f)
        for (float z = -20; z <= 20 && static_cast<int>(freeing->loose.size()) < LOOSE; z += 1.0f) {
            freeing->at = {x, z};
            lambda.level->Interact(freeing->at, 2.0f);
        }
    lambda.loop.Frame();
    double t = 0;
    auto stepOnce = [&] {
        t += STEP;
        const Engine::Vec2 c{6.0f * static_cast<float>(std::cos(t * 0.5)),
                             6.0f * static_cast<float>(std::sin(t * 0.5))};
        node->SetPosition({c.x, 0.5f, c.y});
        for (Vorn::Fragment* f : freeing->loose) {
            Engine::Rigidbody* body = f->Body();
            if (body == nullptr) continue;
            const Engine::Vec3 p = body->Position();
            Engine::Vec2 to{c.x - p.x, c.y - p.z};
            const float d = std::max(0.3f, to.Length());
            to = to / d;
            // Pulled in as the tornado does, and turned round it.
            body->AddForce({10 * to.x - 6 * to.y, 0, 10 * to.y + 6 * to.x});
        }
        lambda.physics->Step(STEP);
    };
    for (int i = 0; i < 100; ++i)
        stepOnce();
    for (auto _ : state)
        stepOnce();
    state.counters["loose"] = static_cast<double>(freeing->loose.size());
    state.counters["bodies"] = lambda.physics->BodyCount();
}
BENCHMARK(BM_LambdaSwirlStep)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
