// The home screen's handlers, its shown hook, the tap that starts play and its fades.
#include "game/ui/UIHome.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/device/Utils.h"
#include "game/gameplay/Gameplay.h"
#include "game/persistence/Profile.h"
#include "game/persistence/Statistics.h"
#include "game/scenes/SceneManager.h"
#include "game/services/Ads.h"
#include "game/services/Analytics.h"
#include "game/services/Config.h"
#include "game/ui/UIGlobal.h"
#include "game/ui/UIRate.h"

#include <string>

namespace Vorn {

using Engine::Log;

namespace {
void LogEvent(const char* name) {
    if (Analytics* a = Analytics::Instance()) a->LogEvent(name);
}
SceneManager* Scenes() {
    return SceneManager::Instance();
}
} // namespace

void UIHome::DeclareType(Engine::TypeBuilder<UIHome>& t) {
    DeclareSceneFields(t);
    t.Field("canvasGroup", &UIHome::canvasGroup)
        .Field("levelText", &UIHome::levelText)
        .Field("bttSell", &UIHome::bttSell)
        .Field("bttPower", &UIHome::bttPower)
        .Field("bttCap", &UIHome::bttCap)
        .Field("active", &UIHome::active)
        .Method("Rate", &UIHome::Rate)
        .Method("Shop", &UIHome::Shop)
        .Method("Settings", &UIHome::Settings)
        .Method("OnButtonCapBonus", &UIHome::OnButtonCapBonus)
        .Method("OnButtonPowerBonus", &UIHome::OnButtonPowerBonus)
        .Method("OnButtonSellBonus", &UIHome::OnButtonSellBonus);
}

void UIHome::OnEnable() {
    active = true;
    const Profile* profile = Profile::Instance();
    if (levelText) levelText->SetText("LEVEL " + std::to_string(profile ? profile->Level() : 1));
    UIGlobal::ShowCoinInfo();

    OfferBonusesForThisLevel();

    Statistics* stats = Statistics::Instance();
    const Config* config = Config::Instance();
    if (stats && config && stats->PlayCount() == config->GamesForRating() && !stats->RatingRequestShown()) {
        // The prompt counts as shown once it has opened: an open that fails leaves it unshown.
        UIRate::OpenedNotice notice{[] {
            Statistics* s = Statistics::Instance();
            if (!s || s->RatingRequestShown()) return;
            LogEvent("rate_show_dialog");
            s->SetRatingRequestShown(true);
        }};
        if (SceneManager* m = Scenes()) m->OpenPopup(SceneID::Rate, notice);
    }
}

void UIHome::OfferBonusesForThisLevel() {
    // A bonus lasts one level, and this screen outlives the level: a new level offers all three
    // again.
    Gameplay* level = Gameplay::Instance();
    if (level == bonusLevel_.Get()) return;
    bonusLevel_ = level;
    for (auto* button : {&bttSell, &bttPower, &bttCap})
        if (*button) (*button)->SetActive(true);
}

void UIHome::OnUpdate() {
    if (!active || !Utils::NonUITapped()) return;
    active = false;
    if (SceneManager* m = Scenes()) m->CloseScene(SceneID::Home);
    if (Gameplay* g = Gameplay::Instance())
        g->Play();
    else
        Log::Warning("UIHome: tap to play with no gameplay screen loaded; nothing to start");
}

void UIHome::Rate() {
    LogEvent("button_click_rate");
    if (SceneManager* m = Scenes()) m->OpenPopup(SceneID::Rate);
}

void UIHome::Shop() {
    if (SceneManager* m = Scenes()) m->OpenScene(SceneID::Shop, {}, SceneOpenType::Additive);
}

void UIHome::Settings() {
    if (SceneManager* m = Scenes()) m->OpenPopup(SceneID::Settings);
}

void UIHome::OnButtonCapBonus() {
    RequestBonus(Bonus::Capacity);
}
void UIHome::OnButtonPowerBonus() {
    RequestBonus(Bonus::Power);
}
void UIHome::OnButtonSellBonus() {
    RequestBonus(Bonus::Sell);
}

void UIHome::RequestBonus(Bonus bonus) {
    // All three buttons share one event name and one place string.
    LogEvent(BONUS_PLACE);
    Ads* ads = Ads::Instance();
    if (!ads) return;
    // The answer may come after this screen is gone (the player left it meanwhile).
    Engine::Handle<UIHome> self(this);
    ads->ShowRewardedVideo(BONUS_PLACE, [self, bonus](RewardedVideoState result) {
        if (result != RewardedVideoState::Watched) return;
        Gameplay* g = Gameplay::Instance();
        if (!g) {
            // Nothing was granted, so the button stays on offer.
            Log::Warning("UIHome: bonus video watched with no gameplay screen loaded; no bonus to grant");
            return;
        }
        Engine::Handle<Engine::Node> button;
        switch (bonus) {
        case Bonus::Capacity:
            g->BonusCapacity();
            if (self) button = self->bttCap;
            break;
        case Bonus::Power:
            g->BonusPower();
            if (self) button = self->bttPower;
            break;
        case Bonus::Sell:
            g->BonusSell();
            if (self) button = self->bttSell;
            break;
        }
        if (button) button->SetActive(false);
    });
}

void UIHome::OnBackButtonPressed() {
    if (SceneManager* m = Scenes()) m->OpenPopup(SceneID::Exit);
}

void UIHome::AnimateIn() {
    if (canvasGroup) canvasGroup->SetAlpha(0);
    Fade(1, FADE_IN_DURATION, true);
}

void UIHome::AnimateOut() {
    Fade(0, FADE_OUT_DURATION, false);
}

void UIHome::Fade(float to, float duration, bool in) {
    if (fade_) fade_->Kill(false);
    fade_.reset();
    Engine::Handle<UIHome> self(this);
    auto report = [self, in] {
        if (UIHome* home = self.Get()) home->ReportAnimated(in);
    };
    if (!canvasGroup) {
        // Without a group there is nothing to fade; the manager must still hear the end.
        Log::Warning("UIHome: no canvasGroup set in the layout; the screen shows and hides without a fade");
        report();
        return;
    }
    fade_ = Engine::UiTweens::Fade(canvasGroup.Get(), to, duration);
    if (fade_)
        fade_->OnComplete(report);
    else
        report();
}

} // namespace Vorn
