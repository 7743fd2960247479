// The developer switch and the five-tap that turns it on.
#include "game/device/DeveloperSwitch.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Layout.h"
#include "game/core/Singleton.h"

namespace Vorn {

using Engine::Log;
using Engine::Str;

bool DeveloperSwitch::enabled_ = false;

void DeveloperSwitch::DeclareType(Engine::TypeBuilder<DeveloperSwitch>& t) {
    t.Field("levelButtons", &DeveloperSwitch::levelButtons)
        .Field("overlayTemplate", &DeveloperSwitch::overlayTemplate);
}

void DeveloperSwitch::SetEnabled(bool enabled) {
    // Process-wide like the services; a test that starts a fresh run starts it off.
    static bool registered = false;
    if (!registered) {
        registered = true;
        detail::SingletonResets().push_back([] { enabled_ = false; });
    }
    if (enabled && !enabled_) Log::Info("Developer mode on");
    enabled_ = enabled;
}

void DeveloperSwitch::OnCreate() {
    if (Engine::Node* buttons = levelButtons.Get()) buttons->SetActive(enabled_);
}

// The overlay comes once the screen's own tree is complete (the controller is in place).
void DeveloperSwitch::OnStart() {
    if (enabled_) Show();
}

void DeveloperSwitch::Enable() {
    SetEnabled(true);
    Show();
}

void DeveloperSwitch::Show() {
    if (Engine::Node* buttons = levelButtons.Get()) buttons->SetActive(true);
    if (overlay_) return;
    Engine::Node* overlay = Engine::LayoutBuilder(*GetNode()->GetWorld(), Engine::AssetStore::Current())
                                .Instantiate(overlayTemplate, GetNode());
    if (overlay == nullptr) {
        Log::Error(Str("DeveloperSwitch: the developer overlay ", overlayTemplate, " could not be loaded"));
        return;
    }
    overlay_ = Engine::Handle<Engine::Node>(overlay);
}

bool DeveloperTap::Available() {
#ifdef VORN_RELEASE_BUILD
    return false;
#else
    return true;
#endif
}

void DeveloperTap::DeclareType(Engine::TypeBuilder<DeveloperTap>& t) {
    t.Field("developerSwitch", &DeveloperTap::developerSwitch);
}

void DeveloperTap::OnPointerClick(const Engine::PointerEvent&) {
    Tap(Engine::Time::RealtimeSinceStartup());
}

void DeveloperTap::Tap(double now) {
    if (!Available() || DeveloperSwitch::Enabled()) return;
    taps_ = lastTap_ >= 0 && now - lastTap_ <= MAX_PAUSE ? taps_ + 1 : 1;
    lastTap_ = now;
    if (taps_ < TAPS) return;
    taps_ = 0;
    if (DeveloperSwitch* s = developerSwitch.Get())
        s->Enable();
    else
        DeveloperSwitch::SetEnabled(true);
}

} // namespace Vorn
