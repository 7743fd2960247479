// Play on the largest level, the whole game running headless with the null renderer on the main
// thread, the autoplay bot driving the tornado through the joystick as a player would, until the
// bot has won the level.
//
// Budgets (one core, null renderer, release):
// - BM_LevelStart: from the request to reload the gameplay screen to the end of its first played
//   frame with a physics step (screen layout, level instantiation, shapes, navigation mesh,
//   tornado set-up, the level's first step) at most 80 ms.
// - BM_LevelStartLambda: the same for the developer level Lambda (14,777 pieces), restarted over
//   itself so that each start also tears down a whole Lambda: at most 80 ms at the median.
// - BM_PlayLargestLevel: the simulation of one frame while the bot clears the level (physics
//   steps with the tornado's tick, suction and triggers, the per-frame hooks with the tornado's
//   second tick, navigation, tweens and delayed calls) at most 0.4 ms at the median and 1.5 ms
//   at the 99th percentile: the time from the start of the frame's simulation to the end of its
//   tweens, leaving out input and the bot before it and drawing after it. Beside it: the whole
//   frame, the bot's own time, and the after-frame hooks with the render walk (null backend).
//   The bot must win the level within 36,000 frames (ten minutes of play).
#include "app/vorn/Autoplay.h"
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
#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double LEVEL_START_BUDGET_MS = 80;
constexpr double SIMULATION_P50_BUDGET_MS = 0.4;
constexpr double SIMULATION_P99_BUDGET_MS = 1.5;
constexpr int MAX_FRAMES = 36000;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// Times the parts of each frame: scheduled after every other system, so its BeginFrame runs
/// after input, the bot and the scene loader, its AfterUpdate after the tweens, and its Render
/// after the renderer's.
class SimulationTimer : public Engine::FrameSystem {
public:
    static constexpr Engine::SystemSlot SLOT{Engine::SystemPhase::Tools, 10};
    void BeginFrame() override { start_ = Clock::now(); }
    void AfterUpdate() override {
        const auto now = Clock::now();
        last = Ms(now - start_);
        updated_ = now;
    }
    void Render() override { lastRender = Ms(Clock::now() - updated_); }
    void AfterPhysicsStep() override { ++physicsSteps; }
    double last = 0;
    int physicsSteps = 0;  ///< fixed steps run so far
    double lastRender = 0; ///< after-frame hooks and the render walk

private:
    Clock::time_point start_;
    Clock::time_point updated_;
};

/// The autoplay bot, timed.
class TimedAutoplay : public Engine::FrameSystem {
public:
    static constexpr Engine::SystemSlot SLOT{Engine::SystemPhase::Tools, 0};
    void BeginFrame() override {
        const auto t0 = Clock::now();
        bot_.BeginFrame();
        last = Ms(Clock::now() - t0);
    }
    double last = 0;

private:
    VornApp::Autoplay bot_;
};

double At(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

double PeakRssMb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// Sets testLevel on every Gameplay of a screen layout's node tree; false if there is none.
bool SetTestLevel(nlohmann::json& node, const std::string& level) {
    bool found = false;
    if (node.contains("components"))
        for (auto& c : node["components"])
            if (c.is_object() && c.value("type", "") == "Gameplay") {
                c["testLevel"] = level;
                found = true;
            }
    if (node.contains("children"))
        for (auto& child : node["children"])
            found = SetTestLevel(child, level) || found;
    return found;
}

/// A copy of the assets whose gameplay screen plays `level` (a developer level outside the
/// catalogue), as scripts/dev-level does; empty if the copy could not be made.
std::filesystem::path AssetsPlaying(const std::filesystem::path& dir, const std::string& level) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::copy(VORN_ASSETS_DIR, dir, fs::copy_options::recursive, ec);
    if (ec) return {};
    const fs::path screen = dir / "Scenes" / "Gameplay.json";
    nlohmann::json layout = nlohmann::json::parse(std::ifstream(screen), nullptr, false);
    if (layout.is_discarded() || !layout.contains("nodes")) return {};
    bool found = false;
    for (auto& n : layout["nodes"])
        found = SetTestLevel(n, level) || found;
    if (!found) return {};
    std::ofstream(screen) << layout.dump();
    return dir;
}

