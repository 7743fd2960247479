// The global HUD: the process-wide show and hide requests, the coin panel's slides and the coin
// counter that follows the profile.
#include "game/ui/UIGlobal.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/core/Singleton.h"
#include "game/persistence/Profile.h"
#include "game/scenes/SceneManager.h"

#include <string>

namespace Vorn {

using Engine::Log;

void UIGlobal::DeclareType(Engine::TypeBuilder<UIGlobal>& t) {
    DeclareSceneFields(t);
    t.Field("coinText", &UIGlobal::coinText)
        .Field("coinTextShadow", &UIGlobal::coinTextShadow)
        .Field("coinTransform", &UIGlobal::coinTransform);
}

void UIGlobal::RegisterRunReset() {
    // The flags live for the process like the services do; a test that starts a fresh run
    // starts them afresh too.
    static bool registered = false;
    if (registered) return;
    registered = true;
    detail::SingletonResets().push_back([] {
        initialized = false;
        showCoinInfo = true;
        instance.Reset();
    });
}

// --- process-wide requests ------------------------------------------------------------------

void UIGlobal::Show() {
    CheckInit();
    showCoinInfo = true;
}
void UIGlobal::ShowCoinInfo() {
    Show();
}

void UIGlobal::Hide() {
    CheckInit();
    showCoinInfo = false;
}
void UIGlobal::HideCoinInfo() {
    Hide();
}

void UIGlobal::CheckInit() {
    RegisterRunReset();
    if (initialized) return;
    initialized = true;
    if (SceneManager* m = SceneManager::Instance())
        m->OpenScene(SceneID::GlobalUI, {}, SceneOpenType::Additive);
    else
        Log::Warning("UIGlobal: no scene manager; the HUD cannot be opened");
}

// --- life ------------------------------------------------------------------------------------

void UIGlobal::OnCreate() {
    RegisterRunReset();
    initialized = true;
    instance = this;
    if (!coinTransform)
        Log::Warning("UIGlobal: no coinTransform set in the layout; the coin panel does not slide");
    // Opened through the manager, the panel starts out of sight; adopted at start-up (no manager
    // yet) it slides from where the layout put it.
    if (SceneManager::Initialized() && coinTransform) coinTransform->anchoredPosition = HIDDEN_POSITION;
    SlideIn();
}

void UIGlobal::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

void UIGlobal::OnEnable() {
    if (EventManager* events = EventManager::Instance()) {
        events->Subscribe(EventType::CoinAmountChanged, EventHandler::Of(this, &UIGlobal::RefreshCoins));
        events->Subscribe(EventType::ProfileReloaded, EventHandler::Of(this, &UIGlobal::RefreshCoins));
    }
    RefreshCoins();
}

void UIGlobal::OnDisable() {
    if (EventManager::ShuttingDown()) return;
    if (EventManager* events = EventManager::Instance()) {
        events->Unsubscribe(EventType::CoinAmountChanged, EventHandler::Of(this, &UIGlobal::RefreshCoins));
        events->Unsubscribe(EventType::ProfileReloaded, EventHandler::Of(this, &UIGlobal::RefreshCoins));
    }
}

void UIGlobal::OnUpdate() {
    // A request made during a slide waits for the slide to end.
    if (animatingCoinInfo) return;
    if (coinInfoVisible == showCoinInfo) return;
    if (showCoinInfo)
        SlideIn();
    else
        SlideOut();
}

// --- coin panel ------------------------------------------------------------------------------

void UIGlobal::SlideIn() {
    coinInfoVisible = true;
    Slide(SHOWN_POSITION);
}

void UIGlobal::SlideOut() {
    coinInfoVisible = false;
    Slide(HIDDEN_POSITION);
}

void UIGlobal::Slide(Engine::Vec2 to) {
    if (slide_) slide_->Kill(false);
    slide_.reset();
    if (!coinTransform) {
        animatingCoinInfo = false;
        return;
    }
    animatingCoinInfo = true;
    slide_ = Engine::UiTweens::AnchorPos(coinTransform.Get(), to, SLIDE_DURATION);
    if (!slide_) {
        coinTransform->anchoredPosition = to;
        animatingCoinInfo = false;
        return;
    }
    Engine::Handle<UIGlobal> self(this);
    slide_->OnComplete([self] {
        if (self) self->animatingCoinInfo = false;
    });
}

void UIGlobal::RefreshCoins(const EventData&) {
    const Profile* profile = Profile::Instance();
    std::string amount = std::to_string(profile ? profile->CoinAmount() : 0);
    if (coinText) coinText->SetText(amount);
    if (coinTextShadow) coinTextShadow->SetText(std::move(amount));
}

// --- transitions -----------------------------------------------------------------------------

void UIGlobal::AnimateIn() {
    Report(true);
}
void UIGlobal::AnimateOut() {
    Report(false);
}

void UIGlobal::Report(bool in) {
    if (wait_) wait_->Kill(false);
    Engine::Handle<UIGlobal> self(this);
    wait_ = Engine::Tweens::DelayedCall(TRANSITION_WAIT, [self, in] {
        if (UIGlobal* hud = self.Get()) hud->ReportAnimated(in);
    });
    if (wait_)
        wait_->SetTarget(this);
    else
        ReportAnimated(in);
}

} // namespace Vorn
