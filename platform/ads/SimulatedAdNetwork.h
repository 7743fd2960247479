// The local ad-mediation SDK: a simulated network with a fill rate, a load delay and a show
// failure rate per ad kind, set in ads.json in the data folder (else the defaults shipped in the
// assets, Settings/ads.json):
//   {"interstitial":  {"fillRate": 1, "loadDelay": 1.5, "showFailureRate": 0},
//    "rewardedVideo": {"fillRate": 1, "loadDelay": 2, "showFailureRate": 0, "duration": 15, "retryDelay":
//    10}, "autoCloseSeconds": 0, "advertisingId": "", "seed": 0}
// Each show is a full-screen overlay drawn by the game's UI (see AdOverlay.h) with a close button;
// a rewarded video counts down its duration, and closing it before the end means not watched.
// Rewarded videos load on their own after Init and after each show. Every event is raised on the
// main thread, from a step the SDK adds to the running loop; answers to calls are raised on the
// next frame, like a real SDK's. Time is real time since start-up; while the application is paused
// a rewarded video's countdown stands still.
#pragma once

#include "platform/ads/AdMediation.h"
#include "platform/ads/detail/FrameTicker.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>

namespace Platform {

struct AdUnitSettings {
    double fillRate = 1;        ///< share of loads that get an ad, 0 to 1
    double loadDelay = 1.5;     ///< seconds a load takes
    double showFailureRate = 0; ///< share of shows that fail, 0 to 1
};

struct AdNetworkSettings {
    AdUnitSettings interstitial{1, 1.5, 0};
    AdUnitSettings rewardedVideo{1, 2, 0};
    double rewardedDuration = 15; ///< countdown of a rewarded video, seconds
    double retryDelay = 10;       ///< wait before loading a rewarded video again after no fill
    /// A showing ad closes itself after this many seconds (unattended runs); 0 never.
    double autoCloseSeconds = 0;
    std::string advertisingId; ///< empty: generated once and kept in the data folder
    unsigned seed = 0;         ///< 0: derived from the run seed

    /// Reads a settings object over `base`; bad values are logged (naming `source`) and skipped.
    static AdNetworkSettings FromJson(const nlohmann::json& json, const std::string& source,
                                      const AdNetworkSettings& base);
};

enum class AdKind { None, Interstitial, RewardedVideo };

class SimulatedAdNetwork;

/// Draws the ad being shown. The SDK opens it when a show starts and closes it when the ad ends.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    virtual void Open(SimulatedAdNetwork& sdk, AdKind kind) = 0;
    virtual void Close() = 0;
};

class SimulatedAdNetwork : public AdMediationSdk {
public:
    struct Options {
        std::filesystem::path settingsFile;      ///< ads.json in the data folder
        std::filesystem::path assetSettingsFile; ///< empty: Settings/ads.json under the running loop's assets
        std::filesystem::path advertisingIdFile; ///< where a generated identifier is kept; empty: not kept
        bool deterministic = false;
        std::optional<AdNetworkSettings> settings; ///< given: no file is read
        std::unique_ptr<AdPresenter> presenter;    ///< null: nothing is drawn
    };

    explicit SimulatedAdNetwork(Options options);
    ~SimulatedAdNetwork() override;

    std::string AdvertiserId() override;
    void SetUserId(const std::string& userId) override;
    void Init(const std::string& appKey) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override { return interstitialReady_; }
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() override { return rewardedAvailable_; }
    void ShowRewardedVideo() override;
    void OnApplicationPause(bool paused) override;

    // The overlay's controls.
    /// The close button: ends the ad being shown (a rewarded video before its end is not watched).
    void Close();
    /// A tap on the ad itself.
    void Click();

    // State, for the overlay, tests and tools.
    AdKind Showing() const { return showing_; }
    /// Seconds left of the rewarded video's countdown (0 when none is showing or it has ended).
    double CountdownRemaining() const;
    bool Initialized() const { return initialized_; }
    int InitCalls() const { return initCalls_; }
    /// The application key Init was given (never logged).
    const std::string& AppKey() const { return appKey_; }
    const std::string& UserId() const { return userId_; }
    bool Paused() const { return paused_; }
    const AdNetworkSettings& Settings();

    /// Advances loads, the countdown and event delivery to `now` (real time since start-up).
    /// Runs each frame on its own once the SDK is used inside a running loop.
    void Tick(double now);

    /// The placement every rewarded video is shown for.
    static const AdPlacement& DefaultPlacement();

private:
    struct Load {
        bool inFlight = false;
        bool fill = false;
        double due = 0;
    };
    double Now() const;
    bool Roll(double rate);
    void StartLoad(Load& load, const AdUnitSettings& unit, double delay);
    void StartShow(AdKind kind);
    void EndShow();
    /// Raises an event on the next step.
    void Post(std::function<void()> raise);

    Options options_;
    std::optional<AdNetworkSettings> settings_;
    std::mt19937 rng_;
    bool seeded_ = false;
    std::string advertisingId_;
    std::string userId_;
    std::string appKey_;
    bool initialized_ = false;
    int initCalls_ = 0;
    bool paused_ = false;

    Load interstitialLoad_;
    bool interstitialReady_ = false;
    Load rewardedLoad_;
    bool rewardedAvailable_ = false;

    AdKind showing_ = AdKind::None;
    double shownFor_ = 0; ///< real seconds the ad has been up
    double watched_ = 0;  ///< seconds of the countdown run (not while paused)
    bool ended_ = false;
    double lastTick_ = -1;

    std::vector<std::function<void()>> outbox_;
    detail::FrameTicker ticker_;
};

/// The local SDK for a data folder: ads.json there, the identifier kept in advertising_id.txt,
/// and the UI overlay as presenter.
std::unique_ptr<SimulatedAdNetwork> MakeSimulatedAdNetwork(const std::filesystem::path& dataFolder,
                                                           bool deterministic);

} // namespace Platform
