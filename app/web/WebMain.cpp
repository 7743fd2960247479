// The game's entry point in the browser: the data folder comes from the browser's storage first,
// then the game runs one frame per animation frame. Everything the game keeps lives on the heap:
// main() returns to the browser while the game goes on.
#include "app/vorn/GameRuntime.h"
#include "app/vorn/Options.h"
#include "app/vorn/Snapshot.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Node.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "platform/web/DataSync.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <emscripten.h>
#include <emscripten/heap.h>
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
/// The page's address may carry these options as ?renderer=null&autoplay&seed=3 (for measuring
/// and testing); any other name is refused with a log line.
constexpr const char* PAGE_OPTIONS[] = {"renderer", "autoplay", "seed", "fixed-dt", "dev"};

/// The slowest frames so far, for finding what they do: when, how long, whether the heap grew.
struct SlowFrames {
    static constexpr std::size_t KEEP = 12;
    struct Frame {
        std::uint64_t index;
        double ms;
        double heapGrowthMB;
    };
    std::vector<Frame> slowest; // slowest first

    void Add(std::uint64_t index, double ms, double heapGrowthMB) {
        if (slowest.size() == KEEP && ms <= slowest.back().ms) return;
        const auto at =
            std::find_if(slowest.begin(), slowest.end(), [ms](const Frame& f) { return f.ms < ms; });
        slowest.insert(at, {index, ms, heapGrowthMB});
        if (slowest.size() > KEEP) slowest.pop_back();
    }
};

struct WebRuntime {
    VornApp::Options options;
    std::unique_ptr<VornApp::GameRuntime> game;
    std::vector<std::string> errors;
    int logSink = 0;
    std::string status;
    std::uint64_t frames = 0;
    SlowFrames slowFrames;
};

WebRuntime* g_runtime = nullptr;

// The options in the page's address, as command-line words ("--renderer", "null", ...).
std::vector<std::string> PageArguments() {
    char* text = emscripten_run_script_string(
        "(function () { var out = []; new URLSearchParams(location.search).forEach(function (v, k) {"
        " out.push(k, v); }); return JSON.stringify(out); })()");
    std::vector<std::string> args;
    const nlohmann::json pairs = nlohmann::json::parse(text ? text : "[]", nullptr, false);
    if (!pairs.is_array()) return args;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const std::string name = pairs[i].is_string() ? pairs[i].get<std::string>() : "";
        const std::string value = pairs[i + 1].is_string() ? pairs[i + 1].get<std::string>() : "";
        if (std::find(std::begin(PAGE_OPTIONS), std::end(PAGE_OPTIONS), name) == std::end(PAGE_OPTIONS)) {
            Log::Warning(Str("The page option '", name,
                             "' is not one of renderer, autoplay, seed, fixed-dt, dev; ignored"));
            continue;
        }
        args.push_back("--" + name);
        if (!value.empty()) args.push_back(value);
    }
    return args;
}

// Every navigation agent: where it is, whether it stands on a mesh and walks a path.
nlohmann::json NavigationState() {
    nlohmann::json agents = nlohmann::json::array();
    const Engine::NavWorld* nav = Engine::NavWorld::Current();
    if (!nav) return agents;
    for (const Engine::NavMeshAgent* a : nav->Agents()) {
        const Engine::Node* n = a->GetNode();
        const Engine::Vec3 p = n->Position();
        agents.push_back({{"name", n->Name()},
                          {"position", {p.x, p.y, p.z}},
                          {"onMesh", a->IsOnNavMesh()},
                          {"hasPath", a->HasPath()},
                          {"speed", a->Velocity().Length()}});
    }
    return agents;
}

// Where the tornado is drawn, as the player sees it: its foot (its position) and the top of its
// meshes straight above it, in shares of the frame from its top-left corner (0..1 inside it).
nlohmann::json TornadoView() {
    const Engine::NavWorld* nav = Engine::NavWorld::Current();
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!nav || !camera) return nullptr;
    Engine::Node* tornado = nullptr;
    for (const Engine::NavMeshAgent* a : nav->Agents())
        if (a->GetNode()->Name() == "Tornado") tornado = a->GetNode();
    if (!tornado) return nullptr;
    const float w = static_cast<float>(std::max(1, camera->PixelWidth())),
                h = static_cast<float>(std::max(1, camera->PixelHeight()));
    auto share = [&](Engine::Vec3 world) {
        const Engine::Vec3 p = camera->WorldToScreenPoint(world);
        return std::array<float, 2>{p.x / w, 1 - p.y / h};
    };
    const Engine::Vec3 foot = tornado->Position();
    float top = foot.y;
    for (const Engine::MeshRenderer* r : tornado->GetComponentsInChildren<Engine::MeshRenderer>())
        top = std::max(top, r->WorldBounds().Max().y);
    return {{"foot", share(foot)}, {"top", share({foot.x, top, foot.z})}};
}

void RunFrame(void* arg) {
    auto* rt = static_cast<WebRuntime*>(arg);
    const std::size_t heapBefore = emscripten_get_heap_size();
    const double start = emscripten_get_now();
    rt->game->Loop().Frame();
    const double ms = emscripten_get_now() - start;
    const double grown = static_cast<double>(emscripten_get_heap_size() - heapBefore) / (1024.0 * 1024.0);
    rt->slowFrames.Add(rt->frames++, ms, grown);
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
        const auto& frames = rt->game->Loop().FrameTimes();
        s["frameMsP50"] = frames.Percentile(0.5);
        s["frameMsP90"] = frames.Percentile(0.9);
        s["frameMsP99"] = frames.Percentile(0.99);
        s["frameMsMax"] = frames.Max();
        s["memoryMB"] = static_cast<double>(emscripten_get_heap_size()) / (1024.0 * 1024.0);
        s["navAgents"] = NavigationState();
        s["tornadoView"] = TornadoView();
        nlohmann::json slow = nlohmann::json::array();
        for (const SlowFrames::Frame& f : rt->slowFrames.slowest)
            slow.push_back({{"frame", f.index}, {"ms", f.ms}, {"heapGrowthMB", f.heapGrowthMB}});
        s["slowFrames"] = slow;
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
    VornApp::ParseResult parsed = VornApp::ParseOptions(PageArguments());
    if (parsed.error.empty())
        rt->options = parsed.options;
    else
        Log::Warning(
            Str("The page's options were not understood (", parsed.error, "); playing with the defaults"));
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
