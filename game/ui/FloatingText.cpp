#include "game/ui/FloatingText.h"

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldText.h"

#include <algorithm>
#include <vector>

namespace Vorn {

namespace {

/// The ceilings shown, in the order they were shown. Few (one per HUD) and looked at by every
/// floating text each frame, so kept here rather than searched for in the scene.
std::vector<TextCeiling*>& Shown() {
    static std::vector<TextCeiling*> shown;
    return shown;
}

void Forget(TextCeiling* ceiling) {
    std::erase(Shown(), ceiling);
}

/// Drops smaller than this (world units) are not worth another halving.
constexpr float DROP_TOLERANCE = 0.002f;

} // namespace

void TextCeiling::OnEnable() {
    if (std::find(Shown().begin(), Shown().end(), this) == Shown().end()) Shown().push_back(this);
}
void TextCeiling::OnDisable() {
    Forget(this);
}
void TextCeiling::OnDestroy() {
    Forget(this);
}

std::optional<float> TextCeiling::Bottom() const {
    Engine::Node* node = GetNode();
    if (node == nullptr || !node->ActiveInHierarchy()) return std::nullopt;
    std::optional<float> bottom;
    float scale = 1;
    node->Visit([&](Engine::Node& n) {
        if (!n.ActiveInHierarchy()) return false;
        if (const auto* rt = n.GetComponent<Engine::RectTransform>()) {
            const Engine::UiRect r = rt->ScreenRect();
            if (r.width > 0 && r.height > 0) bottom = bottom ? std::min(*bottom, r.YMin()) : r.YMin();
            if (const Engine::Canvas* canvas = rt->RootCanvas()) scale = canvas->ScaleFactor();
        }
        return true;
    });
    if (!bottom) return std::nullopt;
    return *bottom - margin * scale;
}

std::optional<float> FloatingTextCeiling() {
    std::optional<float> line;
    for (const TextCeiling* ceiling : Shown())
        if (const std::optional<float> b = ceiling->Bottom()) line = line ? std::min(*line, *b) : *b;
    return line;
}

Engine::UiRect TextBox(Engine::WorldText& text) {
    Engine::UiMeshBuilder mesh = text.BuildMesh();
    bool any = false;
    Engine::Vec2 lo, hi;
    for (auto& run : mesh.Runs())
        for (const Engine::UiVertex& v : run.vertices) {
            lo = any ? Engine::Vec2{std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)} : v.position;
            hi = any ? Engine::Vec2{std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)} : v.position;
            any = true;
        }
    if (any) return Engine::UiRect::MinMax(lo, hi);
    // No glyphs (no font on this machine): a box of the size the text would roughly have.
    const float h = text.fontSize;
    const float w = 0.6f * text.fontSize * static_cast<float>(text.text.size());
    return {-w / 2, -h / 2, w, h};
}

float TopOnScreen(const Engine::Camera& camera, const Engine::Mat4& model, const Engine::UiRect& box,
                  float drop) {
    float top = -1e30f;
    for (const Engine::Vec2 c :
         {box.Min(), box.Max(), Engine::Vec2{box.XMin(), box.YMax()}, Engine::Vec2{box.XMax(), box.YMin()}}) {
        Engine::Vec3 p = model.MultiplyPoint3x4({c.x, c.y, 0});
        p.y -= drop;
        top = std::max(top, camera.WorldToScreenPoint(p).y);
    }
    return top;
}

float DropBelow(const Engine::Camera& camera, Engine::WorldText& text, float ceiling, float maxDrop) {
    const Engine::Mat4& model = text.GetNode()->LocalToWorld();
    const Engine::UiRect box = TextBox(text);
    if (TopOnScreen(camera, model, box) <= ceiling) return 0;
    if (TopOnScreen(camera, model, box, maxDrop) > ceiling) return maxDrop;
    // The top edge goes down the screen as the text goes down: halve the bracket.
    float lo = 0, hi = maxDrop;
    while (hi - lo > DROP_TOLERANCE) {
        const float mid = 0.5f * (lo + hi);
        (TopOnScreen(camera, model, box, mid) > ceiling ? lo : hi) = mid;
    }
    return hi;
}

void KeepBelowTopBar(Engine::Node& node, Engine::WorldText& text) {
    const std::optional<float> ceiling = FloatingTextCeiling();
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!ceiling || camera == nullptr || camera->Orthographic()) return;
    // As far down as the ground under the text, at most.
    const float drop = DropBelow(*camera, text, *ceiling, std::max(0.0f, node.Position().y));
    if (drop > 0) node.SetPosition(node.Position() - Engine::Vec3{0, drop, 0});
}

} // namespace Vorn
