// Canvas scaling, tree walk, draw-command generation and raycasts.
#include "engine/ui/Canvas.h"

#include "engine/core/Screen.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Canvas::DeclareType(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortOrder", &Canvas::sortOrder);
}

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    float m = std::isfinite(match) ? Clamp01(match) : 0.0f;
    float logW = std::log(screen.x / reference.x);
    float logH = std::log(screen.y / reference.y);
    return std::exp(Lerp(logW, logH, m));
}

float Canvas::ScaleFactor() const {
    return ScaleFor({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())},
                    referenceResolution, matchWidthOrHeight);
}

Vec2 Canvas::Size() const {
    return ScreenSizeInUnits(this);
}

Vec2 Canvas::ScreenSizeInUnits(const Canvas* canvas) {
    Vec2 screen{static_cast<float>(std::max(0, Screen::Width())),
                static_cast<float>(std::max(0, Screen::Height()))};
    return canvas ? screen / canvas->ScaleFactor() : screen;
}

UiFrame Canvas::FrameForSize(Vec2 size) {
    return UiFrame{UiRect{0, 0, size.x, size.y}, UiMatrix::Identity()};
}

bool Canvas::IsRootCanvas() const {
    return RectTransform::RootCanvasOf(*GetNode()) == this;
}

void Canvas::OnEnable() {
    UiLayers::Add(this);
    SyncLayerOrder();
}
void Canvas::OnDisable() {
    UiLayers::Remove(this);
}
void Canvas::OnDestroy() {
    UiLayers::Remove(this);
}

namespace {

/// Position of a node in the world's hierarchy order: scene, then sibling indices from the root.
std::vector<int> HierarchyKey(const Node& node) {
    std::vector<int> key;
    const Node* root = &node;
    for (const Node* n = &node; n; n = n->Parent()) {
        key.push_back(n->SiblingIndex());
        root = n;
    }
    int sceneIndex = 1 << 20; // the persistent scene comes last
    if (World* w = node.GetWorld()) {
        auto scenes = w->Scenes();
        auto it = std::find(scenes.begin(), scenes.end(), root->Scene());
        if (it != scenes.end()) sceneIndex = static_cast<int>(it - scenes.begin());
    }
    key.push_back(sceneIndex);
    std::reverse(key.begin(), key.end());
    return key;
}

std::vector<Canvas*> CanvasLayersInOrder(bool rootsOnly) {
    std::vector<std::pair<Canvas*, std::vector<int>>> list;
    for (UiLayer* layer : UiLayers::Sorted())
        if (auto* c = dynamic_cast<Canvas*>(layer))
            if (!rootsOnly || (c->IsActiveAndEnabled() && c->IsRootCanvas()))
                list.push_back({c, HierarchyKey(*c->GetNode())});
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        if (a.first->sortOrder != b.first->sortOrder) return a.first->sortOrder < b.first->sortOrder;
        return a.second < b.second;
    });
    std::vector<Canvas*> out;
    for (auto& [c, key] : list)
        out.push_back(c);
    return out;
}

} // namespace

std::vector<Canvas*> Canvas::RootCanvasesInOrder() {
    return CanvasLayersInOrder(true);
}

void Canvas::SyncLayerOrder() {
    // The renderer sorts layers stably by sort order; re-adding in hierarchy order settles ties.
    auto all = CanvasLayersInOrder(false);
    for (Canvas* c : all)
        UiLayers::Remove(c);
    for (Canvas* c : all)
        UiLayers::Add(c);
}

void Canvas::Walk(const std::function<bool(Node&, const WalkState&)>& fn) const {
    Node* node = GetNode();
    if (!node || !node->ActiveInHierarchy()) return;
    WalkState root;
    root.frame = RootFrame();
    WalkNode(*node, root, true, fn);
}

void Canvas::WalkNode(Node& node, const WalkState& parent, bool isRoot,
                      const std::function<bool(Node&, const WalkState&)>& fn) const {
    if (!node.ActiveInHierarchy()) return;
    WalkState s = parent;
    if (!isRoot) s.frame = RectTransform::ChildFrame(parent.frame, node);
    for (CanvasGroup* g : node.GetComponents<CanvasGroup>()) {
        if (!g->Enabled()) continue;
        float a = std::isfinite(g->alpha) ? Clamp01(g->alpha) : 1.0f;
        if (g->ignoreParentGroups) {
            s.alpha = a;
            s.interactable = g->interactable;
            s.blocksRaycasts = g->blocksRaycasts;
        } else {
            s.alpha *= a;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        }
    }
    if (!fn(node, s)) return;
    if (RectMask* m = node.GetComponent<RectMask>(); m && m->Enabled()) {
        UiRect r = (UiMatrix::Scale(ScaleFactor()) * s.frame.toCanvas).TransformRect(s.frame.rect);
        s.clip = s.clipped ? UiRect::Intersect(s.clip, r) : r;
        s.clipped = true;
    }
    for (int i = 0; i < node.ChildCount(); ++i)
        WalkNode(*node.Child(i), s, false, fn);
}

