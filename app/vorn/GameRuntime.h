// The whole game in one object: the platform services, the engine's systems in their order, the
// renderer the options ask for, the autoplay bot when asked, and the run report. The executable,
// the benchmarks and the end-to-end tests start the game through it.
#pragma once

#include "app/vorn/Options.h"
#include "app/vorn/Presentation.h"
#include "app/vorn/Report.h"
#include "app/vorn/ScriptDriver.h"
#include "engine/core/MainLoop.h"

#include <filesystem>
#include <memory>

namespace Engine {
class SceneLoader;
}

namespace VornApp {

class GameRuntime {
public:
    /// Registers every component type layouts may name (once per process).
    static void RegisterComponents();

    /// Installs the services for `dataDir` and every system; `options.assetsDir` must be set.
    GameRuntime(const Options& options, const std::filesystem::path& dataDir);
    /// Shuts the loop down, then removes the services (destruction hooks may still reach them).
    ~GameRuntime();
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    /// Loads the first screen (options.scene); false when it cannot be loaded.
    bool Start();
    Engine::MainLoop& Loop() { return *loop_; }
    Presentation& Shown() { return *presentation_; }
    RunReport& Report() { return report_; }
    /// The run's seed: --seed, else RunSeed::DEFAULT_SEED with a fixed frame time, else the clock.
    uint64_t Seed() const { return seed_; }
    /// Why the --script file cannot be played; empty when it can (or there is none).
    const std::string& ScriptError() const { return scriptError_; }
    /// A script step failed or the run ended before the script did (exit code 3).
    bool ScriptFailed();
    /// Ends the run: quit hooks, then the world goes (before the services).
    void Shutdown();

private:
    Options options_;
    std::unique_ptr<Engine::MainLoop> loop_;
    std::unique_ptr<Presentation> presentation_;
    RunReport report_;
    uint64_t seed_ = 0;
    std::string scriptError_;
    ScriptDriver* script_ = nullptr;
    Engine::SceneLoader* scenes_ = nullptr;
    bool shutDown_ = false;
};

} // namespace VornApp
