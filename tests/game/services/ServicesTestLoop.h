// A game test run with the service stand-ins this folder tests: the remote configuration, the ad
// network (with its overlay), toasts and a fixed network reachability, all in the run's scratch
// data folder, and the boot screen to start the game as the executable does. By default the boot
// opens an empty gameplay screen, so that only the test's own events, videos and interstitials
// happen; `realGame` boots the shipped game, level and all.
#pragma once

#include "platform/ads/AdOverlay.h"
#include "platform/ads/Reachability.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ads/Toasts.h"
#include "platform/remoteconfig/LocalRemoteConfig.h"
#include "tests/support/GameTestLoop.h"

#include <optional>

namespace VornTest {

struct ServicesSetup {
    double frameTime = 1.0 / 60.0;
    Platform::LocalAnalyticsBackend::Options analytics = GameTestLoop::FastAnalytics();
    /// Latencies and failures; the file paths are filled in for the run's data folder.
    Platform::LocalRemoteConfig::Options remote;
    Platform::AdNetworkSettings ads = FastAds();
    Platform::Reachability reachability = Platform::Reachability::ReachableViaLocalAreaNetwork;
    /// Replaces the ad network (built from `options`); for doubles that change one answer.
    std::function<std::unique_ptr<Platform::SimulatedAdNetwork>(Platform::SimulatedAdNetwork::Options)>
        makeAds;
    /// The shipped assets; Boot then starts the shipped gameplay screen (with physics and
    /// navigation) instead of an empty one.
    bool realGame = false;

    static Platform::AdNetworkSettings FastAds() {
        Platform::AdNetworkSettings s;
        s.interstitial = {1, 0.5, 0};
        s.rewardedVideo = {1, 0.5, 0};
        s.rewardedDuration = 3;
        s.retryDelay = 1;
        s.advertisingId = "test-advertising-id";
        return s;
    }
};

/// The boot screen and what it reads, with an empty gameplay screen.
inline std::filesystem::path BootOnlyAssets(TempDir& dir) {
    const std::filesystem::path from = VORN_ASSETS_DIR;
    for (const char* f :
         {"Scenes/GameManager.json", "Fonts/DejaVuSans.ttf", "Fonts/DejaVuSans-Bold.ttf",
          "Sprites/ui_ring.png", "remote_config.json", "ShopData.json", "Settings/ads.json"}) {
        std::filesystem::create_directories((dir.Path() / f).parent_path());
        if (std::filesystem::exists(from / f)) std::filesystem::copy_file(from / f, dir.Path() / f);
    }
    dir.Write("Scenes/Gameplay.json",
              R"({"nodes":[{"name":"Gameplay","components":[{"type":"GameplayScene"}]}]})");
    return dir.Path();
}

class ServicesTestLoop {
public:
    explicit ServicesTestLoop(ServicesSetup setup = {})
        : realGame_(setup.realGame),
          t(setup.realGame ? std::filesystem::path(VORN_ASSETS_DIR) : BootOnlyAssets(assets_),
            setup.frameTime, setup.analytics) {
        auto& s = Platform::Services::Get();
        auto remoteOptions = setup.remote;
        remoteOptions.serverFile = t.data.Path() / "remote_config.json";
        remoteOptions.activatedFile = t.data.Path() / "remote_config_active.json";
        auto rc = std::make_unique<Platform::LocalRemoteConfig>(
            remoteOptions, s.latency, [] { return Engine::Time::RealtimeSinceStartup(); });
        remote = rc.get();
        s.remoteConfig = std::move(rc);

        Platform::SimulatedAdNetwork::Options adOptions;
        adOptions.settings = setup.ads;
        adOptions.deterministic = true;
        adOptions.presenter = std::make_unique<Platform::AdOverlayPresenter>();
        auto network = setup.makeAds ? setup.makeAds(std::move(adOptions))
                                     : std::make_unique<Platform::SimulatedAdNetwork>(std::move(adOptions));
        sdk = network.get();
        s.ads = std::move(network);

        auto tl = std::make_unique<Platform::LocalToasts>();
        toasts = tl.get();
        s.toasts = std::move(tl);
        auto r = std::make_unique<Platform::LocalReachability>(setup.reachability);
        reachability = r.get();
        s.reachability = std::move(r);
    }

    /// Loads the boot screen, as the executable does.
    void Boot() {
        if (realGame_) t.InstallPlayWorld();
        ASSERT_TRUE(t.Systems().scenes->LoadScene("GameManager"));
    }
    void Step(int frames = 1) { t.Step(frames); }
    /// Steps until `seconds` of real time have passed since the run started.
    void StepToTime(double seconds) {
        while (Engine::Time::RealtimeSinceStartup() + 1e-9 < seconds)
            t.Step();
    }
    template <typename Pred> bool StepUntil(Pred pred, int maxFrames = 2000) {
        return t.StepUntil(pred, maxFrames);
    }
    const std::filesystem::path& Data() const { return t.data.Path(); }

private:
    // Before the game's loop: its assets outlive it.
    TempDir assets_;
    bool realGame_ = false;

public:
    GameTestLoop t;
    Platform::LocalRemoteConfig* remote = nullptr;
    Platform::SimulatedAdNetwork* sdk = nullptr;
    Platform::LocalToasts* toasts = nullptr;
    Platform::LocalReachability* reachability = nullptr;
};

} // namespace VornTest
