// The gameplay HUD and the coin panel over it, laid out from the shipped screens at phone sizes:
// no two of their buttons or texts overlap.
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Engine::Node;
using Engine::Vec2;

/// One thing the player reads or taps: a button, or a text with the image it sits on.
struct Element {
    // Node names joined by slashes from the root of the build. It doubles as the key that folds
    // several texts on one image into one element.
    std::string path;
    Node* node = nullptr;
};

// A node without a component list, or a component without a type, simply does not match.
bool HasComponent(const nlohmann::json& n, const char* type) {
    if (n.contains("components"))
        for (const auto& c : n["components"])
            if (c.value("type", "") == type) return true;
    return false;
}

Vec2 V2(const nlohmann::json& c, const char* key, Vec2 fallback) {
    return c.contains(key) ? Vec2{c[key][0].get<float>(), c[key][1].get<float>()} : fallback;
}

// Walks a screen's JSON depth first and creates a node for each entry it visits. Only Canvas and
// RectTransform become real components, as they decide the rects; Button, Image and Text are just
// looked up in the JSON to choose what goes into the list.
class HudBuilder {
public:
    explicit HudBuilder(Engine::World& world) : world_(world) {}

    /// Builds `n` (its canvas or rect and its children, at full scale as when shown) under `parent`.
    void Build(const nlohmann::json& n, Node* parent, const std::string& path, const std::string& imageOwner,
               Node* imageNode) {
        Node* node = world_.CreateNode(n.value("name", "?"), parent);
        const std::string here = path + "/" + n.value("name", "?");
        if (n.contains("components"))
            for (const auto& c : n["components"]) {
                const std::string type = c.value("type", "");
                if (type == "Canvas") {
                    auto* canvas = node->AddComponent<Engine::Canvas>();
                    canvas->referenceResolution = V2(c, "referenceResolution", {1080, 1920});
                    canvas->matchWidthOrHeight = c.value("matchWidthOrHeight", 0.0f);
                } else if (type == "RectTransform") {
                    auto* rt = node->AddComponent<Engine::RectTransform>();
                    rt->anchorMin = V2(c, "anchorMin", {0.5f, 0.5f});
                    rt->anchorMax = V2(c, "anchorMax", {0.5f, 0.5f});
                    rt->pivot = V2(c, "pivot", {0.5f, 0.5f});
                    rt->anchoredPosition = V2(c, "anchoredPosition", {});
                    rt->sizeDelta = V2(c, "sizeDelta", {});
                }
            }
        // Local copies, so an image found here is handed down to this node's children but never to
        // its siblings.
        std::string owner = imageOwner;
        Node* ownerNode = imageNode;
        if (HasComponent(n, "Button")) {
            elements.push_back({here, node});
            // The children are not built at all, so a label inside a button is never compared with
            // it.
            return; // its label belongs to it
        }
        // The nearest image wins over an inherited one. This comes before the text check, so a
        // node with both counts as its own image.
        if (HasComponent(n, "Image")) owner = here, ownerNode = node;
        if (HasComponent(n, "Text")) {
            const bool onImage = ownerNode != nullptr;
            // Two texts under an image at /HUD/Panel both get the key /HUD/Panel, so the second
            // finds it listed and adds nothing. A text with no image above it stands for itself.
            const std::string key = onImage ? owner : here;
            bool seen = false;
            for (const Element& e : elements)
                seen = seen || e.path == key;
            if (!seen) elements.push_back({key, onImage ? ownerNode : node});
        }
        if (n.contains("children"))
            for (const auto& child : n["children"])
                Build(child, node, here, owner, ownerNode);
    }

    std::vector<Element> elements;

private:
    Engine::World& world_;
};

// A file that does not open is recorded as a failure without stopping, because a fatal assertion
// cannot be used in a function that returns a value.
nlohmann::json Read(const std::string& relative) {
    std::ifstream in(std::string(VORN_ASSETS_DIR) + "/" + relative);
    EXPECT_TRUE(in) << relative;
    return in ? nlohmann::json::parse(in) : nlohmann::json{};
}

// Checks the node itself, then searches depth first through both list keys. The result points into
// the given document, which must outlive it.
const nlohmann::json* Named(const nlohmann::json& n, const std::string& name) {
    if (n.value("name", "") == name) return &n;
    for (const char* key : {"nodes", "children"})
        if (n.contains(key))
            for (const auto& child : n[key])
                if (const auto* hit = Named(child, name)) return hit;
    return nullptr;
}

bool IsAncestor(const Node* a, const Node* b) {
    for (const Node* n = b->Parent(); n != nullptr; n = n->Parent())
        if (n == a) return true;
    return false;
}

TEST(GameplayHudLayout, NoButtonOrTextOverlapsAnotherAtPhoneSizes) {
    const nlohmann::json gameplay = Read("Scenes/Gameplay.json");
    const nlohmann::json global = Read("Scenes/GlobalUI.json");
    const auto* hud = Named(gameplay, "HUD");
    const auto* coins = Named(global, "GlobalUI");
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(coins, nullptr);
    for (const Vec2 size : {Vec2{540, 960}, Vec2{1080, 1920}, Vec2{1440, 2560}}) {
        Engine::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        VornTest::TestLoop t;
        HudBuilder b(t.World());
        // Both layouts go into one world and one list, so HUD elements are also checked against
        // the coin panel's.
        b.Build(*hud, nullptr, "", "", nullptr);
        b.Build(*coins, nullptr, "", "", nullptr);
        // With too few elements the pair loop would pass without checking much; at least 11 gives
        // 55 pairs.
        ASSERT_GT(b.elements.size(), 10u);
        for (size_t i = 0; i < b.elements.size(); ++i)
            for (size_t j = i + 1; j < b.elements.size(); ++j) {
                const Element& a = b.elements[i];
                const Element& c = b.elements[j];
                // An element placed inside another covers part of it by design, such as a button
                // on a captioned panel.
                if (IsAncestor(a.node, c.node) || IsAncestor(c.node, a.node)) continue;
                const Engine::UiRect ra = a.node->GetComponent<Engine::RectTransform>()->ScreenRect();
                const Engine::UiRect rc = c.node->GetComponent<Engine::RectTransform>()->ScreenRect();
                // The comparisons are strict, so rects that only share an edge pass: spans 0 to
                // 100 and 100 to 200 fail on 100 < 100.
                const bool overlap =
                    ra.x < rc.XMax() && rc.x < ra.XMax() && ra.y < rc.YMax() && rc.y < ra.YMax();
                EXPECT_FALSE(overlap)
                    << a.path << " and " << c.path << " overlap at " << size.x << "x" << size.y;
            }
    }
    // The screen size is static state that outlives the test, so the usual size is put back for
    // whatever runs next.
    Engine::Screen::SetSize(1080, 1920);
}

} // namespace
