// The drop-down panel's slides.
#include "game/ui/SettingsUI.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTweens.h"

namespace Vorn {

void SettingsUI::DeclareType(Engine::TypeBuilder<SettingsUI>& t) {
    t.Field("items", &SettingsUI::items)
        .Field("slider", &SettingsUI::slider)
        .Field("transitionTime", &SettingsUI::transitionTime)
        .Field("value", &SettingsUI::value)
        .Method("Toggle", &SettingsUI::Toggle);
}

void SettingsUI::OnEnable() {
    Close();
}

void SettingsUI::OnDisable() {
    StopTweens();
}

void SettingsUI::Toggle() {
    const bool wasOpen = value;
    value = !value;
    if (wasOpen)
        Close();
    else
        Open();
}

void SettingsUI::Open() {
    if (!slider) {
        Engine::Log::Warning("SettingsUI: no slider set in the layout; the panel does not move");
        return Slide(0, true);
    }
    Slide(-slider->Size().y, true);
}

void SettingsUI::Close() {
    Slide(0, false);
}

void SettingsUI::Slide(float y, bool interactable) {
    // A new slide replaces one still running, so a quick second toggle is not undone by the first.
    StopTweens();
    if (slider) move_ = Engine::UiTweens::AnchorPosY(slider.Get(), y, transitionTime);
    Engine::Handle<SettingsUI> self(this);
    settle_ = Engine::Tweens::DelayedCall(
        transitionTime,
        [self, interactable] {
            if (SettingsUI* panel = self.Get()) panel->SetItemsInteractable(interactable);
        },
        true);
    if (settle_) settle_->SetTarget(this);
}

void SettingsUI::SetItemsInteractable(bool interactable) {
    for (const auto& item : items) {
        if (!item) continue;
        Engine::Node* node = item->GetNode();
        Engine::Selectable* control = node->GetComponent<Engine::Selectable>();
        if (!control) control = node->GetComponentInChildren<Engine::Selectable>(true);
        if (control) control->SetInteractable(interactable);
    }
}

void SettingsUI::StopTweens() {
    if (move_) move_->Kill(false);
    if (settle_) settle_->Kill(false);
    move_.reset();
    settle_.reset();
}

} // namespace Vorn
