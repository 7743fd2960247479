// The init, win and lose states of the gameplay screen.
#include "game/ui/GameFlowStates.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/device/Utils.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/SessionStats.h"
#include "game/persistence/Preference.h"
#include "game/persistence/Profile.h"
#include "game/persistence/Statistics.h"
#include "game/presentation/SoundManager.h"
#include "game/scenes/SceneManager.h"
#include "game/services/Ads.h"
#include "game/services/Analytics.h"

namespace Vorn {

namespace {

int ProfileLevel() {
    Profile* profile = Profile::Instance();
    return profile ? profile->Level() : 0;
}

void LogLevelEvent(const char* what) {
    if (Analytics* analytics = Analytics::Instance())
        analytics->LogEvent(Engine::Str("level_", ProfileLevel(), "_", what));
}

void CountPlay() {
    if (Statistics* stats = Statistics::Instance())
        stats->SetPlayCount(Engine::SaturatingAdd(stats->PlayCount(), 1));
}

void VibrateIfOn() {
    Preference* options = Preference::Instance();
    if (options && options->VibrationOn())
        if (Utils* utils = Utils::Instance()) utils->VibrateHeavy();
}

void ShowInterstitial() {
    if (Ads* ads = Ads::Instance()) ads->ShowInterstitial([] {});
}

} // namespace

void ReloadGameplayBehindCover() {
    SceneManager* scenes = SceneManager::Instance();
    if (scenes == nullptr) return;
    scenes->ShowLoading(false, 1, [] {
        if (SceneManager* s = SceneManager::Instance()) s->ReloadScene(SceneID::Gameplay);
    });
}

void InitState::Enter() {
    if (SceneManager* scenes = SceneManager::Instance()) {
        scenes->HideSplash();
        scenes->HideLoading();
        scenes->OpenScene(SceneID::GlobalUI, {}, SceneOpenType::Additive);
        scenes->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
    }
    if (Gameplay* gameplay = Gameplay::Instance())
        gameplay->Init();
    else
        Engine::Log::Error("InitState: no gameplay controller to set the level up");
    LogLevelEvent("start");
    // Nothing to collect in C++: what the last level held went with its nodes. Its cached assets
    // that nothing uses any more are dropped here.
    if (Engine::AssetStore* store = Engine::AssetStore::Current()) store->ReleaseUnused();
}

void WinState::Enter() {
    LogLevelEvent("complete");
    SessionStats::Count(&SessionStats::levelsWon);
    if (Profile* profile = Profile::Instance()) {
        profile->SetLevel(Engine::SaturatingAdd(profile->Level(), 1));
        profile->Flush(); // the level reached is on disk before the next one loads
    }
    CountPlay();
    ShowInterstitial();
    ReloadGameplayBehindCover();
    VibrateIfOn();
}

void LoseState::Enter() {
    LogLevelEvent("failed");
    SessionStats::Count(&SessionStats::levelsLost);
    if (Profile* profile = Profile::Instance()) profile->Flush();
    CountPlay();
    VibrateIfOn();
    auto reload = Engine::Tweens::DelayedCall(
        RELOAD_DELAY,
        [] {
            ShowInterstitial();
            ReloadGameplayBehindCover();
        },
        true);
    // A screen reloaded meanwhile (a restart) takes the pending reload with it.
    if (Gameplay* gameplay = Gameplay::Instance()) reload->SetTarget(gameplay);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX("game_over");
}

} // namespace Vorn
