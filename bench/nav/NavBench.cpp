// Navigation costs on a 40 x 40 unit level: building its mesh at run time, and moving 50 agents.
//
// Budgets: the gameplay screen builds the level's mesh while it loads, between two frames, so a
// build of a level of a few thousand triangles (a gridded ground of 3,200 triangles, 40 boxes and
// 8 ramps here) may take at most 15 ms (BM_BuildLevelNavMesh). The crowd moves every frame on the
// main thread: 50 agents walking to random destinations may cost at most 1 ms per frame
// (BM_Crowd50Agents), 6 % of a 60 fps frame.
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using Engine::Vec3;

constexpr float LEVEL_SIZE = 40.0f;
constexpr double BUILD_BUDGET_MS = 15.0;
constexpr double CROWD_BUDGET_MS = 1.0;

struct Level {
    Level() {
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
        Engine::InstallPhysics(loop, nullptr);
        nav = Engine::InstallNavigation(loop);
        Engine::World& world = loop.GetWorld();
        Engine::Node* root = world.CreateNode("Level");
        surface = root->AddComponent<Engine::NavMeshSurface>();

        // Ground: one unit quads, gently rolling.
        std::vector<Vec3> positions;
        std::vector<int32_t> indices;
        const int cells = static_cast<int>(LEVEL_SIZE);
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x)
                positions.push_back(
                    {static_cast<float>(x) - LEVEL_SIZE / 2,
                     0.15f * std::sin(0.4f * static_cast<float>(x)) * std::cos(0.3f * static_cast<float>(z)),
                     static_cast<float>(z) - LEVEL_SIZE / 2});
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        Engine::Node* ground = world.CreateNode("Ground", root);
        ground->AddComponent<Engine::MeshCollider>()->SetMesh(std::move(positions), std::move(indices));

        std::mt19937 rng(7);
        std::uniform_real_distribution<float> spot(-LEVEL_SIZE / 2 + 3, LEVEL_SIZE / 2 - 3);
        for (int i = 0; i < 40; ++i) {
            Engine::Node* box = world.CreateNode("Crate", root);
            box->SetPosition({spot(rng), 0.5f, spot(rng)});
            box->SetEulerAngles({0, 37.0f * static_cast<float>(i), 0});
            box->AddComponent<Engine::BoxCollider>()->SetSize(
                {1 + 0.05f * static_cast<float>(i % 7), 1.5f, 1});
        }
        for (int i = 0; i < 8; ++i) {
            Engine::Node* ramp = world.CreateNode("Ramp", root);
            ramp->SetPosition({spot(rng), 0.3f, spot(rng)});
            ramp->SetEulerAngles({15, 45.0f * static_cast<float>(i), 0});
            ramp->AddComponent<Engine::BoxCollider>()->SetSize({3, 0.2f, 5});
        }
        loop.Frame();
    }
    Engine::MainLoop loop;
    Engine::NavWorld* nav = nullptr;
    Engine::NavMeshSurface* surface = nullptr;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Marks the benchmark failed, saying by how much (the counters are not shown for failed runs).
void Fail(benchmark::State& state, const char* what, double ms) {
    static thread_local std::string message;
    message = std::string(what) + ": " + std::to_string(ms) + " ms";
    state.SkipWithError(message.c_str());
}

void BM_BuildLevelNavMesh(benchmark::State& state) {
    Level level;
    std::vector<double> ms;
    for (auto _ : state) {
        if (!level.surface->BuildNavMesh()) state.SkipWithError("the level's mesh did not build");
        ms.push_back(level.surface->LastBuildMs());
    }
    state.counters["triangles"] = level.surface->TriangleCount();
    state.counters["polygons"] = level.surface->PolygonCount();
    state.counters["medianMs"] = Median(ms);
    if (ms.size() >= 10 && Median(ms) > BUILD_BUDGET_MS)
        Fail(state, "building the level's mesh takes more than 15 ms", Median(ms));
}
BENCHMARK(BM_BuildLevelNavMesh)->Unit(benchmark::kMillisecond);

void BM_Crowd50Agents(benchmark::State& state) {
    Level level;
    level.surface->BuildNavMesh();
    std::vector<Engine::NavMeshAgent*> agents;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> spot(-LEVEL_SIZE / 2 + 1, LEVEL_SIZE / 2 - 1);
    for (int i = 0; i < 50; ++i) {
        Engine::Node* n = level.loop.GetWorld().CreateNode("Stickman");
        n->SetPosition({spot(rng), 0, spot(rng)});
        agents.push_back(n->AddComponent<Engine::NavMeshAgent>());
    }
    auto retarget = [&] {
        for (Engine::NavMeshAgent* a : agents) {
            Vec3 target;
            if (!a->HasPath() && level.surface->RandomPointAround(a->GetNode()->Position(), 12, rng, target))
                a->SetDestination(target);
        }
    };
    for (int frame = 0; frame < 100; ++frame) { // past the first paths, which all start at once
        retarget();
        level.nav->Update(Engine::FIXED_DELTA_TIME);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        retarget();
        auto start = std::chrono::steady_clock::now();
        level.nav->Update(Engine::FIXED_DELTA_TIME);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["onMesh"] = level.nav->AgentsOnMeshCount();
    state.counters["medianMs"] = Median(ms);
    // Judged on the final, long run only: the first short runs the library makes are too noisy.
    if (ms.size() >= 100 && Median(ms) > CROWD_BUDGET_MS)
        Fail(state, "moving 50 agents takes more than 1 ms a frame", Median(ms));
}
BENCHMARK(BM_Crowd50Agents)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
