// A main loop with input and the UI installed, a portrait screen, and helpers to build UI trees
// and to touch the screen.
#pragma once

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystems.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

namespace VornTest {

class UiTest : public ::testing::Test {
protected:
    explicit UiTest(int width = 1080, int height = 1920) {
        Engine::Screen::SetSize(width, height);
        input = t.loop.AddSystem(std::make_unique<Engine::InputSystem>());
        events = Engine::InstallUiSystems(t.loop);
    }
    ~UiTest() override { Engine::Screen::SetSize(1080, 1920); }

    Engine::Node* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        Engine::Node* n = t.World().CreateNode(name);
        n->AddComponent<Engine::Canvas>()->sortOrder = sortOrder;
        return n;
    }
    /// A node with a RectTransform: anchors, pivot, anchored position and size delta.
    Engine::Node* MakeRect(Engine::Node* parent, const std::string& name, Engine::Vec2 anchorMin,
                           Engine::Vec2 anchorMax, Engine::Vec2 pos, Engine::Vec2 size,
                           Engine::Vec2 pivot = {0.5f, 0.5f}) {
        Engine::Node* n = t.World().CreateNode(name, parent);
        auto* rt = n->AddComponent<Engine::RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        rt->pivot = pivot;
        return n;
    }
    /// A rectangle placed by its bottom-left corner in the parent (anchored bottom-left), with an image.
    Engine::Node* MakeBox(Engine::Node* parent, const std::string& name, Engine::UiRect r) {
        Engine::Node* n = MakeRect(parent, name, {0, 0}, {0, 0}, {r.x, r.y}, {r.width, r.height}, {0, 0});
        n->AddComponent<Engine::Image>();
        return n;
    }

    /// Touches: one finger at a time by default; positions in screen pixels.
    void Down(Engine::Vec2 p, int finger = 0) {
        input->FingerDown(finger, p);
        t.Step();
    }
    void Move(Engine::Vec2 p, int finger = 0) {
        input->FingerMove(finger, p);
        t.Step();
    }
    void Up(Engine::Vec2 p, int finger = 0) {
        input->FingerUp(finger, p);
        t.Step();
    }
    void Tap(Engine::Vec2 p, int finger = 0) {
        Down(p, finger);
        Up(p, finger);
    }
    /// Moves in even steps, one frame each.
    void DragTo(Engine::Vec2 from, Engine::Vec2 to, int steps, int finger = 0) {
        for (int i = 1; i <= steps; ++i)
            Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), finger);
    }

    TestLoop t;
    Engine::InputSystem* input = nullptr;
    Engine::EventSystem* events = nullptr;
};

} // namespace VornTest
