// A main loop for tests: fixed frame time, deterministic scene loads, the core engine systems and
// the service stand-ins' frame step (as the game schedules them), the console log silenced (a LogCapture
// records lines instead).
#pragma once

#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/scene/Systems.h"
#include "platform/ads/ServiceTicks.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace VornTest {

class TestLoop {
public:
    explicit TestLoop(std::filesystem::path assetsRoot = VORN_ASSETS_DIR, double frameTime = 1.0 / 60.0) {
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
        loop.SetFixedFrameTime(frameTime);
        systems = Engine::InstallCoreSystems(loop, assetsRoot);
        systems.scenes->SetDeterministic(true);
        loop.AddSystem(std::make_unique<Platform::ServiceTicks>());
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            loop.Frame();
    }
    Engine::World& World() { return loop.GetWorld(); }

    Engine::MainLoop loop;
    Engine::CoreSystems systems{};
};

/// A scratch folder removed when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }
    /// Writes a file below the folder (creating folders) and returns its full path.
    std::filesystem::path Write(const std::string& relative, const std::string& content) const;

private:
    std::filesystem::path path_;
};

/// Runs a shell command; returns its exit code (-1 if it did not exit) and, if asked, what it
/// printed on stdout and stderr together.
int RunCommand(const std::string& command, std::string* output = nullptr);

} // namespace VornTest
