// The simulated ad network.
#include "platform/ads/SimulatedAdNetwork.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/RunSeed.h"
#include "platform/ads/AdOverlay.h"
#include "platform/storage/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace Platform {

using Engine::Log;
using Engine::Str;
using Json = nlohmann::json;

namespace {

constexpr int ERROR_NOT_INITIALISED = 508;
constexpr int ERROR_NO_FILL = 509;
constexpr int ERROR_SHOW = 520;

void ReadNumber(const Json& obj, const char* key, double lo, double hi, double& out,
                const std::string& source) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi) {
        Log::Warning(
            Str(source, ": \"", key, "\" must be a number from ", lo, " to ", hi, "; keeping ", out));
        return;
    }
    out = it->get<double>();
}

void ReadUnit(const Json& obj, const char* key, AdUnitSettings& unit, const std::string& source) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_object()) {
        Log::Warning(Str(source, ": \"", key, "\" is not an object; ignored"));
        return;
    }
    ReadNumber(*it, "fillRate", 0, 1, unit.fillRate, source);
    ReadNumber(*it, "loadDelay", 0, 3600, unit.loadDelay, source);
    ReadNumber(*it, "showFailureRate", 0, 1, unit.showFailureRate, source);
}

std::string NewAdvertisingId() {
    // Drawn from the run's seed like every other draw: fixed-step runs on fresh folders repeat.
    std::mt19937 rd = Engine::RunSeed::Generator("AdvertisingId");
    unsigned char b[16];
    for (auto& x : b)
        x = static_cast<unsigned char>(rd());
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return out;
}

bool LooksLikeId(const std::string& s) {
    return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    });
}

} // namespace

std::string AdError::ToString() const {
    return Str("code ", code, ": ", description);
}

AdNetworkSettings AdNetworkSettings::FromJson(const Json& json, const std::string& source,
                                              const AdNetworkSettings& base) {
    AdNetworkSettings s = base;
    if (!json.is_object()) {
        Log::Warning(Str(source, " is not a JSON object; using the default ad settings"));
        return s;
    }
    ReadUnit(json, "interstitial", s.interstitial, source);
    ReadUnit(json, "rewardedVideo", s.rewardedVideo, source);
    if (auto it = json.find("rewardedVideo"); it != json.end() && it->is_object()) {
        ReadNumber(*it, "duration", 0, 600, s.rewardedDuration, source);
        ReadNumber(*it, "retryDelay", 0, 3600, s.retryDelay, source);
    }
    ReadNumber(json, "autoCloseSeconds", 0, 3600, s.autoCloseSeconds, source);
    if (auto it = json.find("advertisingId"); it != json.end()) {
        if (it->is_string() && (it->get<std::string>().empty() || LooksLikeId(it->get<std::string>())))
            s.advertisingId = it->get<std::string>();
        else
            Log::Warning(Str(source, ": \"advertisingId\" must be letters, digits and dashes; ignored"));
    }
    if (auto it = json.find("seed"); it != json.end()) {
        if (it->is_number_unsigned() && it->get<unsigned long long>() <= 0xFFFFFFFFull)
            s.seed = static_cast<unsigned>(it->get<unsigned long long>());
        else
            Log::Warning(Str(source, ": \"seed\" must be a whole number from 0 to 4294967295; ignored"));
    }
    return s;
}

const AdPlacement& SimulatedAdNetwork::DefaultPlacement() {
    static const AdPlacement placement{"DefaultRewardedVideo", "Virtual Item", 1};
    return placement;
}

SimulatedAdNetwork::SimulatedAdNetwork(Options options)
    : options_(std::move(options)), ticker_([this](double now) { Tick(now); }) {}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    if (showing_ != AdKind::None && options_.presenter) options_.presenter->Close();
}

const AdNetworkSettings& SimulatedAdNetwork::Settings() {
    if (!settings_) {
        if (options_.settings) {
            settings_ = options_.settings;
        } else {
            std::filesystem::path file = options_.settingsFile;
            std::error_code ec;
            if (file.empty() || !std::filesystem::exists(file, ec)) {
                file = options_.assetSettingsFile;
                if (file.empty())
                    if (auto* loop = Engine::MainLoop::Current())
                        if (auto* assets = loop->GetSystem<Engine::AssetStore>())
                            file = assets->Root() / "Settings/ads.json";
            }
            settings_ = AdNetworkSettings{};
            if (!file.empty()) {
                std::ifstream in(file, std::ios::binary);
                if (in) {
                    Json json = Json::parse(in, nullptr, false);
                    if (json.is_discarded())
                        Log::Warning(Str(file.string(), " is not valid JSON; using the default ad settings"));
                    else
                        settings_ = AdNetworkSettings::FromJson(json, file.string(), AdNetworkSettings{});
                } else {
                    Log::Warning(Str("No ad settings at ", file.string(), "; using the defaults"));
                }
            }
        }
    }
    if (!seeded_) {
        seeded_ = true;
        rng_.seed(settings_->seed ? settings_->seed : Engine::RunSeed::Derive("AdNetwork"));
    }
    return *settings_;
}

