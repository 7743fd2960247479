// Remote configuration: defaults, the two asynchronous completions and the per-frame reload.
#include "game/services/Config.h"

#include "game/services/Ads.h"
#include "platform/core/Services.h"
#include "platform/remoteconfig/RemoteConfig.h"

#include <cstdint>
#include <exception>

namespace Vorn {

using Engine::Log;
using Engine::Str;

namespace {

std::string& IronSourceIdSetting() {
    static std::string key = AdSettings::DEFAULT_IRONSOURCE_ID;
    return key;
}

Platform::RemoteConfigBackend* Backend() {
    return Platform::Services::Installed() ? Platform::Services::Get().remoteConfig.get() : nullptr;
}

/// 64-bit to 32-bit, keeping the low bits.
int Truncate(long long v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(v)));
}

} // namespace

const std::string& AdSettings::IronSourceId() {
    return IronSourceIdSetting();
}
void AdSettings::SetIronSourceId(std::string key) {
    IronSourceIdSetting() = std::move(key);
}

const char* ToString(Config::State state) {
    switch (state) {
    case Config::State::None:
        return "None";
    case Config::State::Initializing:
        return "Initializing";
    case Config::State::Initialized:
        return "Initialized";
    case Config::State::Fetched:
        return "Fetched";
    }
    return "Unknown";
}

Config::Config() : progress_(std::make_shared<Progress>()) {
    static bool resetRegistered = false;
    if (!resetRegistered) {
        resetRegistered = true;
        detail::SingletonResets().push_back([] { ControlType = 1; });
    }
}

Config::~Config() = default;

Config::State Config::CurrentState() const {
    return progress_->state.load();
}

void Config::Init() {
    State expected = State::None;
    if (!progress_->state.compare_exchange_strong(expected, State::Initializing)) return;
    Log::Info("Config initialised");

    // Property values as they are now, that is, the initial values.
    const Platform::RemoteConfigBackend::Defaults defaults{
        {KEY_IRONSOURCE_ID, AdSettings::IronSourceId()},
        {KEY_INTERSTITIAL_CAPPING_TIME, static_cast<double>(interstitialCappingTime)},
        {KEY_INTERSTITIAL_REWARD_CAPPING_TIME, static_cast<double>(interstitialRewardedVideoCappingTime)},
        {KEY_FIRST_INTERSTITIAL_CAPPING_TIME, static_cast<double>(firstInterstitialCappingTime)},
        {KEY_INTERSTITIAL_AS_REWARDED_VIDEO, interstitialAsRewadedVideo},
        {KEY_GAMES_FOR_INTERSTITIAL, static_cast<long long>(gamesForInterstitial)},
        {KEY_GAMES_FOR_RATING, static_cast<long long>(gamesForRating)},
        {KEY_DEFAULT_MUSIC, false},
        {KEY_NEW_LEVEL_DESIGN, newLevelDesign},
        {KEY_REWARD_MULTIPLIER, static_cast<long long>(rewardMultiplier)},
        {KEY_DEFAULT_CONTROL_METHOD, 2LL},
    };

    if (Platform::RemoteConfigBackend* backend = Backend()) {
        try {
            // Both completions run on the service's callback thread: they only move the state,
            // arm the reload and start the next request.
            backend->SetDefaultsAsync(defaults, [progress = progress_, backend](const Platform::TaskResult&) {
                progress->state = State::Initialized;
                progress->reloadArmed = true;
                try {
                    backend->FetchAndActivateAsync([progress](const Platform::TaskResult&, bool) {
                        progress->state = State::Fetched;
                        progress->reloadArmed = true;
                    });
                } catch (const std::exception& e) {
                    Log::Error(Str("Remote configuration fetch could not start: ", e.what()));
                }
            });
        } catch (const std::exception& e) {
            Log::Error(Str("Remote configuration defaults could not be registered: ", e.what()));
        }
    } else {
        Log::Error("No remote-configuration service installed; the built-in defaults stay in force");
    }
    LoadConfigs();
}

void Config::OnUpdate() {
    if (!progress_->reloadArmed.load()) return;
    const State s = progress_->state.load();
    if (s == State::Initialized || s == State::Fetched) LoadConfigs();
}

void Config::LoadConfigs() {
    progress_->reloadArmed = false;
    ++loads_;
    if (Platform::RemoteConfigBackend* backend = Backend()) {
        try {
            auto get = [backend](const char* key) { return backend->GetValue(key); };
            ironSourceId = get(KEY_IRONSOURCE_ID).StringValue();
            interstitialCappingTime = static_cast<float>(get(KEY_INTERSTITIAL_CAPPING_TIME).DoubleValue());
            interstitialRewardedVideoCappingTime =
                static_cast<float>(get(KEY_INTERSTITIAL_REWARD_CAPPING_TIME).DoubleValue());
            firstInterstitialCappingTime =
                static_cast<float>(get(KEY_FIRST_INTERSTITIAL_CAPPING_TIME).DoubleValue());
            interstitialAsRewadedVideo = get(KEY_INTERSTITIAL_AS_REWARDED_VIDEO).BooleanValue();
            gamesForInterstitial = Truncate(get(KEY_GAMES_FOR_INTERSTITIAL).LongValue());
            gamesForRating = Truncate(get(KEY_GAMES_FOR_RATING).LongValue());
            newLevelDesign = get(KEY_NEW_LEVEL_DESIGN).BooleanValue();
            rewardMultiplier = Truncate(get(KEY_REWARD_MULTIPLIER).LongValue());
        } catch (const std::exception& e) {
            Log::Error(Str("Remote configuration could not be read: ", e.what()));
        }
    }
    Log::Info(Str("Remote configuration read (", ToString(CurrentState()), ")"));
    if (Ads* ads = Ads::Instance()) ads->Init();
}

} // namespace Vorn
