// A test run of the game: the engine test loop plus local platform services in a scratch data
// folder, every game component registered, and every service single instance fresh.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Register.h"
#include "engine/scene/Layout.h"
#include "engine/ui/UiSystems.h"
#include "game/Register.h"
#include "game/core/Singleton.h"
#include "platform/core/LocalServices.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace VornTest {

/// A layout parsed from JSON text under `name`; a parse error fails the test.
inline std::shared_ptr<Engine::Layout> ParseLayout(const std::string& name, const std::string& json) {
    std::string error;
    auto layout = Engine::Layout::Parse(name, json, error);
    EXPECT_TRUE(layout) << error;
    return layout;
}

class GameTestLoop {
public:
    explicit GameTestLoop(std::filesystem::path assetsRoot = VORN_ASSETS_DIR, double frameTime = 1.0 / 60.0,
                          Platform::LocalAnalyticsBackend::Options analytics = FastAnalytics())
        : loop_(std::move(assetsRoot), frameTime) {
        Vorn::ResetSingletonsForNewRun();
        // Input runs before the UI's event system (see SystemPhase), so touches reach the UI the same frame.
        loop_.loop.AddSystem(std::make_unique<Engine::InputSystem>());
        Engine::InstallUiSystems(loop_.loop);
        Vorn::RegisterGameComponents();
        auto s = std::make_unique<Platform::Services>();
        s->dataFolder = data.Path();
        s->latency = std::make_shared<Platform::WorkerLatency>(true);
        analytics.eventsFile = data.Path() / "analytics.jsonl";
        auto backend = std::make_unique<Platform::LocalAnalyticsBackend>(
            analytics, s->latency, [] { return Engine::Time::RealtimeSinceStartup(); });
        analyticsBackend = backend.get();
        s->analytics = std::move(backend);
        auto sink = std::make_unique<Platform::LocalDesignEventSink>(data.Path() / "design_events.jsonl");
        designEvents = sink.get();
        s->designEvents = std::move(sink);
        s->social = std::make_unique<Platform::LocalSocialSdk>();
        loop_.loop.AddSystem(std::make_unique<Platform::LatencyPump>(s->latency));
        // The other stand-ins (remote configuration, ads, preferences, device...) as the game has them.
        Platform::CompleteLocalServices(*s, [] { return Engine::Time::RealtimeSinceStartup(); });
        Platform::Services::Install(std::move(s));
    }
    ~GameTestLoop() { loop_.loop.Shutdown(); }

    static Platform::LocalAnalyticsBackend::Options FastAnalytics() {
        Platform::LocalAnalyticsBackend::Options o;
        o.checkDelay = std::chrono::milliseconds(30);
        return o;
    }

    /// Adds what the gameplay screen needs on top: physics, navigation, the render and physics
    /// component types and the render and sound loaders (no renderer). Call once, before loading
    /// the boot or the gameplay screen.
    void InstallPlayWorld() {
        Engine::RegisterRenderComponents();
        Engine::RegisterRenderAssetLoaders(*Systems().assets);
        Engine::RegisterAudioAssetLoaders(*Systems().assets);
        Engine::InstallPhysics(Loop(), Systems().assets);
        Engine::InstallNavigation(Loop());
    }

    void Step(int frames = 1) { loop_.Step(frames); }
    /// Steps until pred holds or maxFrames pass; true if it held.
    template <typename Pred> bool StepUntil(Pred pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            loop_.Step();
        }
        return pred();
    }
    Engine::World& World() { return loop_.World(); }
    Engine::MainLoop& Loop() { return loop_.loop; }
    Engine::CoreSystems& Systems() { return loop_.systems; }

    TempDir data;
    Platform::LocalAnalyticsBackend* analyticsBackend = nullptr;
    Platform::LocalDesignEventSink* designEvents = nullptr;

private:
    // Services outlive the loop: destruction hooks may still reach them.
    struct ServicesGuard {
        ~ServicesGuard() { Platform::Services::Uninstall(); }
    } guard_;
    TestLoop loop_;
};

} // namespace VornTest
