// Cost of one physics step with 2,000 small cubes swirling over a ground plane, through the
// engine's physics layer and through a plain Bullet loop on the same scene.
//
// Budget: the layer (syncing nodes, writing poses back, trigger bookkeeping, forces through
// Rigidbody) may add at most 10 % to the cost of the bare simulation, measured side by side in the
// same run (BM_SwirlLayerOverhead, which reports both medians and fails above the budget). The
// simulation itself is Bullet's and has no budget of its own here; BM_SwirlStep shows it per step
// for the two paths.
#include "engine/core/Log.h"
#include "engine/physics/SwirlScene.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int PIECES = 2000;
constexpr double MAX_OVERHEAD = 0.10;

template <typename Scene> void BM_SwirlStep(benchmark::State& state) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    Scene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < 25; ++i)
        scene.Step(); // past the first fall onto the ground
    for (auto _ : state)
        scene.Step();
    state.SetLabel(std::to_string(state.range(0)) + " cubes");
}
BENCHMARK_TEMPLATE(BM_SwirlStep, Engine::SwirlSceneEngine)->Arg(PIECES)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SwirlStep, Engine::SwirlScenePlain)->Arg(PIECES)->Unit(benchmark::kMillisecond);

void BM_SwirlLayerOverhead(benchmark::State& state) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    Engine::SwirlComparison c;
    for (auto _ : state)
        c = Engine::CompareSwirl(PIECES, 300);
    const double overhead = c.msPerStep / c.baselineMsPerStep - 1.0;
    state.counters["msPerStep"] = c.msPerStep;
    state.counters["baselineMsPerStep"] = c.baselineMsPerStep;
    state.counters["overhead"] = overhead;
    if (overhead > MAX_OVERHEAD) {
        // The counters are not shown for failed runs: say the figures in the message.
        static std::string message;
        message = "the physics layer adds " + std::to_string(100 * overhead) + " % to a step (" +
                  std::to_string(c.msPerStep) + " ms against " + std::to_string(c.baselineMsPerStep) + " ms)";
        state.SkipWithError(message.c_str());
    }
}
BENCHMARK(BM_SwirlLayerOverhead)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
