// The drop-down panel: it slides down by its own height to open and back to close over its
// transition time, and its controls can be pressed only once it has opened.
#include "game/ui/SettingsUI.h"
#include "engine/core/Screen.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "tests/support/GameTestLoop.h"

using namespace Vorn;

namespace {

TEST(SettingsUI, OpensAndClosesWithItsButtonsEnabledOnlyWhileOpen) {
    VornTest::GameTestLoop t;
    Engine::Screen::SetSize(1080, 1920);
    auto layout = VornTest::ParseLayout("Panel", R"({"nodes": [{"name": "Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [1080, 1920]}], "children": [
      {"name": "Panel", "active": false, "components": [
          {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 0], "sizeDelta": [0, 300],
           "id": "slider"},
          {"type": "SettingsUI", "id": "panel", "slider": "slider", "items": ["a", "b"], "transitionTime": 0.4}],
       "children": [
        {"name": "A", "components": [{"type": "RectTransform", "id": "a"}, {"type": "Button"}]},
        {"name": "B", "components": [{"type": "RectTransform", "id": "b"}], "children": [
          {"name": "Toggle", "components": [{"type": "RectTransform"}, {"type": "Toggle"}]}]}]}]}]})");
    ASSERT_TRUE(layout);
    Engine::Node* root = Engine::Instantiate(*layout);
    ASSERT_NE(root, nullptr);
    Engine::Node* panelNode = root->Find("Panel");
    auto* panel = panelNode->GetComponent<SettingsUI>();
    auto* slider = panelNode->GetComponent<Engine::RectTransform>();
    auto* a = root->Find("Panel/A")->GetComponent<Engine::Selectable>();
    auto* b = root->Find("Panel/B/Toggle")->GetComponent<Engine::Selectable>();
    auto interactable = [&] { return std::pair{a->Interactable(), b->Interactable()}; };

    // Becoming active it closes itself (without changing its value): up at 0, controls off.
    panelNode->SetActive(true);
    t.Step(30);
    EXPECT_FALSE(panel->value);
    EXPECT_FLOAT_EQ(slider->anchoredPosition.y, 0);
    EXPECT_EQ(interactable(), (std::pair{false, false}));

    panel->Toggle();
    EXPECT_TRUE(panel->value);
    t.Step(12); // 0.2 s: half-way down, controls still off
    EXPECT_LT(slider->anchoredPosition.y, -10);
    EXPECT_GT(slider->anchoredPosition.y, -290);
    EXPECT_EQ(interactable(), (std::pair{false, false}));
    t.Step(13); // past 0.4 s
    EXPECT_FLOAT_EQ(slider->anchoredPosition.y, -300);
    EXPECT_EQ(interactable(), (std::pair{true, true}));

    panel->Toggle();
    EXPECT_FALSE(panel->value);
    t.Step(12);
    EXPECT_EQ(interactable(), (std::pair{true, true})) << "they change when the slide ends";
    t.Step(13);
    EXPECT_FLOAT_EQ(slider->anchoredPosition.y, 0);
    EXPECT_EQ(interactable(), (std::pair{false, false}));

    // Opened and closed again at once: the close wins, and no stale enabling follows.
    panel->Toggle();
    t.Step(6);
    panel->Toggle();
    t.Step(40);
    EXPECT_FLOAT_EQ(slider->anchoredPosition.y, 0);
    EXPECT_EQ(interactable(), (std::pair{false, false}));

    // Deactivated while open, it comes back closed, still counting itself open.
    panel->Toggle();
    t.Step(30);
    panelNode->SetActive(false);
    panelNode->SetActive(true);
    t.Step(30);
    EXPECT_TRUE(panel->value);
    EXPECT_FLOAT_EQ(slider->anchoredPosition.y, 0);
    EXPECT_EQ(interactable(), (std::pair{false, false}));
}

} // namespace
