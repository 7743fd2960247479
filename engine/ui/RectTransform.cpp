// Rectangle layout of UI nodes.
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"

#include <cmath>
#include <vector>

namespace Engine {

void RectTransform::DeclareType(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

namespace {

/// The node's rectangle and pivot point in the parent's space.
void Place(const UiRect& parent, const Node& child, UiRect& rect, Vec2& pivotPoint) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    Vec3 lp = child.LocalPosition();
    if (!rt) {
        rect = parent;
        pivotPoint = {lp.x, lp.y};
        return;
    }
    Vec2 aMin = parent.PointAt(rt->anchorMin);
    Vec2 aMax = parent.PointAt(rt->anchorMax);
    Vec2 size = aMax - aMin + rt->sizeDelta;
    Vec2 ref{aMin.x + (aMax.x - aMin.x) * rt->pivot.x, aMin.y + (aMax.y - aMin.y) * rt->pivot.y};
    pivotPoint = ref + rt->anchoredPosition + Vec2{lp.x, lp.y};
    rect = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
}

} // namespace

UiFrame RectTransform::ChildFrame(const UiFrame& parent, const Node& child) {
    UiRect rect;
    Vec2 pivotPoint;
    Place(parent.rect, child, rect, pivotPoint);
    UiFrame f;
    f.rect = rect;
    UiMatrix local =
        UiMatrix::Translate(pivotPoint) * UiMatrix::RotateScale(child.LocalRotation(), child.LocalScale());
    f.toCanvas = parent.toCanvas * local;
    return f;
}

Canvas* RectTransform::RootCanvasOf(const Node& node) {
    Canvas* root = nullptr;
    for (const Node* n = &node; n; n = n->Parent())
        for (Canvas* c : n->GetComponents<Canvas>())
            if (c->Enabled()) root = c;
    return root;
}

UiFrame RectTransform::FrameOf(const Node& node) {
    Canvas* canvas = RootCanvasOf(node);
    std::vector<const Node*> chain;
    const Node* top = canvas ? canvas->GetNode() : nullptr;
    for (const Node* n = &node; n && n != top; n = n->Parent())
        chain.push_back(n);
    UiFrame f = canvas ? canvas->RootFrame() : Canvas::FrameForSize(Canvas::ScreenSizeInUnits(nullptr));
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        f = ChildFrame(f, **it);
    return f;
}

UiRect RectTransform::ParentRect() const {
    const Node* parent = GetNode()->Parent();
    Canvas* canvas = RootCanvas();
    if (!parent || (canvas && GetNode() == canvas->GetNode()))
        return Canvas::FrameForSize(Canvas::ScreenSizeInUnits(canvas)).rect;
    return FrameOf(*parent).rect;
}

UiMatrix RectTransform::LocalToScreen() const {
    Canvas* canvas = RootCanvas();
    float s = canvas ? canvas->ScaleFactor() : 1.0f;
    return UiMatrix::Scale(s) * Frame().toCanvas;
}

bool RectTransform::ScreenToLocal(Vec2 screen, Vec2& local) const {
    UiMatrix m = LocalToScreen();
    if (std::fabs(m.Determinant()) < 1e-12f) return false;
    local = m.Inverse().Apply(screen);
    return true;
}

UiRect RectTransform::ScreenRect() const {
    UiFrame f = Frame();
    Canvas* canvas = RootCanvas();
    float s = canvas ? canvas->ScaleFactor() : 1.0f;
    return (UiMatrix::Scale(s) * f.toCanvas).TransformRect(f.rect);
}

std::array<Vec2, 4> RectTransform::CanvasCorners() const {
    UiFrame f = Frame();
    auto c = Corners(f.rect);
    for (auto& p : c)
        p = f.toCanvas.Apply(p);
    return c;
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    UiRect parent = ParentRect();
    if (axis == RectAxis::Horizontal)
        sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::SetPivotPositionInParent(Vec2 point) {
    UiRect parent = ParentRect();
    Vec2 aMin = parent.PointAt(anchorMin);
    Vec2 aMax = parent.PointAt(anchorMax);
    Vec2 ref{aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y};
    Vec3 lp = GetNode()->LocalPosition();
    anchoredPosition = point - ref - Vec2{lp.x, lp.y};
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

} // namespace Engine
