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
//   tweens, leaving out input and the bot before it and drawing after it. Beside it: the level
//   start, the whole frame without the bot, the bot's own time, and the after-frame hooks with
//   the render walk (null backend). The bot must win the level within 36,000 frames (ten minutes
//   of play). The simulation is also given in the main thread's CPU time (sim_cpu_*), which
//   leaves out the waits for the core that a loaded machine adds to arbitrary frames.
// - BM_PlayLambda: the same budgets, played on Lambda from its start until the bot wins it.
//
// The simulation is also split into its phases (the physics steps, the physics-step hooks, the
// trigger hooks, the per-frame hooks, the tweens and navigation), at the median and averaged over
// the slowest 1 % of frames; VORN_BENCH_SLOW_FRAMES=N prints the N slowest frames phase by phase.
#include "app/vorn/Autoplay.h"
#include "app/vorn/GameRuntime.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/Singleton.h"
#include "game/gameplay/Gameplay.h"
#include "game/persistence/Profile.h"
#include "game/scenes/SceneManager.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/Level.h"

#include <LinearMath/btQuickprof.h>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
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
    void BeginFrame() override {
        start_ = Clock::now();
        startCpu_ = ThreadCpuMs();
    }
    void AfterUpdate() override {
        const auto now = Clock::now();
        last = Ms(now - start_);
        lastCpu = ThreadCpuMs() - startCpu_;
        updated_ = now;
    }
    void Render() override { lastRender = Ms(Clock::now() - updated_); }
    void AfterPhysicsStep() override { ++physicsSteps; }
    double last = 0;
    double lastCpu = 0;    ///< the same span in the main thread's CPU time
    int physicsSteps = 0;  ///< fixed steps run so far
    double lastRender = 0; ///< after-frame hooks and the render walk

private:
    /// The main thread's CPU time: on a shared machine the wall clock also counts the time the
    /// thread waited for its core, which lands on arbitrary frames.
    static double ThreadCpuMs() {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }
    Clock::time_point start_;
    Clock::time_point updated_;
    double startCpu_ = 0;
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

/// The phases of the simulation, in frame order.
enum Phase : size_t { Physics, StepHooks, Triggers, FrameHooks, TweensNav, PHASES };
constexpr std::array<const char*, PHASES> PHASE_NAMES{"physics", "step_hooks", "triggers", "frame_hooks",
                                                      "tweens_nav"};
using PhaseTimes = std::array<double, PHASES>;

/// What was on the board in a frame of play, beside its times.
struct Board {
    size_t loose = 0; ///< loose pieces of the level
    int bodies = 0;   ///< bodies in the physics world
};

/// The edges of the simulation's phases in the current frame. The first probe runs before every
/// other system of each walk and the last one after them; the world's hooks run between walks.
struct PhaseClock {
    Clock::time_point stepWalk, physicsEnd, stepHooksEnd, triggersEnd, frameHooksEnd;
    PhaseTimes frame{};
};

class FirstProbe : public Engine::FrameSystem {
public:
    static constexpr Engine::SystemSlot SLOT{Engine::SystemPhase::Input, -1000};
    explicit FirstProbe(PhaseClock& c) : c_(c) {}
    void BeginFrame() override { c_.frame = {}; }
    void PhysicsStep(float) override { c_.stepWalk = Clock::now(); }
    void AfterPhysicsStep() override {
        c_.stepHooksEnd = Clock::now();
        c_.frame[StepHooks] += Ms(c_.stepHooksEnd - c_.physicsEnd);
    }
    void AfterUpdate() override {
        c_.frameHooksEnd = Clock::now();
        c_.frame[FrameHooks] += Ms(c_.frameHooksEnd - c_.triggersEnd);
    }

private:
    PhaseClock& c_;
};

