// Ads: initialisation, the interstitial cycle with its capping rules, rewarded videos and the
// SDK's event handlers.
#include "game/services/Ads.h"

#include "engine/tween/Tween.h"
#include "game/persistence/Profile.h"
#include "game/persistence/Statistics.h"
#include "game/scenes/SceneManager.h"
#include "game/services/Analytics.h"
#include "game/services/Config.h"
#include "platform/ads/AdMediation.h"
#include "platform/ads/Reachability.h"
#include "platform/ads/Toasts.h"
#include "platform/core/Services.h"

#include <exception>

namespace Vorn {

using Engine::Log;
using Engine::Str;

namespace {

constexpr float LOADING_SHIELD_OPACITY = 0.7f;

Platform::Services* InstalledServices() {
    return Platform::Services::Installed() ? &Platform::Services::Get() : nullptr;
}

void LogEvent(const std::string& name) {
    if (Analytics* a = Analytics::Instance()) a->LogEvent(name);
}

void LogEvent(const std::string& name, const std::string& place) {
    if (Analytics* a = Analytics::Instance()) a->LogEvent(name, "place", place);
}

template <typename F> void Call(const F& fn) {
    if (fn) fn();
}

} // namespace

const char* ToString(Ads::State state) {
    switch (state) {
    case Ads::State::NotInitialized:
        return "NotInitialized";
    case Ads::State::Initializing:
        return "Initializing";
    case Ads::State::Initialized:
        return "Initialized";
    }
    return "Unknown";
}

const char* ToString(RewardedVideoState state) {
    switch (state) {
    case RewardedVideoState::Closed:
        return "Closed";
    case RewardedVideoState::NotReady:
        return "NotReady";
    case RewardedVideoState::Failed:
        return "Failed";
    case RewardedVideoState::Watched:
        return "Watched";
    }
    return "Unknown";
}

Platform::AdMediationSdk* Ads::Sdk() const {
    auto* s = InstalledServices();
    return s ? s->ads.get() : nullptr;
}

double Ads::Now() const {
    return Engine::Time::RealtimeSinceStartup();
}

int Ads::PlayCount() const {
    Statistics* stats = Statistics::Instance();
    return stats ? stats->PlayCount() : 0;
}

void Ads::Init() {
    if (state != State::NotInitialized) return;
    state = State::Initializing;
    nPlaysUntilLastAd = PlayCount();
    lastInterstitialShowTime = Now(); // the first capping time counts from start-up

    Platform::AdMediationSdk* sdk = Sdk();
    if (!sdk) {
        Log::Error("No ad-mediation SDK installed; ads stay off for this run");
        return;
    }
    Subscribe(*sdk);
    try {
        const std::string advertisingId = sdk->AdvertiserId();
        sdk->SetUserId(advertisingId);
        if (Analytics* a = Analytics::Instance()) a->SetUserId(advertisingId);
        const Config* config = Config::Instance();
        sdk->Init(config ? config->IronSourceId() : AdSettings::IronSourceId());
    } catch (const std::exception& e) {
        Log::Error(Str("Ad SDK could not be started: ", e.what()));
    }

    if (interstitialLoadDelayTime > 0) {
        Engine::Handle<Ads> self(this);
        auto wait = Engine::Tweens::DelayedCall(
            interstitialLoadDelayTime,
            [self] {
                if (Ads* ads = self.Get()) ads->LoadInterstitial(false);
            },
            true);
        if (wait) wait->SetTarget(this);
    } else {
        LoadInterstitial(false);
    }
    state = State::Initialized;
}

void Ads::Subscribe(Platform::AdMediationSdk& sdk) {
    // The SDK may outlive this component: every handler goes through a handle.
    Engine::Handle<Ads> self(this);
    auto on = [self](auto member) {
        return [self, member](auto&&... args) {
            if (Ads* ads = self.Get()) (ads->*member)(args...);
        };
    };
    auto& e = sdk.Events();
    e.rewardedVideoAdShowFailed.Subscribe(on(&Ads::OnRewardedVideoAdShowFailed));
    e.rewardedVideoAdOpened.Subscribe(on(&Ads::OnRewardedVideoAdOpened));
    e.rewardedVideoAdClosed.Subscribe(on(&Ads::OnRewardedVideoAdClosed));
    e.rewardedVideoAdStarted.Subscribe(on(&Ads::OnRewardedVideoAdStarted));
    e.rewardedVideoAdEnded.Subscribe(on(&Ads::OnRewardedVideoAdEnded));
    e.rewardedVideoAdRewarded.Subscribe(on(&Ads::OnRewardedVideoAdRewarded));
    e.rewardedVideoAdClicked.Subscribe(on(&Ads::OnRewardedVideoAdClicked));
    e.rewardedVideoAvailabilityChanged.Subscribe(on(&Ads::OnRewardedVideoAvailabilityChanged));
    e.interstitialAdReady.Subscribe(on(&Ads::OnInterstitialAdReady));
    e.interstitialAdLoadFailed.Subscribe(on(&Ads::OnInterstitialAdLoadFailed));
    e.interstitialAdOpened.Subscribe(on(&Ads::OnInterstitialAdOpened));
    e.interstitialAdClosed.Subscribe(on(&Ads::OnInterstitialAdClosed));
    e.interstitialAdShowSucceeded.Subscribe(on(&Ads::OnInterstitialAdShowSucceeded));
    e.interstitialAdShowFailed.Subscribe(on(&Ads::OnInterstitialAdShowFailed));
    e.interstitialAdClicked.Subscribe(on(&Ads::OnInterstitialAdClicked));
}

// ---- Interstitials ----------------------------------------------------------------------------

void Ads::LoadInterstitial(bool showImediately) {
    showingInterstitial = showImediately;
    interstitialState = InterstitialState::NotReady;
    nInterstitialAttempts = 0;
    requestingInterstitial = true;
    if (auto* sdk = Sdk()) sdk->LoadInterstitial();
}

void Ads::RetryInterstitial() {
    if (interstitialAsRewardedVideo) {
        // The stand-in for a rewarded video failed.
        RewardedVideoFailure();
        interstitialAsRewardedVideo = false;
        LogEvent("fs_as_rw_failed");
        return;
    }
    ++nInterstitialAttempts;
    if (nInterstitialAttempts < maxInterstitialAttempts) {
        if (auto* sdk = Sdk()) sdk->LoadInterstitial();
    } else {
        showingInterstitial = false;
        requestingInterstitial = false;
    }
}

bool Ads::CanShowInterstitial() const {
    const Profile* profile = Profile::Instance();
    if (!profile || profile->VIP()) return false;
    if (state != State::Initialized || showingInterstitial || requestingInterstitial) return false;
    const Config* config = Config::Instance();
    if (!config) return false;
    const double now = Now();
    if (rewardedVideoWatched &&
        now - lastRewardedVideoShowTime < config->InterstitialRewardedVideoCappingTime())
        return false;
    if (PlayCount() - nPlaysUntilLastAd >= config->GamesForInterstitial()) return true;
    const double capping =
        interstitialShown ? config->InterstitialCappingTime() : config->FirstInterstitialCappingTime();
    return now - lastInterstitialShowTime >= capping;
}

bool Ads::ShowInterstitial(std::function<void()> onFinished) {
    if (!CanShowInterstitial()) {
        Call(onFinished);
        return false;
    }
    LogEvent("ad_fs_requested");
    Platform::AdMediationSdk* sdk = Sdk();
    if (sdk && sdk->IsInterstitialReady()) {
        showingInterstitial = false;
        return ShowReadyInterstitial(std::move(onFinished));
    }
    switch (interstitialState) {
    case InterstitialState::Available:
        LogEvent("ad_fs_ready");
        break;
    case InterstitialState::LoadFailed:
        LogEvent("ad_fs_load_failed");
        break;
    case InterstitialState::NotReady:
        LogEvent("ad_fs_not_ready");
        break;
    }
    LoadInterstitial(false);
    Call(onFinished);
    return false;
}

bool Ads::ShowReadyInterstitial(std::function<void()> callback) {
    if (!interstitialAllowed) {
        Call(callback);
        return false;
    }
    onIntersitialRequestProcessed = callback;
    showingInterstitial = false;
    try {
        if (auto* sdk = Sdk()) {
            sdk->ShowInterstitial();
            return true;
        }
    } catch (const std::exception& e) {
        Log::Warning(Str("Interstitial could not be shown: ", e.what()));
    }
    Call(callback);
    return false;
}

void Ads::OnInterstitialAdReady() {
    requestingInterstitial = false;
    interstitialState = InterstitialState::Available;
    if (showingInterstitial) ShowReadyInterstitial(onIntersitialRequestProcessed);
}

void Ads::OnInterstitialAdLoadFailed(const Platform::AdError& error) {
    Log::Info("Interstitial load failed: " + error.ToString());
    interstitialState = InterstitialState::LoadFailed;
    RetryInterstitial();
}

void Ads::OnInterstitialAdShowSucceeded() {
    if (interstitialAsRewardedVideo) {
        LogEvent("fs_as_rw_shown", rewardedVideoTriggerPlace);
        return;
    }
    nPlaysUntilLastAd = PlayCount();
    LogEvent("ad_fs_shown");
    lastInterstitialShowTime = Now();
    interstitialShown = true;
    Call(onIntersitialRequestProcessed); // when the ad is up, not when it closes; kept afterwards
}

void Ads::OnInterstitialAdShowFailed(const Platform::AdError& error) {
    Log::Info("Interstitial failed to show: " + error.ToString());
    LogEvent("ad_fs_show_failed");
    RetryInterstitial();
    Call(onIntersitialRequestProcessed);
}

void Ads::OnInterstitialAdClosed() {
    if (interstitialAsRewardedVideo) {
        lastRewardedVideoShowTime = Now();
        rewardedVideoWatched = true;
        rewardedVideoState = RewardedVideoState::Watched;
        OnRewardedVideoAdClosed();
        interstitialAsRewardedVideo = false;
    }
    LoadInterstitial(false);
}

void Ads::OnInterstitialAdClicked() {
    if (!interstitialAsRewardedVideo) LogEvent("ad_fs_clicked");
}

// ---- Rewarded videos --------------------------------------------------------------------------

bool Ads::RewardedVideoReady() const {
    Platform::AdMediationSdk* sdk = Sdk();
    return state == State::Initialized && sdk && sdk->IsRewardedVideoAvailable();
}

void Ads::ShowRewardedVideo(const std::string& place, RewardedVideoCallback callback) {
    rewardedVideoTriggerPlace = place;
    LogEvent("ad_rw_clicked", place);
    if (rewardedVideoCallback) {
        // One request at a time; the pending one is left as it is.
        if (callback) callback(RewardedVideoState::Closed);
        return;
    }
    Platform::AdMediationSdk* sdk = Sdk();
    const Config* config = Config::Instance();
    const bool substitute = config && config->InterstitialAsRewadedVideo();
    const bool canServe =
        RewardedVideoReady() || (substitute && state == State::Initialized && !showingInterstitial &&
                                 !requestingInterstitial && sdk && sdk->IsInterstitialReady());
    if (!canServe) {
        LogEvent("ad_rw_not_available");
        if (callback) callback(RewardedVideoState::NotReady);
        ShowAvailabilityToast();
        return;
    }
    rewardedVideoCallback = std::move(callback);
    rewardedVideoState = RewardedVideoState::Closed;
    if (SceneManager* scenes = SceneManager::Instance()) scenes->ShowLoading(true, LOADING_SHIELD_OPACITY);
    try {
        if (sdk->IsRewardedVideoAvailable()) {
            sdk->ShowRewardedVideo();
        } else if (substitute) {
            onIntersitialRequestProcessed = nullptr;
            interstitialAsRewardedVideo = true;
            sdk->ShowInterstitial();
        } else {
            // The video went away between the two checks and nothing may stand in for it: fail
            // the request now rather than leave it pending behind the shield.
            Log::Info("Rewarded video no longer available when asked to show");
            RewardedVideoFailure();
        }
    } catch (const std::exception& e) {
        Log::Warning(Str("Rewarded video could not be shown: ", e.what()));
        interstitialAsRewardedVideo = false;
        RewardedVideoFailure();
    }
}

void Ads::OnRewardedVideoAdOpened() {
    LogEvent("ad_rw_shown", rewardedVideoTriggerPlace);
    HideLoading();
}

void Ads::OnRewardedVideoAdEnded() {
    rewardedVideoState = RewardedVideoState::Watched;
}

void Ads::OnRewardedVideoAdRewarded(const Platform::AdPlacement&) {
    rewardedVideoState = RewardedVideoState::Watched;
}

void Ads::OnRewardedVideoAdClosed() {
    if (rewardedVideoState == RewardedVideoState::Watched) {
        lastRewardedVideoShowTime = Now();
        rewardedVideoWatched = true;
        LogEvent(interstitialAsRewardedVideo ? "fs_as_rw_watched" : "ad_rw_watched",
                 rewardedVideoTriggerPlace);
    }
    HideLoading();
    AnswerRewardedVideo(rewardedVideoState);
}

void Ads::OnRewardedVideoAdShowFailed(const Platform::AdError& error) {
    Log::Info("Rewarded video failed to show: " + error.ToString());
    LogEvent("ad_rw_show_failed");
    RewardedVideoFailure();
    Toast(TOAST_VIDEO_FAILED);
}

void Ads::RewardedVideoFailure() {
    ShowAvailabilityToast();
    HideLoading();
    AnswerRewardedVideo(RewardedVideoState::Failed);
    Toast(TOAST_VIDEO_FAILED);
}

void Ads::AnswerRewardedVideo(RewardedVideoState result) {
    // Cleared before the call, so a callback that asks for another video is not refused.
    RewardedVideoCallback callback = std::move(rewardedVideoCallback);
    rewardedVideoCallback = nullptr;
    if (callback) callback(result);
}

void Ads::ShowAvailabilityToast() {
    auto* s = InstalledServices();
    const bool online = !(s && s->reachability) || s->reachability->Reachable();
    Toast(online ? TOAST_NO_VIDEO : TOAST_NO_INTERNET);
}

void Ads::Toast(const std::string& message) {
    auto* s = InstalledServices();
    if (s && s->toasts)
        s->toasts->Show(message);
    else
        Log::Info("Toast (no toast service): " + message);
}

void Ads::HideLoading() {
    if (SceneManager* scenes = SceneManager::Instance()) scenes->HideLoading();
}

void Ads::OnApplicationPause(bool paused) {
    if (auto* sdk = Sdk()) sdk->OnApplicationPause(paused);
}

} // namespace Vorn
