#include "app/vorn/Presentation.h"

#include "app/vorn/UiQuery.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace VornApp {

using Engine::Log;
using Engine::Str;

Presentation::Presentation(Engine::MainLoop& loop, const Options& options) : loop_(loop), options_(options) {
    Engine::RenderOptions ro;
    ro.backend = options.renderer == "null" ? Engine::RenderOptions::Null : Engine::RenderOptions::Gl;
#ifdef __EMSCRIPTEN__
    const bool display = true; // the page's canvas
#else
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
#endif
    ro.headless = options.headless;
    if (!options.headless && !display) {
        Log::Warning("No display found; running headless");
        ro.headless = true;
    }
    ro.width = options.width;
    ro.height = options.height;
    ro.title = "Vorn";
    ro.assetsRoot = options.assetsDir;
    // Fixed-step runs are measured, not watched: do not wait for the display's refresh.
    ro.vsync = options.fixedDt <= 0;
    setup_ = Engine::RenderSetup::Create(loop, ro);
}

void Presentation::InstallRenderer(Engine::AssetStore* assets) {
    setup_->InstallRenderer(assets);
    if (!options_.screenshotDir.empty() && setup_->ActiveBackend() != Engine::RenderOptions::Gl) {
        // Said once, not at every shot: the demo itself runs on.
        Log::Warning(Str("Demo screenshots need the GL renderer; none will be written to ",
                         options_.screenshotDir.string()));
    } else if (!options_.screenshotDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.screenshotDir, ec);
        Log::Info(Str("Demo screenshots go to ", options_.screenshotDir.string()));
        loop_.OnFrameEnd([this] { DemoShot(); });
    }
}

void Presentation::DemoShot() {
    double now = Engine::Time::RealtimeSinceStartup();
    if (shots_ == 0 && now < DEMO_FIRST_SHOT_LATEST) {
        // Not the splash: the demo's first picture is the home screen.
        if (homeSeen_ < 0) {
            const std::vector<std::string> scenes = ShownScreenNames().scenes;
            if (std::find(scenes.begin(), scenes.end(), "Home") != scenes.end()) homeSeen_ = now;
        }
        if (homeSeen_ < 0 || now < homeSeen_ + DEMO_HOME_SETTLE) return;
    }
    if (now < nextShot_) return;
    nextShot_ = now + DEMO_SHOT_INTERVAL;
    char name[32];
    std::snprintf(name, sizeof name, "shot_%04d.png", shots_ + 1);
    if (Capture(options_.screenshotDir / name)) ++shots_;
}

bool Presentation::Capture(const std::filesystem::path& file) {
    if (setup_->ActiveBackend() != Engine::RenderOptions::Gl) {
        Log::Error(Str("Screenshots need the GL renderer; ", file.string(), " not written"));
        return false;
    }
    // The renderer logs the file written, or why it was not.
    return setup_->Capture(file);
}

std::string Presentation::RendererName() const {
    return setup_->ActiveBackend() == Engine::RenderOptions::Gl ? "gl" : "null";
}

Engine::FrameStats Presentation::MedianStats() const {
    return setup_->MedianStats();
}

int Presentation::ScreenSamples() const {
    Engine::RenderSystem* renderer = setup_->Renderer();
    return renderer ? renderer->Backend().ScreenSamples() : 0;
}

} // namespace VornApp