/// The game, booted into a scratch data folder, waiting at the home screen of its first level.
/// With a level named, the gameplay screen plays that level instead of the catalogue's.
struct Game {
    explicit Game(const std::string& level = {}) {
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
        // Each benchmark boots a game of its own in this one process.
        Vorn::ResetSingletonsForNewRun();
        data = std::filesystem::temp_directory_path() / ("vorn-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        VornApp::Options o;
        o.headless = true;
        o.renderer = "null";
        o.fixedDt = 1.0 / 60.0;
        o.assetsDir = VORN_ASSETS_DIR;
        if (!level.empty()) {
            assets = AssetsPlaying(data.string() + "-assets", level);
            if (assets.empty()) return;
            o.assetsDir = assets;
        }
        runtime = std::make_unique<VornApp::GameRuntime>(o, data);
        bot = runtime->Loop().AddSystem(std::make_unique<TimedAutoplay>());
        timer = runtime->Loop().AddSystem(std::make_unique<SimulationTimer>());
        ok = runtime->Start() &&
             StepUntil([] { return Vorn::Gameplay::Instance() && Vorn::Gameplay::Instance()->Level(); }, 600);
    }
    ~Game() {
        runtime.reset();
        std::filesystem::remove_all(data);
        if (!assets.empty()) std::filesystem::remove_all(assets);
    }
    template <typename Pred> bool StepUntil(Pred pred, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            runtime->Loop().Frame();
        }
        return pred();
    }
    /// Reloads the gameplay screen at the largest catalogued level; ms to the end of its first played
    /// frame with a physics step.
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
        // Up to the end of the first frame whose physics step moves the new level: 0.02 s steps
        // in 1/60 s frames leave one frame in six without a step, and a start timed without it
        // would look cheaper by the cost of the level's first step.
        const int steps = timer->physicsSteps;
        for (int i = 0; i < 3 && timer->physicsSteps == steps; ++i)
            runtime->Loop().Frame();
        return Ms(Clock::now() - t0);
    }

    std::filesystem::path data;
    std::filesystem::path assets; ///< the patched copy of the assets, if a level was named
    std::unique_ptr<VornApp::GameRuntime> runtime;
    TimedAutoplay* bot = nullptr;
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

void BM_LevelStartLambda(benchmark::State& state) {
    Game game("Levels/Dev/Lambda");
    if (!game.ok) {
        state.SkipWithError("the game did not reach Levels/Dev/Lambda");
        return;
    }
    game.StartLargestLevel(); // from the first level: every timed start below replaces a Lambda
    std::vector<double> times;
    int pieces = 0;
    for (auto _ : state) {
        const double ms = game.StartLargestLevel();
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        if (auto* g = Vorn::Gameplay::Instance(); g && g->Level()) pieces = g->Level()->FragmentCount();
    }
    state.counters["median_ms"] = At(times, 0.5);
    state.counters["min_ms"] = At(times, 0.0);
    state.counters["worst_ms"] = At(times, 1.0);
    state.counters["budget_ms"] = LEVEL_START_BUDGET_MS;
    state.counters["pieces"] = pieces;
}
BENCHMARK(BM_LevelStartLambda)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_PlayLargestLevel(benchmark::State& state) {
    Game game;
    if (!game.ok) {
        state.SkipWithError("the game did not reach its first level");
        return;
    }
    game.StartLargestLevel();
    const int level = Vorn::Profile::Instance()->Level();
    std::vector<double> simulation, whole, bot, render;
    int frames = 0;
    bool won = false;
    int pieces = 0, captured = 0;
    for (auto _ : state) {
        double simulated = 0;
        for (frames = 0; frames < MAX_FRAMES && !won; ++frames) {
            const auto t0 = Clock::now();
            game.runtime->Loop().Frame();
            whole.push_back(Ms(Clock::now() - t0));
            bot.push_back(game.bot->last);
            render.push_back(game.timer->lastRender);
            won = Vorn::Profile::Instance()->Level() != level;
            if (auto* g = Vorn::Gameplay::Instance(); g && g->Level() && !won) {
                pieces = g->Level()->FragmentCount();
                captured = g->Level()->SuckedFragmentCount();
                // Only frames in play: the home screen before it and the win sequence after it
                // simulate nothing of the level.
                if (g->Playing()) simulation.push_back(game.timer->last);
            }
            simulated += game.timer->last;
        }
        state.SetIterationTime(simulated / 1000.0);
    }
    // Reported, not skipped: a failed run would hide its counters, which are worth seeing then.
    state.SetLabel(won ? "won" : "NOT WON within 36,000 frames");
    state.counters["won"] = won ? 1 : 0;
    state.counters["frames"] = frames;
    state.counters["pieces"] = pieces;
    state.counters["captured"] = captured;
    state.counters["sim_p50_ms"] = At(simulation, 0.5);
    state.counters["sim_p99_ms"] = At(simulation, 0.99);
    state.counters["sim_max_ms"] = At(simulation, 1.0);
    state.counters["frame_p50_ms"] = At(whole, 0.5);
    state.counters["frame_p99_ms"] = At(whole, 0.99);
    state.counters["bot_p50_ms"] = At(bot, 0.5);
    state.counters["bot_p99_ms"] = At(bot, 0.99);
    state.counters["render_p50_ms"] = At(render, 0.5);
    state.counters["render_p99_ms"] = At(render, 0.99);
    state.counters["peak_rss_mb"] = PeakRssMb();
    state.counters["budget_p50_ms"] = SIMULATION_P50_BUDGET_MS;
    state.counters["budget_p99_ms"] = SIMULATION_P99_BUDGET_MS;
}
BENCHMARK(BM_PlayLargestLevel)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
