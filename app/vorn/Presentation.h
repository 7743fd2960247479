// How the game is shown: a window, offscreen GL or nothing (the null renderer), plus the
// screenshots the options ask for (the last frame, or one every few seconds for the demo).
#pragma once

#include "app/vorn/Options.h"
#include "engine/core/MainLoop.h"
#include "engine/render/RenderSetup.h"

#include <memory>

namespace Engine {
class AssetStore;
}

namespace VornApp {

class Presentation {
public:
    /// Seconds of (simulated) real time between demo screenshots.
    static constexpr double DEMO_SHOT_INTERVAL = 5.0;
    /// The demo opens on the home screen: its first shot is taken this long after the home screen
    /// is first shown (once it has settled), or at DEMO_FIRST_SHOT_LATEST when it never is.
    static constexpr double DEMO_HOME_SETTLE = 0.5;
    static constexpr double DEMO_FIRST_SHOT_LATEST = 10.0;

    /// Opens the window or the offscreen context and adds the input systems: call it first.
    Presentation(Engine::MainLoop& loop, const Options& options);
    /// Adds the audio system and, last, the renderer: call it after every other system.
    void InstallRenderer(Engine::AssetStore* assets);

    /// Writes a PNG of the current frame; false with an error logged when it cannot.
    bool Capture(const std::filesystem::path& file);
    /// "gl" or "null": the renderer in use.
    std::string RendererName() const;
    Engine::FrameStats MedianStats() const;
    /// Multisample count of the screen in the last frame (0: none, or the null renderer).
    int ScreenSamples() const;
    int ScreenshotsWritten() const { return shots_; }

private:
    void DemoShot();

    Engine::MainLoop& loop_;
    Options options_;
    std::unique_ptr<Engine::RenderSetup> setup_;
    double nextShot_ = 0;
    double homeSeen_ = -1;
    int shots_ = 0;
};

} // namespace VornApp
