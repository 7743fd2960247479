// Canvas scaling to the screen, draw commands (pixels, batching, group opacity, clipping) and the
// order of canvases.
#include "UiTestSupport.h"

#include <cmath>

using namespace Engine;

namespace {

class CanvasTest : public VornTest::UiTest {
protected:
    std::vector<UiDrawCommand> Build(Node* canvas) {
        std::vector<UiDrawCommand> out;
        canvas->GetComponent<Canvas>()->BuildUi(out);
        return out;
    }
};

TEST(CanvasScale, MatchesWidthHeightOrABlendOfBoth) {
    struct Case {
        float w, h, match, scale;
    };
    const Case cases[] = {
        {1080, 1920, 0, 1},       {540, 960, 0, 0.5f},        {1440, 2560, 0, 4.0f / 3},
        {1080, 2400, 0, 1},       {1080, 2400, 1, 1.25f},     {1080, 2400, 0.5f, std::sqrt(1.25f)},
        {720, 1280, 1, 2.0f / 3}, {1920, 1080, 0, 16.0f / 9}, {0, 0, 0, 1} /* no screen yet: a safe 1 */,
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::ScaleFor({c.w, c.h}, {1080, 1920}, c.match), c.scale, 1e-5)
            << c.w << "x" << c.h << " match " << c.match;
}

TEST_F(CanvasTest, CanvasKeepsItsReferenceWidthOnATallerScreen) {
    Screen::SetSize(1080, 2400);
    Node* canvas = MakeCanvas();
    EXPECT_EQ(canvas->GetComponent<Canvas>()->Size(), (Vec2{1080, 2400}));
    Node* top = MakeRect(canvas, "top bar", {0, 1}, {1, 1}, {0, 0}, {0, 150}, {0.5f, 1});
    EXPECT_NEAR(top->GetComponent<RectTransform>()->ScreenRect().YMax(), 2400, 1e-3)
        << "top-anchored stays on top";
}

TEST_F(CanvasTest, ImagesBecomeScreenPixelQuadsInHierarchyOrder) {
    Screen::SetSize(540, 960);
    Node* canvas = MakeCanvas();
    Node* a = MakeBox(canvas, "a", {100, 100, 200, 100});
    Node* b = MakeBox(canvas, "b", {200, 150, 200, 100});
    a->GetComponent<Image>()->color = Color(1, 0, 0);
    b->GetComponent<Image>()->color = Color(0, 0, 1);
    auto cmds = Build(canvas);
    ASSERT_EQ(cmds.size(), 1u) << "untextured images share one batch";
    ASSERT_EQ(cmds[0].vertices.size(), 8u);
    ASSERT_EQ(cmds[0].indices.size(), 12u);
    EXPECT_EQ(cmds[0].vertices[0].position, (Vec2{50, 50}));
    EXPECT_EQ(cmds[0].vertices[2].position, (Vec2{150, 100}));
    EXPECT_EQ(cmds[0].vertices[0].color, Color(1, 0, 0)) << "the earlier sibling is drawn first";
    EXPECT_EQ(cmds[0].vertices[4].color, Color(0, 0, 1));
    for (uint32_t i : cmds[0].indices)
        EXPECT_LT(i, cmds[0].vertices.size());
}

TEST_F(CanvasTest, BatchesSplitOnTextureAndClipAndKeepOrder) {
    Node* canvas = MakeCanvas();
    MakeBox(canvas, "plain 1", {0, 0, 10, 10});
    Node* sprite = MakeBox(canvas, "sprite", {0, 0, 10, 10});
    auto tex = Texture::Create(TextureDesc{4, 4});
    sprite->GetComponent<Image>()->sprite = tex;
    MakeBox(canvas, "plain 2", {0, 0, 10, 10});
    Node* masked = MakeBox(canvas, "masked", {100, 200, 300, 400});
    masked->AddComponent<RectMask>();
    MakeBox(masked, "inside", {-50, 0, 100, 100});
    auto cmds = Build(canvas);
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].texture, nullptr);
    EXPECT_EQ(cmds[1].texture, tex);
    EXPECT_EQ(cmds[2].texture, nullptr);
    EXPECT_EQ(cmds[2].vertices.size(), 8u) << "plain 2 and the mask's own image share a batch";
    EXPECT_TRUE(cmds[3].clip);
    EXPECT_EQ((std::array<int, 4>{cmds[3].clipX, cmds[3].clipY, cmds[3].clipWidth, cmds[3].clipHeight}),
              (std::array<int, 4>{100, 200, 300, 400}));
}

TEST_F(CanvasTest, GroupOpacityMultipliesDownTheTree) {
    Node* canvas = MakeCanvas();
    Node* outer = MakeBox(canvas, "outer", {0, 0, 10, 10});
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Node* inner = MakeBox(outer, "inner", {0, 0, 10, 10});
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    inner->GetComponent<Image>()->color.a = 0.8f;
    Node* free = MakeBox(outer, "ignores parents", {0, 0, 10, 10});
    auto* g = free->AddComponent<CanvasGroup>();
    g->ignoreParentGroups = true;
    auto cmds = Build(canvas);
    ASSERT_EQ(cmds.size(), 1u);
    ASSERT_EQ(cmds[0].vertices.size(), 12u);
    EXPECT_FLOAT_EQ(cmds[0].vertices[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(cmds[0].vertices[4].color.a, 0.2f);
    EXPECT_FLOAT_EQ(cmds[0].vertices[8].color.a, 1.0f);

    outer->GetComponent<CanvasGroup>()->alpha = 0;
    cmds = Build(canvas);
    ASSERT_EQ(cmds.size(), 1u) << "only the group that ignores its parents still shows";
    EXPECT_EQ(cmds[0].vertices.size(), 4u);
}

TEST_F(CanvasTest, InactiveNodesAndDisabledGraphicsDrawNothing) {
    Node* canvas = MakeCanvas();
    Node* a = MakeBox(canvas, "a", {0, 0, 10, 10});
    Node* b = MakeBox(a, "b", {0, 0, 10, 10});
    b->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(Build(canvas)[0].vertices.size(), 4u);
    a->SetActive(false);
    EXPECT_TRUE(Build(canvas).empty());
}

TEST_F(CanvasTest, CanvasesDrawBySortOrderThenHierarchy) {
    Node* first = MakeCanvas("first", 0);
    Node* second = MakeCanvas("second", 0);
    Node* overlay = MakeCanvas("overlay", -1);
    Node* nested = MakeCanvas("nested", 5);
    nested->SetParent(first);
    // Reactivating the first canvas registers it again; hierarchy order still puts it first.
    first->SetActive(false);
    first->SetActive(true);
    auto order = Canvas::RootCanvasesInOrder();
    ASSERT_EQ(order.size(), 3u) << "a canvas inside another is part of it";
    EXPECT_EQ(order[0]->GetNode(), overlay);
    EXPECT_EQ(order[1]->GetNode(), first);
    EXPECT_EQ(order[2]->GetNode(), second);
    std::vector<Canvas*> layers;
    for (UiLayer* l : UiLayers::Sorted())
        if (auto* c = dynamic_cast<Canvas*>(l); c && c->IsRootCanvas()) layers.push_back(c);
    EXPECT_EQ(layers, order) << "the renderer's layer order agrees";
}

} // namespace