class LastProbe : public Engine::FrameSystem {
public:
    static constexpr Engine::SystemSlot SLOT{Engine::SystemPhase::Tools, 1000};
    explicit LastProbe(PhaseClock& c) : c_(c) {}
    void BeginFrame() override { c_.triggersEnd = Clock::now(); } // a frame without steps
    void PhysicsStep(float) override {
        c_.physicsEnd = Clock::now();
        c_.frame[Physics] += Ms(c_.physicsEnd - c_.stepWalk);
    }
    void AfterPhysicsStep() override {
        c_.triggersEnd = Clock::now();
        c_.frame[Triggers] += Ms(c_.triggersEnd - c_.stepHooksEnd);
    }
    void AfterUpdate() override { c_.frame[TweensNav] += Ms(Clock::now() - c_.frameHooksEnd); }

private:
    PhaseClock& c_;
};

/// Bullet's own profile zones (the collision detection, the islands, the solver), timed per frame
/// to three levels deep while the slow frames are asked for.
struct BulletZones {
    static void Enter(const char* name) { open.push_back({name, Clock::now()}); }
    static void Leave() {
        if (open.empty()) return;
        const auto [name, since] = open.back();
        const int depth = static_cast<int>(open.size());
        open.pop_back();
        if (depth <= 3) frame[{depth, name}] += Ms(Clock::now() - since);
    }
    using Times = std::map<std::pair<int, std::string>, double>;
    static inline std::vector<std::pair<const char*, Clock::time_point>> open;
    static inline Times frame;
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
        runtime->Loop().AddSystem(std::make_unique<FirstProbe>(phases));
        runtime->Loop().AddSystem(std::make_unique<LastProbe>(phases));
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
    PhaseClock phases;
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

/// How many of the slowest frames to show phase by phase: VORN_BENCH_SLOW_FRAMES, else none.
size_t SlowFramesWanted() {
    const char* wanted = std::getenv("VORN_BENCH_SLOW_FRAMES");
    return static_cast<size_t>(std::max(0L, wanted ? std::strtol(wanted, nullptr, 10) : 0L));
}

/// The phases at the median frame and averaged over the slowest 1 % of frames, as counters; the
/// slowest frames phase by phase on stderr, with Bullet's zones above 0.05 ms.
void ReportPhases(benchmark::State& state, const std::vector<double>& simulation,
                  const std::vector<PhaseTimes>& phases, const std::vector<Board>& boards,
                  const std::vector<BulletZones::Times>& zones) {
    if (simulation.empty()) return;
    std::vector<size_t> order(simulation.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return simulation[a] > simulation[b]; });
    const size_t slowest = std::max<size_t>(1, order.size() / 100);
    for (size_t p = 0; p < PHASES; ++p) {
        std::vector<double> column(phases.size());
        for (size_t i = 0; i < phases.size(); ++i)
            column[i] = phases[i][p];
        double slow = 0;
        for (size_t k = 0; k < slowest; ++k)
            slow += column[order[k]];
        state.counters[std::string(PHASE_NAMES[p]) + "_p50_ms"] = At(column, 0.5);
        state.counters[std::string(PHASE_NAMES[p]) + "_slow1%_ms"] = slow / static_cast<double>(slowest);
    }
    const size_t shown = std::min(order.size(), SlowFramesWanted());
    for (size_t k = 0; k < shown; ++k) {
        const size_t i = order[k];
        std::fprintf(stderr, "slow frame %zu of play: %.3f ms:", i, simulation[i]);
        for (size_t p = 0; p < PHASES; ++p)
            std::fprintf(stderr, " %s %.3f", PHASE_NAMES[p], phases[i][p]);
        std::fprintf(stderr, "; %zu loose, %d bodies\n", boards[i].loose, boards[i].bodies);
        if (i < zones.size())
            for (const auto& [zone, ms] : zones[i])
                if (ms > 0.05)
                    std::fprintf(stderr, "  %*s%s %.3f\n", 2 * zone.first, "", zone.second.c_str(), ms);
    }
}

