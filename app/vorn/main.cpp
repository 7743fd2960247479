// The game's executable: sets up the platform services and the engine, loads the boot screen and
// runs the main loop; writes the run report and the last frame's screenshot when asked.
#include "app/vorn/GameRuntime.h"
#include "app/vorn/Options.h"
#include "app/vorn/Previews.h"
#include "app/vorn/Report.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/QuitSignal.h"
#include "platform/core/LocalServices.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>

using Engine::Log;
using Engine::Str;

namespace {

std::filesystem::path FindAssets(const VornApp::Options& o) {
    if (!o.assetsDir.empty()) return o.assetsDir;
    if (const char* env = std::getenv("VORN_ASSETS"); env && *env) return env;
    return VORN_ASSETS_DIR;
}

/// Mirrors the log into vorn.log in the data folder.
class FileLog {
public:
    explicit FileLog(const std::filesystem::path& file) : out_(file, std::ios::trunc) {
        if (!out_) return;
        id_ = Log::AddSink([this](Engine::LogLevel level, const std::string& text) {
            static const char* names[] = {"info", "warning", "error"};
            std::lock_guard lock(mutex_);
            out_ << '[' << names[static_cast<int>(level)] << "] " << text << '\n';
            out_.flush();
        });
    }
    ~FileLog() {
        if (id_) Log::RemoveSink(id_);
    }

private:
    std::ofstream out_;
    std::mutex mutex_;
    int id_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    auto parsed = VornApp::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "vorn: " << parsed.error << "\n\n" << VornApp::Usage();
        return 2;
    }
    VornApp::Options opt = parsed.options;
    if (opt.help) {
        std::cout << VornApp::Usage();
        return 0;
    }

    const auto assets = FindAssets(opt);
    if (!std::filesystem::is_directory(assets)) {
        std::cerr << "vorn: assets folder " << assets << " not found (use --assets DIR)\n";
        return 2;
    }
    auto dataDir = opt.dataDir.empty() ? Platform::DefaultDataFolder() : opt.dataDir;
    // Previews play on a copy of the data folder: the player's profile stays as it was.
    std::optional<VornApp::PreviewRun> previews;
    if (!opt.previewsDir.empty()) {
        previews.emplace(opt, assets, dataDir);
        if (!previews->Ready()) return 2;
        dataDir = previews->DataDir();
        opt = VornApp::PreviewRun::Adjust(opt);
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!std::filesystem::is_directory(dataDir)) {
        std::cerr << "vorn: cannot create the data folder " << dataDir << "\n";
        return 2;
    }
    FileLog fileLog(dataDir / "vorn.log");
    Log::Info(Str("Vorn starting; assets ", assets.string(), ", data ", dataDir.string()));

    Engine::InstallQuitSignalHandlers();
    const auto wallStart = std::chrono::steady_clock::now();
    int exitCode = 0;
    {
        VornApp::Options shown = opt;
        shown.assetsDir = assets;
        VornApp::GameRuntime game(shown, dataDir);
        Engine::MainLoop& loop = game.Loop();
        if (previews) previews->Attach(game);
        if (!game.ScriptError().empty()) {
            Log::Error(game.ScriptError());
            exitCode = 3;
        } else if (!game.Start()) {
            exitCode = 1;
        } else {
            loop.Run(static_cast<uint64_t>(opt.frames));
            // Before the report: a script cut short by --frames is an error line of its own.
            if (game.ScriptFailed()) exitCode = 3;
        }
        if (!opt.screenshot.empty() && !game.Shown().Capture(opt.screenshot))
            exitCode = exitCode ? exitCode : 1;
        game.Shutdown();
        if (previews && !previews->Finish()) exitCode = exitCode ? exitCode : 1;

        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (!opt.report.empty()) {
            auto json = game.Report().Build(loop, wall);
            if (!VornApp::RunReport::Write(opt.report, json)) exitCode = exitCode ? exitCode : 1;
        }
        Log::Info(Str("Vorn stopped after ", loop.GetClock().frameCount, " frames"));
        // The world goes before the services: destruction hooks may still talk to them.
    }
    return exitCode;
}
