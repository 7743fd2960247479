// The settings popup: the sound, vibration and smoothing (anti-aliasing) switches, a link to the
// maker's social page, and a no-ads button; which of the last two shows follows the VIP flag once it
// changes. Each of the first two switches changes its option on every press, but logs at most one
// analytics event per option in any 2-second window of real time, carrying the state right after
// the first press of the window.
#pragma once

#include "engine/tween/Tween.h"
#include "game/core/EventManager.h"
#include "game/scenes/SceneBase.h"
#include "game/ui/CustomToggle.h"

namespace Engine {
class RectTransform;
}

namespace Vorn {

class Preference;

class UISettings : public Popup {
public:
    static void DeclareType(Engine::TypeBuilder<UISettings>& t);

    /// Inverts the sound-effects option.
    void ToggleSfx();
    /// Inverts the vibration option.
    void ToogleVibration();
    /// Inverts the anti-aliasing option (smoothing); the picture follows on the next frame.
    void ToggleAntiAlias();
    /// Opens the maker's social page: its app link, and its web address when the app link did
    /// not take the player away within a second.
    void FB();
    /// No purchase is bound to the no-ads button in this game: it says so in a short notice.
    void NoAds();
    /// Closes the top popup.
    void Close();
    void OnBackButtonPressed() override { Close(); }

    // Layout fields, in declaration order.
    Engine::Handle<CustomToggle> sfxToggle;
    Engine::Handle<CustomToggle> vibrateToggle;
    Engine::Handle<CustomToggle> antiAliasToggle;
    Engine::Handle<Engine::RectTransform> noAdsButton;
    Engine::Handle<Engine::RectTransform> fbButton;
    /// Whether the next change of the option may be logged.
    bool vibrateCheck = true;
    bool sfxCheck = true;

    /// Seconds of real time during which further changes of one option are not logged.
    static constexpr float ANALYTICS_WINDOW = 2.0f;
    /// Seconds of the level clock after which the app link counts as having opened.
    static constexpr double APP_LINK_WAIT = 1.0;
    static constexpr const char* NO_ADS_NOTICE = "Ad-free play is not on sale in this version";

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool closing_ = false;
    void OnVipChanged(const EventData&);
    /// Inverts one option, shows it on its switch and logs it when its window allows (never without
    /// an event prefix).
    void Invert(bool (Preference::*get)() const, void (Preference::*set)(bool), CustomToggle* toggle,
                bool& check, const char* eventPrefix);
    bool antiAliasCheck_ = true;
};

} // namespace Vorn
