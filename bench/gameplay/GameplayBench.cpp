// Play on the largest level, the whole game running headless with the null renderer on the main
// thread, the autoplay bot driving the tornado through the joystick as a player would.
//
// Budgets (one core, null renderer):
// - BM_LevelStart: from the request to reload the gameplay screen to its first playable frame
//   (screen layout, level instantiation, shapes, navigation mesh, tornado set-up) at most 300 ms.
// - BM_SimulationFrame: the simulation of one frame while the tornado clears the level (physics
//   steps with the tornado's tick, suction and triggers, the per-frame hooks with the tornado's
//   second tick, navigation, tweens and delayed calls, the after-frame hooks) at most 4 ms at the
//   99th percentile: the time from the start of the frame's simulation to the end of its
//   after-frame hooks, leaving out input and the bot before it and drawing after it. The whole
//   frame is reported beside it. Counters give p50/p99/max over one minute of play.
#include "app/vorn/GameRuntime.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/Singleton.h"
#include "game/gameplay/Gameplay.h"
#include "game/persistence/Profile.h"
#include "game/scenes/SceneManager.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/Level.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr double LEVEL_START_BUDGET_MS = 300;
constexpr double FRAME_P99_BUDGET_MS = 4;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

/// Times the simulation part of each frame: added after every other system, so its BeginFrame
/// runs after input, the bot and the scene loader, and its AfterUpdate after the after-frame hooks.
class SimulationTimer : public Engine::FrameSystem {
public:
    void BeginFrame() override { start_ = Clock::now(); }
    void AfterUpdate() override { last = Ms(Clock::now() - start_); }
    double last = 0;

private:
    Clock::time_point start_;
};

/// The game, booted into a scratch data folder, waiting at the home screen of its first level.
struct Game {
    Game() {
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
        // Each benchmark boots a game of its own in this one process.
        Vorn::ResetSingletonsForNewRun();
        data = std::filesystem::temp_directory_path() / ("vorn-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        VornApp::Options o;
        o.headless = true;
        o.renderer = "null";
        o.fixedDt = 1.0 / 60.0;
        o.autoplay = true;
        o.assetsDir = VORN_ASSETS_DIR;
        runtime = std::make_unique<VornApp::GameRuntime>(o, data);
        timer = runtime->Loop().AddSystem(std::make_unique<SimulationTimer>());
        ok = runtime->Start() && StepUntil([] { return Vorn::Gameplay::Instance() && Vorn::Gameplay::Instance()->Level(); }, 600);
    }
    ~Game() {
        runtime.reset();
        std::filesystem::remove_all(data);
    }
    template <typename Pred> bool StepUntil(Pred pred, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            runtime->Loop().Frame();
        }
        return pred();
    }
    /// Reloads the gameplay screen at the largest catalogued level; ms to its first playable frame.
    double StartLargestLevel() {
        auto* profile = Vorn::Profile::Instance();
        profile->SetLevel(static_cast<int>(Vorn::AssetManager::LevelList().size()));
        Engine::Handle<Vorn::Gameplay> old(Vorn::Gameplay::Instance());
        const auto t0 = Clock::now();
        Vorn::SceneManager::Instance()->ReloadScene(Vorn::SceneID::Gameplay);
        StepUntil(
            [&] {
                Vorn::Gameplay* g = Vorn::Gameplay::Instance();
                return !old && g && g->Level() && g->TornadoComponent();
            },
            600);
        runtime->Loop().Frame(); // the first frame in which the new level is played
        return Ms(Clock::now() - t0);
    }

    std::filesystem::path data;
    std::unique_ptr<VornApp::GameRuntime> runtime;
    SimulationTimer* timer = nullptr;
    bool ok = false;
};

void BM_LevelStart(benchmark::State& state) {
    Game game;
    if (!game.ok) {
        state.SkipWithError("the game did not reach its first level");
        return;
    }
    double worst = 0;
    int pieces = 0;
    for (auto _ : state) {
        const double ms = game.StartLargestLevel();
        state.SetIterationTime(ms / 1000.0);
        worst = std::max(worst, ms);
        if (auto* g = Vorn::Gameplay::Instance(); g && g->Level()) pieces = g->Level()->FragmentCount();
    }
    state.counters["worst_ms"] = worst;
    state.counters["budget_ms"] = LEVEL_START_BUDGET_MS;
    state.counters["pieces"] = pieces;
}
BENCHMARK(BM_LevelStart)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SimulationFrame(benchmark::State& state) {
    Game game;
    if (!game.ok) {
        state.SkipWithError("the game did not reach its first level");
        return;
    }
    game.StartLargestLevel();
    // The bot taps to play; let it start and reach the level's objects.
    game.StepUntil([] { return Vorn::Gameplay::Instance() && Vorn::Gameplay::Instance()->Playing(); }, 600);
    for (int i = 0; i < 120; ++i) game.runtime->Loop().Frame();
    std::vector<double> simulation, whole;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.runtime->Loop().Frame();
        whole.push_back(Ms(Clock::now() - t0));
        simulation.push_back(game.timer->last);
        state.SetIterationTime(simulation.back() / 1000.0);
    }
    auto at = [](std::vector<double> v, double q) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
    };
    state.counters["p50_ms"] = at(simulation, 0.5);
    state.counters["p99_ms"] = at(simulation, 0.99);
    state.counters["max_ms"] = at(simulation, 1.0);
    state.counters["frame_p99_ms"] = at(whole, 0.99);
    state.counters["budget_p99_ms"] = FRAME_P99_BUDGET_MS;
    if (auto* g = Vorn::Gameplay::Instance(); g && g->Level()) {
        state.counters["pieces"] = g->Level()->FragmentCount();
        state.counters["captured"] = g->Level()->SuckedFragmentCount();
    }
}
// One minute of play at 60 frames a second.
BENCHMARK(BM_SimulationFrame)->UseManualTime()->Iterations(3600)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