double SimulatedAdNetwork::Now() const {
    // The time of the latest step: everything the network times is measured in its steps.
    return lastTick_ >= 0 ? lastTick_ : Engine::Time::RealtimeSinceStartup();
}

bool SimulatedAdNetwork::Roll(double rate) {
    Settings();
    // One draw per decision, whatever the rate, so one setting does not shift the others' luck.
    const double u = static_cast<double>(rng_()) / 4294967296.0;
    return u < rate;
}

void SimulatedAdNetwork::Post(std::function<void()> raise) {
    outbox_.push_back(std::move(raise));
}

std::string SimulatedAdNetwork::AdvertiserId() {
    if (!advertisingId_.empty()) return advertisingId_;
    advertisingId_ = Settings().advertisingId;
    const auto& file = options_.advertisingIdFile;
    if (advertisingId_.empty() && !file.empty()) {
        std::ifstream in(file);
        std::string kept;
        if (in && std::getline(in, kept) && LooksLikeId(kept)) advertisingId_ = kept;
    }
    if (advertisingId_.empty()) {
        advertisingId_ = NewAdvertisingId();
        std::string error;
        if (!file.empty() && !WriteFileAtomically(file, advertisingId_ + "\n", error))
            Log::Warning("The advertising identifier could not be kept: " + error);
    }
    return advertisingId_;
}

void SimulatedAdNetwork::SetUserId(const std::string& userId) {
    userId_ = userId;
}

void SimulatedAdNetwork::Init(const std::string& appKey) {
    ++initCalls_;
    if (initialized_) {
        Log::Warning("Ad SDK initialised a second time; ignored");
        return;
    }
    initialized_ = true;
    appKey_ = appKey;
    if (appKey.empty()) Log::Warning("Ad SDK started without an application key");
    Log::Info("Ad SDK initialised");
    StartLoad(rewardedLoad_, Settings().rewardedVideo, Settings().rewardedVideo.loadDelay);
}

void SimulatedAdNetwork::StartLoad(Load& load, const AdUnitSettings& unit, double delay) {
    load.inFlight = true;
    load.fill = Roll(unit.fillRate);
    load.due = Now() + delay;
}

void SimulatedAdNetwork::LoadInterstitial() {
    if (!initialized_) {
        Post([this] {
            events_.interstitialAdLoadFailed.Raise({ERROR_NOT_INITIALISED, "SDK not initialised"});
        });
        return;
    }
    if (interstitialReady_) {
        Post([this] { events_.interstitialAdReady.Raise(); });
        return;
    }
    if (interstitialLoad_.inFlight) return; // the load in flight answers for this request too
    StartLoad(interstitialLoad_, Settings().interstitial, Settings().interstitial.loadDelay);
}

void SimulatedAdNetwork::ShowInterstitial() {
    auto fail = [this](int code, const char* why) {
        Post([this, e = AdError{code, why}] { events_.interstitialAdShowFailed.Raise(e); });
    };
    if (!initialized_) return fail(ERROR_NOT_INITIALISED, "SDK not initialised");
    if (showing_ != AdKind::None) return fail(ERROR_SHOW, "Another ad is showing");
    if (!interstitialReady_) return fail(ERROR_NO_FILL, "No interstitial ready");
    interstitialReady_ = false; // one load, one show
    if (Roll(Settings().interstitial.showFailureRate)) return fail(ERROR_SHOW, "Interstitial failed to show");
    StartShow(AdKind::Interstitial);
    Post([this] { events_.interstitialAdOpened.Raise(); });
    Post([this] { events_.interstitialAdShowSucceeded.Raise(); });
}