/// Starts the game's level and lets the bot play it until it is won or MAX_FRAMES have passed;
/// reports the level start, the simulation, the frame without the bot and the bot apart.
void PlayUntilWon(benchmark::State& state, Game& game) {
    const double levelStart = game.StartLargestLevel();
    const int level = Vorn::Profile::Instance()->Level();
    std::vector<double> simulation, simulationCpu, frame, bot, render;
    std::vector<PhaseTimes> phases;        // beside each entry of simulation
    std::vector<Board> boards;             // likewise
    std::vector<BulletZones::Times> zones; // likewise, while slow frames are asked for
    const bool timeZones = SlowFramesWanted() > 0;
    btEnterProfileZoneFunc* const enter = btGetCurrentEnterProfileZoneFunc();
    btLeaveProfileZoneFunc* const leave = btGetCurrentLeaveProfileZoneFunc();
    if (timeZones) {
        btSetCustomEnterProfileZoneFunc(BulletZones::Enter);
        btSetCustomLeaveProfileZoneFunc(BulletZones::Leave);
    }
    int frames = 0;
    bool won = false;
    int pieces = 0, captured = 0;
    for (auto _ : state) {
        double simulated = 0;
        for (frames = 0; frames < MAX_FRAMES && !won; ++frames) {
            BulletZones::frame.clear();
            const auto t0 = Clock::now();
            game.runtime->Loop().Frame();
            frame.push_back(Ms(Clock::now() - t0) - game.bot->last);
            bot.push_back(game.bot->last);
            render.push_back(game.timer->lastRender);
            won = Vorn::Profile::Instance()->Level() != level;
            if (auto* g = Vorn::Gameplay::Instance(); g && g->Level() && !won) {
                pieces = g->Level()->FragmentCount();
                captured = g->Level()->SuckedFragmentCount();
                // Only frames in play: the home screen before it and the win sequence after it
                // simulate nothing of the level.
                if (g->Playing()) {
                    simulation.push_back(game.timer->last);
                    simulationCpu.push_back(game.timer->lastCpu);
                    phases.push_back(game.phases.frame);
                    const auto* physics = game.runtime->Loop().GetSystem<Engine::PhysicsWorld>();
                    boards.push_back(
                        {g->Level()->BrokenFragments().size(), physics ? physics->BodyCount() : 0});
                    if (timeZones) zones.push_back(BulletZones::frame);
                }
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
    state.counters["level_start_ms"] = levelStart;
    state.counters["sim_p50_ms"] = At(simulation, 0.5);
    state.counters["sim_p99_ms"] = At(simulation, 0.99);
    state.counters["sim_max_ms"] = At(simulation, 1.0);
    state.counters["sim_cpu_p50_ms"] = At(simulationCpu, 0.5);
    state.counters["sim_cpu_p99_ms"] = At(simulationCpu, 0.99);
    state.counters["sim_cpu_max_ms"] = At(simulationCpu, 1.0);
    state.counters["frame_p50_ms"] = At(frame, 0.5);
    state.counters["frame_p99_ms"] = At(frame, 0.99);
    state.counters["bot_p50_ms"] = At(bot, 0.5);
    state.counters["bot_p99_ms"] = At(bot, 0.99);
    state.counters["render_p50_ms"] = At(render, 0.5);
    state.counters["render_p99_ms"] = At(render, 0.99);
    state.counters["peak_rss_mb"] = PeakRssMb();
    btSetCustomEnterProfileZoneFunc(enter);
    btSetCustomLeaveProfileZoneFunc(leave);
    ReportPhases(state, simulation, phases, boards, zones);
    state.counters["budget_p50_ms"] = SIMULATION_P50_BUDGET_MS;
    state.counters["budget_p99_ms"] = SIMULATION_P99_BUDGET_MS;
}

void BM_PlayLargestLevel(benchmark::State& state) {
    Game game;
    if (!game.ok) {
        state.SkipWithError("the game did not reach its first level");
        return;
    }
    PlayUntilWon(state, game);
}
BENCHMARK(BM_PlayLargestLevel)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlayLambda(benchmark::State& state) {
    Game game("Levels/Dev/Lambda");
    if (!game.ok) {
        state.SkipWithError("the game did not reach Levels/Dev/Lambda");
        return;
    }
    PlayUntilWon(state, game);
}
BENCHMARK(BM_PlayLambda)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
