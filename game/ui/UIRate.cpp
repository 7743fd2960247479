// The rating prompt.
#include "game/ui/UIRate.h"

#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "game/scenes/PopupAnimation.h"
#include "game/services/Analytics.h"
#include "game/ui/PopupClose.h"
#include "platform/core/Services.h"
#include "platform/device/LinkSettings.h"

#include <string>

namespace Vorn {

void UIRate::DeclareType(Engine::TypeBuilder<UIRate>& t) {
    DeclarePopupFields(t);
    t.Field("thankButton", &UIRate::thankButton)
        .Field("buttons", &UIRate::buttons)
        .Method("Rate", &UIRate::Rate)
        .Method("Close", &UIRate::Close);
}

void UIRate::Init(const std::any& data) {
    if (const auto* notice = std::any_cast<OpenedNotice>(&data); notice && notice->opened) notice->opened();
}

void UIRate::OnEnable() {
    rated_ = false;
    closing_ = false;
    ShowRatingControls(true);
}

void UIRate::OnDisable() {
    // Closed (or covered) before its own close: that close must not hit another popup.
    if (close_) close_->Kill(false);
    close_.reset();
}

void UIRate::ShowRatingControls(bool shown) {
    if (thankButton) thankButton->GetNode()->SetActive(!shown);
    for (const auto& b : buttons)
        if (b) b->SetActive(shown);
}

void UIRate::Rate(int count) {
    // One rating per opening: a second star pressed in the same moment counts for nothing.
    if (rated_) return;
    rated_ = true;
    if (Analytics* a = Analytics::Instance()) a->LogEvent("rate_select_" + std::to_string(count));
    if (count > STORE_RATING) {
        auto& device = *Platform::Services::Get().device;
        device.OpenURL(device.Links().StorePage());
    }
    ShowRatingControls(false);
    Engine::Handle<UIRate> self(this);
    close_ = Engine::Tweens::DelayedCall(CLOSE_DELAY, [self] {
        if (UIRate* rate = self.Get()) {
            rate->close_.reset();
            rate->Close();
        }
    });
    if (close_) close_->SetTarget(this);
}

void UIRate::Close() {
    ClosePopupOnce(closing_);
}

} // namespace Vorn