void SimulatedAdNetwork::ShowRewardedVideo() {
    auto fail = [this](int code, const char* why) {
        Post([this, e = AdError{code, why}] { events_.rewardedVideoAdShowFailed.Raise(e); });
    };
    if (!initialized_) return fail(ERROR_NOT_INITIALISED, "SDK not initialised");
    if (showing_ != AdKind::None) return fail(ERROR_SHOW, "Another ad is showing");
    if (!rewardedAvailable_) return fail(ERROR_NO_FILL, "No rewarded video available");
    rewardedAvailable_ = false;
    Post([this] { events_.rewardedVideoAvailabilityChanged.Raise(false); });
    if (Roll(Settings().rewardedVideo.showFailureRate)) {
        StartLoad(rewardedLoad_, Settings().rewardedVideo, Settings().rewardedVideo.loadDelay);
        return fail(ERROR_SHOW, "Rewarded video failed to show");
    }
    StartShow(AdKind::RewardedVideo);
    Post([this] { events_.rewardedVideoAdOpened.Raise(); });
    Post([this] { events_.rewardedVideoAdStarted.Raise(); });
}

void SimulatedAdNetwork::StartShow(AdKind kind) {
    showing_ = kind;
    shownFor_ = 0;
    watched_ = 0;
    ended_ = false;
    if (options_.presenter) options_.presenter->Open(*this, kind);
}

void SimulatedAdNetwork::EndShow() {
    showing_ = AdKind::None;
    if (options_.presenter) options_.presenter->Close();
}

void SimulatedAdNetwork::Close() {
    const AdKind kind = showing_;
    if (kind == AdKind::None) return;
    EndShow();
    if (kind == AdKind::Interstitial) {
        Post([this] { events_.interstitialAdClosed.Raise(); });
    } else {
        Post([this] { events_.rewardedVideoAdClosed.Raise(); });
        StartLoad(rewardedLoad_, Settings().rewardedVideo, Settings().rewardedVideo.loadDelay);
    }
}

void SimulatedAdNetwork::Click() {
    if (showing_ == AdKind::Interstitial) Post([this] { events_.interstitialAdClicked.Raise(); });
    if (showing_ == AdKind::RewardedVideo)
        Post([this] { events_.rewardedVideoAdClicked.Raise(DefaultPlacement()); });
}

void SimulatedAdNetwork::OnApplicationPause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    Log::Info(paused ? "Ad SDK: application paused" : "Ad SDK: application resumed");
}

double SimulatedAdNetwork::CountdownRemaining() const {
    if (showing_ != AdKind::RewardedVideo || !settings_) return 0;
    return std::max(0.0, settings_->rewardedDuration - watched_);
}

void SimulatedAdNetwork::Tick(double now) {
    const double dt = lastTick_ < 0 ? 0 : std::max(0.0, now - lastTick_);
    lastTick_ = now;

    // Answers to last frame's calls first, in the order they were given.
    auto outbox = std::move(outbox_);
    outbox_.clear();
    for (auto& raise : outbox)
        raise();

    if (interstitialLoad_.inFlight && now >= interstitialLoad_.due) {
        interstitialLoad_.inFlight = false;
        if (interstitialLoad_.fill) {
            interstitialReady_ = true;
            events_.interstitialAdReady.Raise();
        } else {
            events_.interstitialAdLoadFailed.Raise({ERROR_NO_FILL, "No fill"});
        }
    }
    if (rewardedLoad_.inFlight && now >= rewardedLoad_.due) {
        rewardedLoad_.inFlight = false;
        if (rewardedLoad_.fill) {
            rewardedAvailable_ = true;
            events_.rewardedVideoAvailabilityChanged.Raise(true);
        } else {
            StartLoad(rewardedLoad_, Settings().rewardedVideo, Settings().retryDelay);
        }
    }

    if (showing_ != AdKind::None) {
        shownFor_ += dt;
        if (showing_ == AdKind::RewardedVideo && !paused_) {
            watched_ += dt;
            if (!ended_ && watched_ + 1e-9 >= Settings().rewardedDuration) {
                ended_ = true;
                events_.rewardedVideoAdEnded.Raise();
                events_.rewardedVideoAdRewarded.Raise(DefaultPlacement());
            }
        }
        const double autoClose = Settings().autoCloseSeconds;
        if (autoClose > 0 && shownFor_ + 1e-9 >= autoClose) Close();
    }
}

std::unique_ptr<SimulatedAdNetwork> MakeSimulatedAdNetwork(const std::filesystem::path& dataFolder,
                                                           bool deterministic) {
    SimulatedAdNetwork::Options o;
    o.settingsFile = dataFolder / "ads.json";
    o.advertisingIdFile = dataFolder / "advertising_id.txt";
    o.deterministic = deterministic;
    o.presenter = std::make_unique<AdOverlayPresenter>();
    return std::make_unique<SimulatedAdNetwork>(std::move(o));
}

} // namespace Platform
