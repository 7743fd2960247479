// The whole game in one object: the platform services, the engine's systems in their order, the
// renderer the options ask for, the autoplay bot when asked, and the run report. The executable,
// the benchmarks and the end-to-end tests start the game through it.
#pragma once

#include "app/vorn/Options.h"
#include "app/vorn/Presentation.h"
#include "app/vorn/Report.h"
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
    /// Ends the run: quit hooks, then the world goes (before the services).
    void Shutdown();

private:
    Options options_;
    std::unique_ptr<Engine::MainLoop> loop_;
    std::unique_ptr<Presentation> presentation_;
    RunReport report_;
    Engine::SceneLoader* scenes_ = nullptr;
    bool shutDown_ = false;
};

} // namespace VornApp
