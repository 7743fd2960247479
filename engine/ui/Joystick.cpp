// Floating joystick behaviour.
#include "engine/ui/Joystick.h"

namespace Engine {

void Joystick::DeclareType(TypeBuilder<Joystick>& t) {
    t.Field("background", &Joystick::background)
        .Field("handle", &Joystick::handle)
        .Field("radius", &Joystick::radius)
        .Field("deadZone", &Joystick::deadZone)
        .Field("floating", &Joystick::floating)
        .Field("hideWhenReleased", &Joystick::hideWhenReleased);
}

float Joystick::Radius() const {
    if (radius > 0) return radius;
    if (RectTransform* b = background.Get()) return std::max(1.0f, b->Size().x * 0.5f);
    return 1.0f;
}

void Joystick::OnCreate() {
    Release();
}

// Fields set in code after the component was added: hide the visuals before the first frame.
void Joystick::OnStart() {
    if (!IsHeld()) Release();
}

void Joystick::OnDisable() {
    Release();
}

void Joystick::ShowVisuals(bool show) {
    if (!hideWhenReleased) show = true;
    if (RectTransform* b = background.Get()) b->GetNode()->SetActive(show);
}

void Joystick::Release() {
    fingerId_ = -1;
    direction_ = {};
    if (RectTransform* h = handle.Get()) h->anchoredPosition = {};
    ShowVisuals(false);
}

void Joystick::OnPointerDown(const PointerEvent& e) {
    if (fingerId_ >= 0) return;
    fingerId_ = e.fingerId;
    RectTransform* zone = GetNode()->GetComponent<RectTransform>();
    RectTransform* base = background.Get();
    Vec2 local;
    if (floating && zone && base && base->GetNode()->Parent() == GetNode() &&
        zone->ScreenToLocal(e.position, local))
        base->SetPivotPositionInParent(local);
    ShowVisuals(true);
    Follow(e.position);
}

void Joystick::OnDrag(const PointerEvent& e) {
    if (e.fingerId == fingerId_) Follow(e.position);
}

void Joystick::OnPointerUp(const PointerEvent& e) {
    if (e.fingerId == fingerId_) Release();
}

void Joystick::Follow(Vec2 screen) {
    RectTransform* base = background.Get();
    RectTransform* zone = GetNode()->GetComponent<RectTransform>();
    RectTransform* frameOf = base ? base : zone;
    Vec2 local;
    if (!frameOf || !frameOf->ScreenToLocal(screen, local)) return;
    // The offset is measured from the base's centre in its own (unscaled) units.
    Vec2 offset = local - frameOf->Rect().Center();
    const float r = Radius();
    Vec2 d = offset / r;
    float len = d.Length();
    if (len > 1) d = d / len;
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) d = {};
    direction_ = len < deadZone ? Vec2{} : d;
    if (RectTransform* h = handle.Get()) h->anchoredPosition = d * r;
}

} // namespace Engine
