// The settings popup's switches, social link and VIP rule.
#include "game/ui/UISettings.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/Preference.h"
#include "game/persistence/Profile.h"
#include "game/scenes/PopupAnimation.h"
#include "game/services/Analytics.h"
#include "game/ui/PopupClose.h"
#include "platform/ads/Toasts.h"
#include "platform/core/Services.h"
#include "platform/device/LinkSettings.h"

namespace Vorn {

using Engine::Log;

void UISettings::DeclareType(Engine::TypeBuilder<UISettings>& t) {
    DeclarePopupFields(t);
    t.Field("sfxToggle", &UISettings::sfxToggle)
        .Field("vibrateToggle", &UISettings::vibrateToggle)
        .Field("antiAliasToggle", &UISettings::antiAliasToggle)
        .Field("noAdsButton", &UISettings::noAdsButton)
        .Field("fbButton", &UISettings::fbButton)
        .Field("vibrateCheck", &UISettings::vibrateCheck)
        .Field("sfxCheck", &UISettings::sfxCheck)
        .Method("ToggleSfx", &UISettings::ToggleSfx)
        .Method("ToogleVibration", &UISettings::ToogleVibration)
        .Method("ToggleAntiAlias", &UISettings::ToggleAntiAlias)
        .Method("FB", &UISettings::FB)
        .Method("NoAds", &UISettings::NoAds)
        .Method("Close", &UISettings::Close);
}

void UISettings::OnEnable() {
    closing_ = false;
    if (EventManager* events = EventManager::Instance())
        events->Subscribe(EventType::VipChanged, EventHandler::Of(this, &UISettings::OnVipChanged));
    if (const Preference* p = Preference::Instance()) {
        if (sfxToggle) sfxToggle->Set(p->SfxOn());
        if (vibrateToggle) vibrateToggle->Set(p->VibrationOn());
        if (antiAliasToggle) antiAliasToggle->Set(p->AntiAliasOn());
    }
}

void UISettings::OnDisable() {
    if (EventManager::ShuttingDown()) return;
    if (EventManager* events = EventManager::Instance())
        events->Unsubscribe(EventType::VipChanged, EventHandler::Of(this, &UISettings::OnVipChanged));
}

void UISettings::OnVipChanged(const EventData&) {
    const Profile* profile = Profile::Instance();
    const bool vip = profile && profile->VIP();
    if (noAdsButton) noAdsButton->GetNode()->SetActive(!vip);
    if (fbButton) fbButton->GetNode()->SetActive(vip);
}

void UISettings::ToggleSfx() {
    Invert(&Preference::SfxOn, &Preference::SetSfxOn, sfxToggle.Get(), sfxCheck, "settings_sound_");
}

void UISettings::ToogleVibration() {
    Invert(&Preference::VibrationOn, &Preference::SetVibrationOn, vibrateToggle.Get(), vibrateCheck,
           "settings_vibrate_");
}

void UISettings::ToggleAntiAlias() {
    // A picture option: no analytics event of its own.
    Invert(&Preference::AntiAliasOn, &Preference::SetAntiAliasOn, antiAliasToggle.Get(), antiAliasCheck_,
           nullptr);
}

void UISettings::Invert(bool (Preference::*get)() const, void (Preference::*set)(bool), CustomToggle* toggle,
                        bool& check, const char* eventPrefix) {
    Preference* p = Preference::Instance();
    if (!p) return;
    const bool now = !(p->*get)();
    (p->*set)(now);
    if (toggle) toggle->Set(now);
    if (!check || eventPrefix == nullptr) return;
    check = false;
    if (Analytics* a = Analytics::Instance()) a->LogEvent(std::string(eventPrefix) + (now ? "on" : "off"));
    // The flag is a member of this popup, so the reopening call dies with it.
    bool* flag = &check;
    auto reopen = Engine::Tweens::DelayedCall(
        ANALYTICS_WINDOW, [flag] { *flag = true; }, true);
    if (reopen) reopen->SetTarget(this);
}

void UISettings::FB() {
    if (Analytics* a = Analytics::Instance()) a->LogEvent("button_click_facebook");
    auto& device = *Platform::Services::Get().device;
    const Platform::LinkSettings& links = device.Links();
    // Opening the app takes the game to the background; when that did not happen within a
    // second, the page opens in the browser as well.
    const double noted = Engine::Time::TimeSinceLevelLoad();
    if (!links.socialAppLink.empty()) device.OpenURL(links.socialAppLink);
    if (Engine::Time::TimeSinceLevelLoad() - noted <= APP_LINK_WAIT) device.OpenURL(links.socialWebAddress);
}

void UISettings::NoAds() {
    Log::Info("Settings: no-ads pressed; nothing is on sale");
    if (auto& toasts = Platform::Services::Get().toasts) toasts->Show(NO_ADS_NOTICE);
}

void UISettings::Close() {
    ClosePopupOnce(closing_);
}

} // namespace Vorn
