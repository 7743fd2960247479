#include "app/vorn/GameRuntime.h"

#include "app/vorn/Autoplay.h"
#include "app/vorn/GameReport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/RunSeed.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Register.h"
#include "engine/scene/Systems.h"
#include "engine/ui/UiSystems.h"
#include "game/Register.h"
#include "game/device/DeveloperSwitch.h"
#include "game/gameplay/DataConfig.h"
#include "platform/ads/ServiceTicks.h"
#include "platform/core/LocalServices.h"
#include "platform/device/LocalDeviceBridge.h"

#include <chrono>
#include <iostream>

namespace VornApp {

void GameRuntime::RegisterComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::RegisterRenderComponents();
    Engine::RegisterAudioComponents();
    Engine::RegisterPhysicsComponents();
    Engine::RegisterUiComponents();
    Vorn::RegisterGameComponents();
}

namespace {

uint64_t ChooseSeed(const Options& o) {
    if (o.seed) return *o.seed;
    if (o.fixedDt > 0) return Engine::RunSeed::DEFAULT_SEED;
    // A played run: any seed will do, as long as the report says which.
    return Engine::RunSeed::Mix(
               static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())) >>
           1;
}

} // namespace

GameRuntime::GameRuntime(const Options& options, const std::filesystem::path& dataDir) : options_(options) {
    RegisterComponents();
    // Before anything draws a random number.
    seed_ = ChooseSeed(options_);
    Engine::RunSeed::Set(seed_);
    loop_ = std::make_unique<Engine::MainLoop>();
    const bool deterministic = options_.fixedDt > 0;
    if (deterministic) loop_->SetFixedFrameTime(options_.fixedDt);
    Platform::Services::Install(Platform::MakeLocalServices(
        dataDir, deterministic, [] { return Engine::Time::RealtimeSinceStartup(); }));
    // With a window, links go to the system's opener; headless they are only recorded.
    if (!options_.headless)
        if (auto* device = dynamic_cast<Platform::LocalDeviceBridge*>(Platform::Services::Get().device.get()))
            device->SetLinkOpener(std::make_unique<Platform::SystemLinkOpener>());
    // Each system runs at its own place in the frame (SLOT); the whole schedule is checked in
    // (tests/app/FrameSchedule.txt).
    presentation_ = std::make_unique<Presentation>(*loop_, options_);
    // The bot's fingers reach the input system like a player's, on the next frame.
    if (options_.autoplay) loop_->AddSystem(std::make_unique<Autoplay>());
    if (!options_.script.empty()) {
        ScriptParse parsed = LoadScript(options_.script);
        if (!parsed.error.empty()) {
            scriptError_ = Engine::Str("Script ", options_.script.string(), ": ", parsed.error);
        } else {
            script_ = loop_->AddSystem(std::make_unique<ScriptDriver>(
                std::move(parsed.steps), options_.snapshots,
                [this](const std::filesystem::path& file) { return presentation_->Capture(file); },
                options_.frames == 0));
            loop_->OnFrameEnd([this] { script_->FrameEnded(); });
        }
    }
    loop_->AddSystem(std::make_unique<Platform::LatencyPump>(Platform::Services::Get().latency));
    loop_->AddSystem(std::make_unique<Platform::ServiceTicks>());
    auto core = Engine::InstallCoreSystems(*loop_, options_.assetsDir);
    Vorn::RegisterDataConfigLoader(*core.assets); // the gameplay screen's tuning asset
    core.scenes->SetDeterministic(deterministic);
    scenes_ = core.scenes;
    Engine::InstallPhysics(*loop_, core.assets);
    Engine::InstallNavigation(*loop_);
    Engine::InstallUiSystems(*loop_);
    presentation_->InstallRenderer(core.assets);
    AddGameReportSources(report_, *presentation_);
    if (options_.dev) Vorn::DeveloperSwitch::SetEnabled(true);
    report_.AddSource([this](nlohmann::json& r) {
        r["seed"] = seed_;
        r["scriptSteps"] = script_ ? script_->StepsDone() : 0;
        r["scriptErrors"] = script_ ? script_->Errors() : 0;
    });
}

bool GameRuntime::ScriptFailed() {
    return !scriptError_.empty() || (script_ && script_->Failed());
}

bool GameRuntime::Start() {
    if (scenes_->LoadScene(options_.scene)) return true;
    std::cerr << "vorn: the first screen '" << options_.scene << "' could not be loaded\n";
    return false;
}

void GameRuntime::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    loop_->Shutdown();
}

GameRuntime::~GameRuntime() {
    Shutdown();
    presentation_.reset();
    loop_.reset();
    Platform::Services::Uninstall();
}

} // namespace VornApp
