// Scroll view dragging, coasting and the elastic pull back.
#include "engine/ui/ScrollView.h"

#include "engine/core/Time.h"

#include <cmath>

namespace Engine {

namespace {

float& Axis(Vec2& v, int a) {
    return a == 0 ? v.x : v.y;
}
float Axis(const Vec2& v, int a) {
    return a == 0 ? v.x : v.y;
}

/// How far a rubber band gives when pulled `over` units past the end of a view `viewSize` long.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

} // namespace

void ScrollView::DeclareType(TypeBuilder<ScrollView>& t) {
    t.Field("content", &ScrollView::content)
        .Field("viewport", &ScrollView::viewport)
        .Field("horizontal", &ScrollView::horizontal)
        .Field("vertical", &ScrollView::vertical)
        .Field("movementType", &ScrollView::movementType)
        .Field("elasticity", &ScrollView::elasticity)
        .Field("inertia", &ScrollView::inertia)
        .Field("decelerationRate", &ScrollView::decelerationRate)
        .Field("onValueChanged", &ScrollView::onValueChanged)
        .Method("SetHorizontalNormalizedPosition", &ScrollView::SetHorizontalNormalizedPosition)
        .Method("SetVerticalNormalizedPosition", &ScrollView::SetVerticalNormalizedPosition);
}

RectTransform* ScrollView::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetNode() ? GetNode()->GetComponent<RectTransform>() : nullptr;
}

bool ScrollView::Bounds(UiRect& view, UiRect& contentRect) const {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c) return false;
    UiFrame vf = v->Frame(), cf = c->Frame();
    view = vf.rect;
    contentRect = (vf.toCanvas.Inverse() * cf.toCanvas).TransformRect(cf.rect);
    return true;
}

Vec2 ScrollView::NormalizedPosition() const {
    UiRect view, c;
    if (!Bounds(view, c)) return {};
    Vec2 n;
    if (c.width > view.width) n.x = (view.XMin() - c.XMin()) / (c.width - view.width);
    if (c.height > view.height) n.y = (view.YMin() - c.YMin()) / (c.height - view.height);
    return n;
}

void ScrollView::MoveContent(Vec2 delta) {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v || (delta.x == 0 && delta.y == 0)) return;
    Vec2 inCanvas = v->Frame().toCanvas.ApplyVector(delta);
    const Node* parent = c->GetNode()->Parent();
    UiMatrix parentToCanvas = parent ? RectTransform::FrameOf(*parent).toCanvas : UiMatrix::Identity();
    c->anchoredPosition += parentToCanvas.Inverse().ApplyVector(inCanvas);
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
    UiRect view, c;
    if (!Bounds(view, c)) return;
    Vec2 delta;
    if (c.width > view.width && std::isfinite(position.x))
        delta.x = (view.XMin() - position.x * (c.width - view.width)) - c.XMin();
    if (c.height > view.height && std::isfinite(position.y))
        delta.y = (view.YMin() - position.y * (c.height - view.height)) - c.YMin();
    MoveContent(delta);
    StopMovement();
    UiRect v2, c2;
    if (Bounds(v2, c2)) lastContentPos_ = c2.Min();
    NotifyIfMoved();
}

void ScrollView::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, NormalizedPosition().y});
}
void ScrollView::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({NormalizedPosition().x, y});
}

Vec2 ScrollView::OutOfBounds(Vec2 delta) const {
    Vec2 off;
    UiRect view, c;
    if (movementType == ScrollMovement::Unrestricted || !Bounds(view, c)) return off;
    const bool enabled[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!enabled[a]) continue;
        float vMin = Axis(view.Min(), a), vMax = Axis(view.Max(), a);
        float cMin = Axis(c.Min(), a) + Axis(delta, a), cMax = Axis(c.Max(), a) + Axis(delta, a);
        if (cMax - cMin <= vMax - vMin)
            Axis(off, a) = vMin - cMin; // short content rests at the start
        else if (cMin > vMin)
            Axis(off, a) = vMin - cMin;
        else if (cMax < vMax)
            Axis(off, a) = vMax - cMax;
    }
    return off;
}

bool ScrollView::PointerInView(Vec2 screen, Vec2& local) const {
    RectTransform* v = View();
    return v && v->ScreenToLocal(screen, local);
}

void ScrollView::OnCreate() {
    lastNotified_ = NormalizedPosition();
    UiRect view, c;
    if (Bounds(view, c)) lastContentPos_ = c.Min();
}

void ScrollView::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollView::OnBeginDrag(const PointerEvent& e) {
    UiRect view, c;
    // From where the finger went down, so the content stays under the finger past the drag threshold.
    if (!Bounds(view, c) || !PointerInView(e.pressPosition, pointerStart_)) return;
    dragging_ = true;
    contentStart_ = c.Min();
    velocity_ = {};
}

void ScrollView::OnDrag(const PointerEvent& e) {
    if (!dragging_) return;
    Vec2 local;
    UiRect view, c;
    if (!PointerInView(e.position, local) || !Bounds(view, c)) return;
    Vec2 pointerDelta = local - pointerStart_;
    if (!horizontal) pointerDelta.x = 0;
    if (!vertical) pointerDelta.y = 0;
    Vec2 target = contentStart_ + pointerDelta;
    Vec2 current = c.Min();
    Vec2 off = OutOfBounds(target - current);
    if (movementType == ScrollMovement::Elastic) {
        // Past an end the content follows the finger less and less, like a rubber band.
        for (int a = 0; a < 2; ++a)
            if (Axis(off, a) != 0)
                Axis(target, a) += Axis(off, a) - RubberDelta(Axis(off, a), Axis(view.Size(), a));
    } else if (movementType == ScrollMovement::Clamped) {
        target += off;
    }
    MoveContent(target - current);
    NotifyIfMoved();
}

void ScrollView::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
}

void ScrollView::OnLateUpdate() {
    UiRect view, c;
    if (!Bounds(view, c)) return;
    const float dt = Time::UnscaledDeltaTime();
    const Vec2 current = c.Min();
    if (!dragging_ && dt > 0) {
        Vec2 off = OutOfBounds({});
        Vec2 next = current;
        const bool enabled[2] = {horizontal, vertical};
        for (int a = 0; a < 2; ++a) {
            float& v = Axis(velocity_, a);
            if (!enabled[a]) {
                v = 0;
                continue;
            }
            if (movementType == ScrollMovement::Elastic && Axis(off, a) != 0) {
                Axis(next, a) =
                    SmoothDamp(Axis(current, a), Axis(current, a) + Axis(off, a), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                v *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                if (std::fabs(v) < 1) v = 0;
                Axis(next, a) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == ScrollMovement::Clamped) {
            Vec2 back = OutOfBounds(next - current);
            if (back.x != 0) velocity_.x = 0;
            if (back.y != 0) velocity_.y = 0;
            next += back;
        }
        MoveContent(next - current);
    }
    if (dragging_ && inertia && dt > 0) {
        Vec2 measured = (current - lastContentPos_) / dt;
        float k = std::min(1.0f, dt * 10);
        velocity_ = velocity_ + (measured - velocity_) * k;
    }
    if (Bounds(view, c)) lastContentPos_ = c.Min();
    NotifyIfMoved();
}

void ScrollView::NotifyIfMoved() {
    Vec2 n = NormalizedPosition();
    if (n == lastNotified_) return;
    lastNotified_ = n;
    onValueChanged.Invoke(n);
}

} // namespace Engine
