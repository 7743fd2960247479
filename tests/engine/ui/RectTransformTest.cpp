// Rect transform layout: anchors, pivot, stretching, node scale and plain nodes in between.
#include "UiTestSupport.h"

using namespace Engine;

namespace {

class RectTransformTest : public VornTest::UiTest {};

void ExpectRect(const UiRect& got, const UiRect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

/// The rectangle in canvas units (the bounding box of its corners).
UiRect CanvasRect(const RectTransform& rt) {
    UiFrame f = rt.Frame();
    return f.toCanvas.TransformRect(f.rect);
}

TEST_F(RectTransformTest, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        UiRect want;
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 200}, {490, 860, 100, 200}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 100}, {20, 1790, 300, 100}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {200, 100}, {870, 10, 200, 100}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}, {20, 30, 1040, 1860}},
        {"stretched along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-100, 120}, {50, 50, 980, 120}},
        {"anchor box of half the width",
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0, 0.5f},
         {0, 0},
         {0, 40},
         {270, 940, 540, 40}},
    };
    Node* canvas = MakeCanvas();
    for (const Case& c : cases) {
        Node* n = MakeRect(canvas, c.name, c.anchorMin, c.anchorMax, c.pos, c.size, c.pivot);
        ExpectRect(CanvasRect(*n->GetComponent<RectTransform>()), c.want, c.name);
    }
}

TEST_F(RectTransformTest, ChildrenFollowTheParentAndNodeScaleActsAboutThePivot) {
    Node* canvas = MakeCanvas();
    Node* panel = MakeRect(canvas, "panel", {0, 0}, {0, 0}, {100, 100}, {400, 200}, {0, 0});
    Node* child = MakeRect(panel, "child", {0, 0}, {1, 1}, {0, 0}, {-20, -20});
    ExpectRect(CanvasRect(*child->GetComponent<RectTransform>()), {110, 110, 380, 180},
               "stretched inside the panel");

    // A plain node between them passes the panel's rectangle through.
    Node* plain = t.World().CreateNode("plain", panel);
    Node* inner = MakeRect(plain, "inner", {1, 1}, {1, 1}, {0, 0}, {50, 50}, {1, 1});
    ExpectRect(CanvasRect(*inner->GetComponent<RectTransform>()), {450, 250, 50, 50}, "through a plain node");

    // Scale 2 about the centre pivot doubles the rectangle around its centre; the local position adds on.
    child->SetLocalScale({2, 2, 1});
    ExpectRect(CanvasRect(*child->GetComponent<RectTransform>()), {-80, 20, 760, 360},
               "scaled about the pivot");
    child->SetLocalScale({1, 1, 1});
    child->SetLocalPosition({0, -1500, 0});
    ExpectRect(CanvasRect(*child->GetComponent<RectTransform>()), {110, -1390, 380, 180},
               "offset by the local position");

    // A quarter turn about z turns the rectangle on its pivot.
    child->SetLocalPosition({});
    child->SetLocalEulerAngles({0, 0, 90});
    ExpectRect(CanvasRect(*child->GetComponent<RectTransform>()), {210, 10, 180, 380}, "turned a quarter");
}

TEST_F(RectTransformTest, ScreenConversionsUseTheCanvasScale) {
    Screen::SetSize(540, 960);
    Node* canvas = MakeCanvas();
    Node* box = MakeRect(canvas, "box", {0, 0}, {0, 0}, {100, 200}, {300, 100}, {0, 0});
    auto* rt = box->GetComponent<RectTransform>();
    ExpectRect(rt->ScreenRect(), {50, 100, 150, 50}, "half size on a half-size screen");
    Vec2 local;
    ASSERT_TRUE(rt->ScreenToLocal({125, 125}, local));
    EXPECT_NEAR(local.x, 150, 1e-3);
    EXPECT_NEAR(local.y, 50, 1e-3);

    box->SetLocalScale({0, 0, 1});
    EXPECT_FALSE(rt->ScreenToLocal({125, 125}, local)) << "a rectangle scaled to nothing has no local point";
}

TEST_F(RectTransformTest, PlacingThePivotAndSizingKeepTheAnchors) {
    Node* canvas = MakeCanvas();
    Node* n = MakeRect(canvas, "n", {0.5f, 0}, {0.5f, 1}, {0, 0}, {100, -100});
    auto* rt = n->GetComponent<RectTransform>();
    rt->SetPivotPositionInParent({300, 400});
    UiFrame f = rt->Frame();
    Vec2 pivot = f.toCanvas.Apply({0, 0});
    EXPECT_NEAR(pivot.x, 300, 1e-3);
    EXPECT_NEAR(pivot.y, 400, 1e-3);
    rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, 500);
    EXPECT_NEAR(rt->Size().y, 500, 1e-3);
    EXPECT_EQ(rt->anchorMax, (Vec2{0.5f, 1}));
}

} // namespace
