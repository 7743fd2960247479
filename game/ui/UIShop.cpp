// The shop screen: opening, page dots, slides, the random unlock, coins for a video and closing.
#include "game/ui/UIShop.h"

#include "engine/core/Log.h"
#include "engine/core/RunSeed.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/persistence/Profile.h"
#include "game/scenes/SceneManager.h"
#include "game/services/Ads.h"
#include "game/services/Analytics.h"
#include "game/ui/ShopItemView.h"
#include "game/ui/ShopManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vorn {

using Engine::Log;
using Engine::Str;

void UIShop::DeclareType(Engine::TypeBuilder<UIShop>& t) {
    DeclareSceneFields(t);
    t.Field("characterItems", &UIShop::characterItems)
        .Field("animation", &UIShop::animation)
        .Field("priceText", &UIShop::priceText)
        .Field("unlockRandomButton", &UIShop::unlockRandomButton)
        .Field("scroll", &UIShop::scroll)
        .Field("dots", &UIShop::dots)
        .Field("reloadOnClose", &UIShop::reloadOnClose)
        .Field("seed", &UIShop::seed)
        .Method("UnlockRandom", &UIShop::UnlockRandom)
        .Method("WatchAd", &UIShop::WatchAd)
        .Method("Close", &UIShop::Close);
}

void UIShop::OnCreate() {
    // The draw of the random unlock comes from the run's seed unless the layout fixes one.
    rng_.seed(seed != 0 ? static_cast<uint32_t>(seed) : Engine::RunSeed::Derive("Shop"));
}

void UIShop::Init(const std::any& data) {
    const bool* reload = std::any_cast<bool>(&data);
    reloadOnClose = reload && *reload;
    const Profile* profile = Profile::Instance();
    if (priceText) priceText->SetText(std::to_string(profile ? profile->CharacterPrice() : 0));
    const ShopManager* shop = ShopManager::Instance();
    SetUnlockEnabled(shop && shop->CanUnlock());
}

void UIShop::OnEnable() {
    const ShopManager* shop = ShopManager::Instance();
    if (shop) {
        const auto& skins = shop->CharacterSkins();
        const size_t n = std::min(characterItems.size(), skins.size());
        for (size_t k = 0; k < n; ++k)
            if (ShopItemView* item = characterItems[k].Get()) item->Set(skins[k]);
    } else {
        Log::Warning("UIShop: no shop catalogue; the slots stay as they are");
    }
    if (Engine::ScrollView* view = scroll.Get()) {
        Engine::Handle<UIShop> self(this);
        scrollListener_ = view->onValueChanged.AddListener([self](Engine::Vec2 p) {
            if (UIShop* s = self.Get()) s->OnScroll(p);
        });
    }
}

void UIShop::OnDisable() {
    if (Engine::ScrollView* view = scroll.Get(); view && scrollListener_)
        view->onValueChanged.RemoveListener(scrollListener_);
    scrollListener_ = 0;
}

void UIShop::OnScroll(Engine::Vec2 position) {
    if (dots.empty()) return;
    const int count = static_cast<int>(dots.size());
    const int page = std::clamp(static_cast<int>(std::floor(position.x / (1.0f / static_cast<float>(count)))),
                                0, count - 1);
    if (page == _page) return;
    _page = page;
    for (int i = 0; i < count; ++i)
        if (Engine::Image* dot = dots[static_cast<size_t>(i)].Get())
            dot->color = i == page ? Engine::Color::White() : DOT_OFF;
}

void UIShop::SetUnlockEnabled(bool enabled) {
    if (Engine::Button* b = unlockRandomButton.Get()) b->SetInteractable(enabled);
}

// --- unlocking -------------------------------------------------------------------------------

void UIShop::UnlockRandom() {
    Profile* profile = Profile::Instance();
    if (!profile || profile->CoinAmount() < profile->CharacterPrice()) return;
    const ShopManager* shop = ShopManager::Instance();
    if (!shop) return;
    // Only skins with a slot can be shown, and so bought.
    const auto& skins = shop->CharacterSkins();
    const size_t shown = std::min(characterItems.size(), skins.size());
    std::vector<size_t> locked;
    for (size_t k = 0; k < shown; ++k)
        if (!profile->CharacterSkinOwned(skins[k].id) && characterItems[k]) locked.push_back(k);
    if (locked.empty()) return;
    if (locked.size() == 1) {
        characterItems[locked[0]]->Buy();
        return;
    }

    const size_t chosen = locked[std::uniform_int_distribution<size_t>(0, locked.size() - 1)(rng_)];
    ShopItemView* item = characterItems[chosen].Get();
    const auto* rect = item->GetNode()->GetComponent<Engine::RectTransform>();
    const float page = rect ? std::floor(rect->anchoredPosition.x / PAGE_WIDTH) : 0.0f;
    SetUnlockEnabled(false);
    Engine::Handle<ShopItemView> target(item);
    auto buy = [target] {
        Engine::Tweens::DelayedCall(
            BUY_WAIT,
            [target] {
                if (ShopItemView* view = target.Get()) view->Buy();
            },
            true);
    };
    if (unlock_) unlock_->Kill(false);
    unlock_ =
        scroll ? Engine::UiTweens::NormalizedPosition(scroll.Get(), {page, 0}, SCROLL_DURATION) : nullptr;
    if (unlock_)
        unlock_->OnComplete(buy);
    else
        buy();
}

void UIShop::WatchAd() {
    if (Analytics* a = Analytics::Instance()) a->LogEvent("reward_shop_click");
    Ads* ads = Ads::Instance();
    if (!ads) return;
    Engine::Handle<UIShop> self(this);
    ads->ShowRewardedVideo(VIDEO_PLACE, [self](RewardedVideoState result) {
        if (result != RewardedVideoState::Watched) return;
        if (Profile* profile = Profile::Instance())
            profile->SetCoinAmount(profile->CoinAmount() + VIDEO_COINS);
        const ShopManager* shop = ShopManager::Instance();
        if (UIShop* s = self.Get(); s && shop && shop->CanUnlock()) s->SetUnlockEnabled(true);
    });
}

void UIShop::Close() {
    SceneManager* scenes = SceneManager::Instance();
    if (!scenes) return;
    scenes->CloseScene(SceneID::Shop);
    if (!reloadOnClose) return;
    scenes->ShowLoading(false, 1, [] {
        if (SceneManager* m = SceneManager::Instance()) m->ReloadScene(SceneID::Gameplay);
    });
}

// --- transitions -----------------------------------------------------------------------------

void UIShop::AnimateIn() {
    Slide(PAGE_WIDTH, 0, true);
}
void UIShop::AnimateOut() {
    Slide(0, PAGE_WIDTH, false);
}

void UIShop::Slide(float from, float to, bool in) {
    if (slide_) slide_->Kill(false);
    slide_.reset();
    Engine::Handle<UIShop> self(this);
    auto report = [self, in] {
        if (UIShop* s = self.Get()) s->ReportAnimated(in);
    };
    Engine::RectTransform* panel = animation.Get();
    if (!panel) {
        Log::Warning(
            "UIShop: no animation panel set in the layout; the shop shows and hides without a slide");
        report();
        return;
    }
    panel->anchoredPosition = {from, 0};
    slide_ = Engine::UiTweens::AnchorPos(panel, {to, 0}, SLIDE_DURATION);
    if (!slide_) {
        panel->anchoredPosition = {to, 0};
        report();
        return;
    }
    slide_->SetEase(Engine::Ease::InCubic);
    slide_->OnComplete(report);
}

} // namespace Vorn
