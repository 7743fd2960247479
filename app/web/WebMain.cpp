// The game's entry point in the browser: the data folder comes from the browser's storage first,
// then the game runs one frame per animation frame. Everything the game keeps lives on the heap:
// main() returns to the browser while the game goes on.
#include "app/vorn/GameRuntime.h"
#include "app/vorn/Options.h"
#include "app/vorn/Snapshot.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "platform/web/DataSync.h"

#include <algorithm>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using Engine::Log;
using Engine::Str;

extern "C" void vorn_include_audio_helpers(); // library_vorn.js

namespace {

constexpr const char* ASSETS_FOLDER = "/assets";
/// Frame times kept for the page's p50 / p99 (the last minute at 60 fps).
constexpr std::size_t FRAME_WINDOW = 3600;

struct WebRuntime {
    VornApp::Options options;
    std::unique_ptr<VornApp::GameRuntime> game;
    std::vector<std::string> errors;
    int logSink = 0;
    std::string status;
};

WebRuntime* g_runtime = nullptr;

float Percentile(std::vector<float> v, double q) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

void RunFrame(void* arg) {
    auto* rt = static_cast<WebRuntime*>(arg);
    rt->game->Loop().Frame();
    Platform::Web::SyncIfWritten();
}

void StartGame() {
    WebRuntime* rt = g_runtime;
    rt->game = std::make_unique<VornApp::GameRuntime>(rt->options, Platform::Web::DATA_FOLDER);
    Engine::MainLoop& loop = rt->game->Loop();
    // The animation frame paces us; a wait inside the frame would block the page.
    loop.SetPacedExternally(true);
    if (!rt->game->Start()) {
        Log::Error("The first screen could not be loaded");
        return;
    }
    emscripten_set_visibilitychange_callback(
        nullptr, EM_FALSE, [](int, const EmscriptenVisibilityChangeEvent* e, void*) -> EM_BOOL {
            if (e->hidden) Platform::Web::SyncNow();
            return EM_FALSE;
        });
    emscripten_set_beforeunload_callback(nullptr, [](int, const void*, void*) -> const char* {
        Platform::Web::SyncNow();
        return nullptr;
    });
    // simulate_infinite_loop = 0: main() has returned already, nothing on its stack is needed.
    emscripten_set_main_loop_arg(RunFrame, rt, 0, 0);
}

} // namespace

extern "C" {

/// The page's status for tests and the curious: frames, screens, profile, frame times, errors.
EMSCRIPTEN_KEEPALIVE const char* vorn_status() {
    WebRuntime* rt = g_runtime;
    if (!rt) return "{}";
    nlohmann::json s;
    s["errors"] = rt->errors;
    s["started"] = rt->game != nullptr;
    if (rt->game) {
        s.update(VornApp::TakeSnapshot("status"));
        std::vector<float> frames = rt->game->Loop().FrameTimesMs();
        if (frames.size() > FRAME_WINDOW) frames.erase(frames.begin(), frames.end() - FRAME_WINDOW);
        s["frameMsP50"] = Percentile(frames, 0.5);
        s["frameMsP99"] = Percentile(frames, 0.99);
    }
    rt->status = s.dump();
    return rt->status.c_str();
}

} // extern "C"

int main() {
    vorn_include_audio_helpers();
    auto* rt = new WebRuntime(); // lives as long as the page
    g_runtime = rt;
    rt->logSink = Log::AddSink([rt](Engine::LogLevel level, const std::string& text) {
        if (level == Engine::LogLevel::Error && rt->errors.size() < 100) rt->errors.push_back(text);
    });
    rt->options.assetsDir = ASSETS_FOLDER;
    rt->options.dataDir = Platform::Web::DATA_FOLDER;
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    if (cssWidth > 0 && cssHeight > 0) {
        rt->options.width = static_cast<int>(cssWidth);
        rt->options.height = static_cast<int>(cssHeight);
    }
    Log::Info(Str("Vorn starting in the browser; canvas ", rt->options.width, " x ", rt->options.height));
    Platform::Web::MountDataFolder(StartGame);
    return 0;
}
