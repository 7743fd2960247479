// Touch routing: the topmost widget gets the touch, groups block or pass it, a click needs the
// release over the pressed widget, drags take the finger over, and the pointer-over-UI test.
#include "UiTestSupport.h"

#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

class EventSystemTest : public VornTest::UiTest {
protected:
    Button* MakeButton(Node* parent, const std::string& name, UiRect r, int* clicks) {
        Node* n = MakeBox(parent, name, r);
        auto* b = n->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(EventSystemTest, TheTopmostWidgetGetsTheTouch) {
    Node* below = MakeCanvas("below", -1);
    Node* canvas = MakeCanvas("main", 0);
    int back = 0, front = 0, under = 0;
    MakeButton(below, "under", {0, 0, 1080, 1920}, &under);
    MakeButton(canvas, "back", {0, 0, 400, 400}, &back);
    Node* group = t.World().CreateNode("group", canvas);
    MakeButton(group, "front", {200, 200, 400, 400}, &front);

    Tap({300, 300});
    EXPECT_EQ(front, 1) << "the later sibling is on top";
    EXPECT_EQ(back, 0);
    Tap({100, 100});
    EXPECT_EQ(back, 1);
    Tap({900, 1500});
    EXPECT_EQ(under, 1) << "a lower canvas gets what the upper one leaves";

    group->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap({300, 300});
    EXPECT_EQ(front, 1) << "a group that does not block lets the touch through";
    EXPECT_EQ(back, 2);
    EXPECT_EQ(under, 1);
}

TEST_F(EventSystemTest, ClickOnlyWhenReleasedOverThePressedWidget) {
    struct Case {
        const char* name;
        Vec2 down, via, up;
        bool cancel;
        int clicksA, clicksB;
    };
    const Case cases[] = {
        {"tap", {100, 100}, {110, 100}, {110, 100}, false, 1, 0},
        {"release over another button", {100, 100}, {700, 100}, {700, 100}, false, 0, 0},
        {"release outside any widget", {100, 100}, {100, 900}, {100, 900}, false, 0, 0},
        {"wander off and come back", {100, 100}, {700, 100}, {120, 120}, false, 1, 0},
        {"canceled", {100, 100}, {100, 100}, {100, 100}, true, 0, 0},
        {"press on nothing, release on a button", {100, 900}, {100, 100}, {100, 100}, false, 0, 0},
    };
    for (const Case& c : cases) {
        Node* canvas = MakeCanvas(c.name);
        int a = 0, b = 0;
        MakeButton(canvas, "A", {0, 0, 300, 300}, &a);
        MakeButton(canvas, "B", {600, 0, 300, 300}, &b);
        Down(c.down);
        Move(c.via);
        if (c.cancel) {
            input->FingerCancel(0);
            t.Step();
        } else {
            Up(c.up);
        }
        EXPECT_EQ(a, c.clicksA) << c.name;
        EXPECT_EQ(b, c.clicksB) << c.name;
        t.World().Destroy(canvas);
        t.Step();
    }
}

TEST_F(EventSystemTest, NonInteractableWidgetsTakeTheTouchButDoNothing) {
    Node* canvas = MakeCanvas();
    int behind = 0, clicks = 0;
    MakeButton(canvas, "behind", {0, 0, 500, 500}, &behind);
    Button* b = MakeButton(canvas, "button", {0, 0, 300, 300}, &clicks);
    b->SetInteractable(false);
    Tap({100, 100});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behind, 0) << "the disabled button still covers what is behind it";
    EXPECT_EQ(b->GetNode()->GetComponent<Image>()->Tint(), b->disabledColor);

    b->SetInteractable(true);
    auto* group = b->GetNode()->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({100, 100});
    EXPECT_EQ(clicks, 0) << "a non-interactable group disables its buttons";
    group->interactable = true;
    Down({100, 100});
    EXPECT_TRUE(b->IsPressed());
    EXPECT_EQ(b->GetNode()->GetComponent<Image>()->Tint(), b->pressedColor);
    Up({100, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->GetNode()->GetComponent<Image>()->Tint(), b->normalColor);
}

TEST_F(EventSystemTest, PointerOverUiIsTrueOnlyOverHitAreas) {
    Node* canvas = MakeCanvas();
    MakeBox(canvas, "panel", {0, 0, 500, 500});
    Node* label = MakeRect(canvas, "label", {0, 0}, {0, 0}, {600, 600}, {300, 100}, {0, 0});
    label->AddComponent<Text>()->text = "LEVEL 1";
    Node* ghost = MakeBox(canvas, "ghost", {0, 1000, 500, 500});
    ghost->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    const std::pair<Vec2, bool> cases[] = {{{100, 100}, true},
                                           {{700, 650}, false} /* labels do not catch touches */,
                                           {{100, 1200}, false},
                                           {{900, 1800}, false}};
    for (auto [p, want] : cases) {
        Down(p, 3);
        EXPECT_EQ(EventSystem::IsPointerOverUI(3), want) << p.x << "," << p.y;
        EXPECT_EQ(EventSystem::IsAnyPointerOverUI(), want);
        Up(p, 3);
    }
    EXPECT_FALSE(EventSystem::IsPointerOverUI(3)) << "no touch, nothing over the UI";
}

TEST_F(EventSystemTest, ASwipeOverAButtonInAScrollViewScrollsWithoutClicking) {
    Node* canvas = MakeCanvas();
    Node* view = MakeBox(canvas, "view", {0, 0, 1080, 600});
    view->AddComponent<RectMask>();
    Node* content = MakeRect(view, "content", {0, 0}, {0, 1}, {0, 0}, {3240, 0}, {0, 0.5f});
    auto* scroll = view->AddComponent<ScrollView>();
    scroll->content = content->GetComponent<RectTransform>();
    scroll->inertia = false;
    int clicks = 0;
    MakeButton(content, "item", {100, 100, 400, 400}, &clicks);

    Down({300, 300});
    DragTo({300, 300}, {100, 300}, 4);
    Up({100, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.x, -200, 1e-3);
    Tap({150, 300});
    EXPECT_EQ(clicks, 1) << "a tap still clicks";
}

} // namespace
