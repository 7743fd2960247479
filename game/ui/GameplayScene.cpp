// The gameplay screen's buttons.
#include "game/ui/GameplayScene.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/gameplay/Gameplay.h"
#include "game/persistence/Profile.h"
#include "game/scenes/SceneManager.h"
#include "game/services/Ads.h"
#include "game/services/Analytics.h"

#include <algorithm>

namespace Vorn {

namespace {
void ReloadGameplay() {
    if (SceneManager* scenes = SceneManager::Instance()) scenes->ReloadScene(SceneID::Gameplay);
}
} // namespace

void GameplayScene::DeclareType(Engine::TypeBuilder<GameplayScene>& t) {
    DeclareSceneFields(t);
    t.Field("gameplay", &GameplayScene::gameplay);
    t.Method("Restart", &GameplayScene::Restart)
        .Method("Skip", &GameplayScene::Skip)
        .Method("Next", &GameplayScene::Next)
        .Method("Prev", &GameplayScene::Prev)
        .Method("TakeScreenShot", &GameplayScene::TakeScreenShot);
}

void GameplayScene::Init(const std::any&) {}
void GameplayScene::OnBackButtonPressed() {}
void GameplayScene::TakeScreenShot() {}

void GameplayScene::Restart(int i) {
    if (Profile* profile = Profile::Instance()) {
        const int level = Engine::SaturatingAdd(profile->Level(), i);
        if (level < 1)
            Engine::Log::Warning(
                Engine::Str("GameplayScene: there is no level ", level, "; level 1 is played"));
        profile->SetLevel(std::max(1, level));
    }
    if (Ads* ads = Ads::Instance()) ads->SetInterstitialAllowed(true);
    ReloadGameplay();
}

void GameplayScene::Skip() {
    Profile* profile = Profile::Instance();
    if (Analytics* analytics = Analytics::Instance())
        analytics->LogEvent(Engine::Str("level_", profile ? profile->Level() : 0, "_skip"));
    Ads* ads = Ads::Instance();
    if (ads == nullptr) return;
    Engine::Handle<GameplayScene> self(this);
    ads->ShowRewardedVideo("gameplay_skip", [self](RewardedVideoState result) {
        if (result != RewardedVideoState::Watched) return;
        // The player watched a video to skip this level: reloading the same one would be a video
        // for nothing.
        if (GameplayScene* screen = self.Get()) screen->Restart(1);
    });
}

void GameplayScene::Next() {
    ReloadGameplay();
}
void GameplayScene::Prev() {
    ReloadGameplay();
}

} // namespace Vorn
