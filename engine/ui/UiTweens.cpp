// UI tweens.
#include "engine/ui/UiTweens.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"

namespace Engine::UiTweens {

namespace {

/// A tween of one value of a component, reading and writing through a handle.
template <typename V, typename T, typename Make, typename Get, typename Set>
TweenPtr Bound(T* target, V end, float duration, Make make, Get get, Set set) {
    Handle<T> h(target);
    TweenPtr tw = make([h, get]() { return h ? get(*h.Get()) : V{}; },
                       [h, set](const V& v) {
                           if (h) set(*h.Get(), v);
                       },
                       end, duration);
    tw->SetTarget(target);
    return tw;
}

template <typename T, typename Get, typename Set>
TweenPtr BoundFloat(T* t, float end, float d, Get get, Set set) {
    return Bound<float>(t, end, d, Tweens::Float, get, set);
}
template <typename T, typename Get, typename Set>
TweenPtr BoundVec2(T* t, Vec2 end, float d, Get get, Set set) {
    return Bound<Vec2>(t, end, d, Tweens::Vector2, get, set);
}

} // namespace

TweenPtr ColorTo(Graphic* g, Color color, float duration) {
    return Bound<Color>(
        g, color, duration, Tweens::ColorTo, [](Graphic& x) { return x.color; },
        [](Graphic& x, const Color& c) { x.color = c; });
}

TweenPtr Fade(Graphic* g, float alpha, float duration) {
    return BoundFloat(
        g, alpha, duration, [](Graphic& x) { return x.color.a; },
        [](Graphic& x, const float& a) { x.color.a = a; });
}

TweenPtr Fade(CanvasGroup* g, float alpha, float duration) {
    return BoundFloat(
        g, alpha, duration, [](CanvasGroup& x) { return x.alpha; },
        [](CanvasGroup& x, const float& a) { x.alpha = a; });
}

TweenPtr FillAmount(Image* image, float amount, float duration) {
    return BoundFloat(
        image, Image::ClampFill(amount), duration, [](Image& x) { return x.FillAmount(); },
        [](Image& x, const float& a) { x.SetFillAmount(a); });
}

TweenPtr NormalizedPosition(ScrollView* s, Vec2 position, float duration) {
    return BoundVec2(
        s, position, duration, [](ScrollView& x) { return x.NormalizedPosition(); },
        [](ScrollView& x, const Vec2& p) { x.SetNormalizedPosition(p); });
}

TweenPtr HorizontalNormalizedPosition(ScrollView* s, float x, float duration) {
    return BoundFloat(
        s, x, duration, [](ScrollView& v) { return v.HorizontalNormalizedPosition(); },
        [](ScrollView& v, const float& p) { v.SetHorizontalNormalizedPosition(p); });
}

TweenPtr AnchorPos(RectTransform* r, Vec2 position, float duration) {
    return BoundVec2(
        r, position, duration, [](RectTransform& x) { return x.anchoredPosition; },
        [](RectTransform& x, const Vec2& p) { x.anchoredPosition = p; });
}

TweenPtr AnchorPosX(RectTransform* r, float x, float duration) {
    return BoundFloat(
        r, x, duration, [](RectTransform& t) { return t.anchoredPosition.x; },
        [](RectTransform& t, const float& v) { t.anchoredPosition.x = v; });
}

TweenPtr AnchorPosY(RectTransform* r, float y, float duration) {
    return BoundFloat(
        r, y, duration, [](RectTransform& t) { return t.anchoredPosition.y; },
        [](RectTransform& t, const float& v) { t.anchoredPosition.y = v; });
}

TweenPtr SizeDelta(RectTransform* r, Vec2 size, float duration) {
    return BoundVec2(
        r, size, duration, [](RectTransform& x) { return x.sizeDelta; },
        [](RectTransform& x, const Vec2& s) { x.sizeDelta = s; });
}

} // namespace Engine::UiTweens