void Canvas::BuildUi(std::vector<UiDrawCommand>& out) {
    if (!IsActiveAndEnabled() || !IsRootCanvas()) return;
    const size_t first = out.size();
    const float scale = ScaleFactor();
    UiMeshBuilder mesh;
    Walk([&](Node& node, const WalkState& s) {
        if (s.alpha <= 0) return true; // children may ignore the parent group's opacity
        for (Graphic* g : node.GetComponents<Graphic>()) {
            if (!g->Enabled()) continue;
            UiDrawContext ctx{UiMatrix::Scale(scale) * s.frame.toCanvas, scale};
            mesh.Clear();
            g->Populate(mesh, s.frame.rect, ctx);
            // Scissor rectangles are whole pixels that cover the clip area.
            int cx = 0, cy = 0, cw = 0, ch = 0;
            if (s.clipped) {
                cx = static_cast<int>(std::floor(s.clip.x));
                cy = static_cast<int>(std::floor(s.clip.y));
                cw = static_cast<int>(std::ceil(s.clip.XMax())) - cx;
                ch = static_cast<int>(std::ceil(s.clip.YMax())) - cy;
                if (s.clip.width <= 0 || s.clip.height <= 0) continue;
            }
            for (auto& run : mesh.Runs()) {
                if (run.indices.empty()) continue;
                const UiDrawCommand* last = out.size() > first ? &out.back() : nullptr;
                bool merge = last && last->texture == run.texture && last->clip == s.clipped &&
                             (!s.clipped || (last->clipX == cx && last->clipY == cy &&
                                             last->clipWidth == cw && last->clipHeight == ch));
                if (!merge) {
                    UiDrawCommand cmd;
                    cmd.texture = run.texture;
                    cmd.clip = s.clipped;
                    cmd.clipX = cx;
                    cmd.clipY = cy;
                    cmd.clipWidth = cw;
                    cmd.clipHeight = ch;
                    out.push_back(std::move(cmd));
                }
                UiDrawCommand& cmd = out.back();
                auto base = static_cast<uint32_t>(cmd.vertices.size());
                for (UiVertex v : run.vertices) {
                    v.position = ctx.toScreen.Apply(v.position);
                    v.color.a *= s.alpha;
                    cmd.vertices.push_back(v);
                }
                for (uint32_t i : run.indices)
                    cmd.indices.push_back(base + i);
            }
        }
        return true;
    });
}

Canvas::Hit Canvas::Raycast(Vec2 screen) const {
    Hit hit;
    const float scale = ScaleFactor();
    Walk([&](Node& node, const WalkState& s) {
        if (!s.blocksRaycasts) return true;
        if (s.clipped && !s.clip.Contains(screen)) return true;
        UiMatrix toScreen = UiMatrix::Scale(scale) * s.frame.toCanvas;
        if (std::fabs(toScreen.Determinant()) < 1e-12f) return true;
        Vec2 local = toScreen.Inverse().Apply(screen);
        for (const auto& c : node.Components()) {
            auto* area = dynamic_cast<UiHitArea*>(c.get());
            if (!area || !c->Enabled() || c->IsDestroying() || !area->IsRaycastTarget()) continue;
            if (area->HitTest(local, s.frame.rect)) hit = {&node, c.get()};
        }
        return true;
    });
    return hit;
}

void CanvasGroup::DeclareType(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void CanvasGroup::GroupStateAt(const Node& node, float& alpha, bool& interactable, bool& blocksRaycasts) {
    alpha = 1;
    interactable = true;
    blocksRaycasts = true;
    for (const Node* n = &node; n; n = n->Parent()) {
        bool stop = false;
        for (CanvasGroup* g : n->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            alpha *= std::isfinite(g->alpha) ? Clamp01(g->alpha) : 1.0f;
            interactable = interactable && g->interactable;
            blocksRaycasts = blocksRaycasts && g->blocksRaycasts;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
}

} // namespace Engine
