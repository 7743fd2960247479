// Slider value, visuals and pointer following.
#include "engine/ui/Slider.h"

#include <cmath>

namespace Engine {

void Slider::DeclareType(TypeBuilder<Slider>& t) {
    DeclareSelectableFields(t);
    t.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue);
}

void Slider::OnCreate() {
    Selectable::OnCreate();
    value_ = Clamped(value_);
    UpdateVisuals();
}

void Slider::OnLateUpdate() {
    Selectable::OnLateUpdate();
    UpdateVisuals();
}

float Slider::Clamped(float v) const {
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    float c = Clamped(v);
    if (c == value_) return;
    value_ = c;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (maxValue_ == minValue_) return 0;
    return Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float n) {
    SetValue(Lerp(minValue_, maxValue_, std::isnan(n) ? 0.0f : Clamp01(n)));
}

void Slider::UpdateVisuals() {
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float n = NormalizedValue();
    auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin = {0, 0};
        fill->anchorMax = {1, 1};
        set(fill->anchorMin, reversed ? 1 - n : 0);
        set(fill->anchorMax, reversed ? 1 : n);
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin = {0, 0};
        handle->anchorMax = {1, 1};
        set(handle->anchorMin, reversed ? 1 - n : n);
        set(handle->anchorMax, reversed ? 1 - n : n);
    }
}

void Slider::FollowPointer(Vec2 screen) {
    // The track is the handle's parent, else the fill's parent, else the slider itself.
    RectTransform* track = nullptr;
    for (RectTransform* r : {handleRect.Get(), fillRect.Get()})
        if (!track && r && r->GetNode()->Parent())
            track = r->GetNode()->Parent()->GetComponent<RectTransform>();
    if (!track) track = GetNode()->GetComponent<RectTransform>();
    if (!track) return;
    Vec2 local;
    if (!track->ScreenToLocal(screen, local)) return;
    UiRect r = track->Rect();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    float len = vertical ? r.height : r.width;
    if (len <= 0) return;
    float n = vertical ? (local.y - r.YMin()) / len : (local.x - r.XMin()) / len;
    SetNormalizedValue(reversed ? 1 - n : n);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FollowPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) FollowPointer(e.position);
}

} // namespace Engine
