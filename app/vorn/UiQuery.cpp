/*
 * Flattens the live UI into a list that can be searched by path, and converts between screen
 * pixels and the reference space. ListUi matches each root canvas to the shown screen or popup
 * that owns it, then walks the canvas and records its nodes. Entries hold plain node pointers, so
 * a list should be used at once and not kept across frames.
 */
#include "app/vorn/UiQuery.h"

#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "game/scenes/SceneManager.h"

#include <algorithm>

namespace VornApp {

namespace {

// At least 1 each way, because ScreenToReference divides by these.
Engine::Vec2 ScreenPixels() {
    return {static_cast<float>(std::max(1, Engine::Screen::Width())),
            static_cast<float>(std::max(1, Engine::Screen::Height()))};
}

/// The root nodes of the screens and popups on show.
std::vector<const Engine::Node*> ShownRoots() {
    std::vector<const Engine::Node*> roots;
    Engine::World* world = Engine::World::Current();
    // FindObjectOfType rather than Instance(): looking must not create the manager.
    const Vorn::SceneManager* manager = world ? world->FindObjectOfType<Vorn::SceneManager>() : nullptr;
    if (manager == nullptr) return roots;
    for (const auto& s : manager->VisibleScenes())
        if (const Vorn::Scene* scene = s.Get()) roots.push_back(scene->GetNode());
    for (const auto& p : manager->VisiblePopups())
        if (const Vorn::Popup* popup = p.Get()) roots.push_back(popup->GetNode());
    return roots;
}

/// The root a canvas belongs to (itself or one of its ancestors), or null.
const Engine::Node* OwnerOf(const Engine::Node* node, const std::vector<const Engine::Node*>& roots) {
    // Starts at the node itself and climbs, so the nearest listed root wins.
    for (const Engine::Node* n = node; n != nullptr; n = n->Parent())
        if (std::find(roots.begin(), roots.end(), n) != roots.end()) return n;
    return nullptr;
}

std::string PathFrom(const Engine::Node* root, const Engine::Node* node) {
    // Names are gathered from the node up to the root, then joined in reverse, root included.
    // Siblings with the same name share a path.
    std::vector<const std::string*> names;
    for (const Engine::Node* n = node; n != nullptr; n = n->Parent()) {
        names.push_back(&n->Name());
        if (n == root) break;
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        path += (path.empty() ? "" : "/") + **it;
    return path;
}

void ListCanvas(const Engine::Canvas& canvas, const Engine::Node* root, std::vector<UiEntry>& out) {
    const float scale = canvas.ScaleFactor();
    canvas.Walk([&](Engine::Node& node, const Engine::Canvas::WalkState& s) {
        UiEntry e;
        e.node = &node;
        e.path = PathFrom(root, &node);
        // The walk's rectangle goes to canvas units, then by the scale factor to pixels, then to
        // the reference space.
        e.rect = ScreenToReference(
            (Engine::UiMatrix::Scale(scale) * s.frame.toCanvas).TransformRect(s.frame.rect));
        // Any opacity above zero counts as visible; being covered by another node or lying off
        // screen is not considered.
        e.visible = s.alpha > 0;
        e.groupInteractable = s.interactable;
        out.push_back(std::move(e));
        return true;
    });
}

} // namespace

ShownScreens ShownScreenNames() {
    ShownScreens names;
    Engine::World* world = Engine::World::Current();
    // Also asked after quit, when Instance() answers none: find the manager directly.
    if (const auto* m = world ? world->FindObjectOfType<Vorn::SceneManager>() : nullptr) {
        for (const auto& s : m->VisibleScenes())
            if (s) names.scenes.push_back(s->GetNode()->Name());
        for (const auto& p : m->VisiblePopups())
            if (p) names.popups.push_back(p->GetNode()->Name());
    }
    return names;
}

std::vector<UiEntry> ListUi(UiScope scope) {
    std::vector<UiEntry> out;
    const auto roots = ShownRoots();
    const auto canvases = Engine::Canvas::RootCanvasesInOrder();
    for (const Engine::Canvas* c : canvases)
        if (const Engine::Node* root = OwnerOf(c->GetNode(), roots)) ListCanvas(*c, root, out);
    // Canvases without a shown owner come last, whatever their drawing order, so searches from the
    // end meet them first. Their paths start at the canvas's own node.
    if (scope == UiScope::Everything)
        for (const Engine::Canvas* c : canvases)
            if (OwnerOf(c->GetNode(), roots) == nullptr) ListCanvas(*c, c->GetNode(), out);
    return out;
}

// The result points into `list` and is valid only as long as that list is.
const UiEntry* FindUi(const std::vector<UiEntry>& list, const std::string& path) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->path == path) return &*it;
    return nullptr;
}

// The flip uses the top edge, since y grows upwards in pixels and downwards here. On a 540 x 960
// screen, y = 100 with height 50 has its top at 150 and becomes (960 - 150) * 2 = 1620.
Engine::UiRect ScreenToReference(const Engine::UiRect& r) {
    const Engine::Vec2 px = ScreenPixels();
    const float sx = REFERENCE_WIDTH / px.x, sy = REFERENCE_HEIGHT / px.y;
    return {r.x * sx, (px.y - r.YMax()) * sy, r.width * sx, r.height * sy};
}

// Inverse of the above for a point: on that same screen y = 1620 gives 960 - 810 = 150. Each axis
// scales on its own, so other aspect ratios stretch rather than letterbox.
Engine::Vec2 ReferenceToScreen(Engine::Vec2 p) {
    const Engine::Vec2 px = ScreenPixels();
    return {p.x * px.x / REFERENCE_WIDTH, px.y - p.y * px.y / REFERENCE_HEIGHT};
}

} // namespace VornApp
