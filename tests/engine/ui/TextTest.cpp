// Text: alignment, line height, wrapping, best fit, shadows, and glyphs rasterised at the
// physical pixel size and placed on whole pixels.
#include "UiTestSupport.h"

#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

#include <cmath>

using namespace Engine;

namespace {

struct Ink {
    float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
};
Ink InkOf(const TextLayout& l) {
    Ink k;
    for (const auto& q : l.quads) {
        k.xMin = std::min(k.xMin, q.pos.XMin());
        k.yMin = std::min(k.yMin, q.pos.YMin());
        k.xMax = std::max(k.xMax, q.pos.XMax());
        k.yMax = std::max(k.yMax, q.pos.YMax());
    }
    return k;
}

class TextTest : public VornTest::UiTest {
protected:
    Font& Sans() {
        if (!font) font = Font::Default();
        EXPECT_NE(font, nullptr) << "the default font loads from the assets";
        return *font;
    }
    std::shared_ptr<Font> font;
};

TEST_F(TextTest, AlignmentPlacesTheTextInItsBox) {
    const float W = 600, H = 200;
    const int px = 40;
    for (int a = 0; a < 9; ++a) {
        TextLayoutSettings s;
        s.pixelSize = px;
        s.alignment = static_cast<TextAnchor>(a);
        s.width = W;
        s.height = H;
        TextLayout l = TextLayout::Build(Sans(), "Hg", s);
        ASSERT_EQ(l.quads.size(), 2u);
        Ink k = InkOf(l);
        const Font::SizeMetrics m = Sans().Metrics(px);
        const int column = a % 3, row = a / 3;
        const float blockTop = static_cast<float>(l.baselines[0] + m.ascender);
        const float blockBottom = static_cast<float>(l.baselines[0] + m.descender);
        const std::string name = UiEnumNames<TextAnchor>::names[a];
        if (column == 0) {
            EXPECT_LE(k.xMin, 4) << name;
        }
        if (column == 1) {
            EXPECT_NEAR((k.xMin + k.xMax) / 2, W / 2, 3) << name;
        }
        if (column == 2) {
            EXPECT_GE(k.xMax, W - 4) << name;
        }
        EXPECT_LE(k.xMax, W) << name;
        if (row == 0) {
            EXPECT_EQ(blockTop, H) << name;
        }
        if (row == 1) {
            EXPECT_NEAR((blockTop + blockBottom) / 2, H / 2, 1) << name;
        }
        if (row == 2) {
            EXPECT_EQ(blockBottom, 0) << name;
        }
        EXPECT_LE(k.yMax, blockTop) << name;
        EXPECT_GE(k.yMin, blockBottom) << name;
    }
}

TEST_F(TextTest, LinesAreOneLineHeightApartTimesTheSpacing) {
    for (int px : {30, 60}) {
        const Font::SizeMetrics m = Sans().Metrics(px);
        EXPECT_GT(m.lineHeight, 1.1 * px) << "DejaVu Sans sets lines about 1.16 em apart";
        EXPECT_LT(m.lineHeight, 1.25 * px);
        for (float spacing : {1.0f, 1.5f}) {
            TextLayoutSettings s;
            s.pixelSize = px;
            s.lineSpacing = spacing;
            TextLayout l = TextLayout::Build(Sans(), "A\nA\nA", s);
            ASSERT_EQ(l.baselines.size(), 3u);
            const int pitch = static_cast<int>(std::lround(static_cast<float>(m.lineHeight) * spacing));
            EXPECT_EQ(l.baselines[0] - l.baselines[1], pitch);
            EXPECT_EQ(l.baselines[1] - l.baselines[2], pitch);
            EXPECT_EQ(l.quads[0].pos.x, l.quads[1].pos.x) << "each line starts at the left";
        }
    }
}

TEST_F(TextTest, WrappingKeepsEveryLineInsideTheBox) {
    TextLayoutSettings s;
    s.pixelSize = 30;
    s.wrap = true;
    s.width = 150;
    TextLayout words = TextLayout::Build(Sans(), "coins for a video", s);
    EXPECT_GE(words.lineWidths.size(), 2u);
    for (int w : words.lineWidths)
        EXPECT_LE(w, 150);
    TextLayout longWord = TextLayout::Build(Sans(), "INTERSTITIALADVERTISEMENT", s);
    EXPECT_GE(longWord.lineWidths.size(), 3u) << "a word wider than the box breaks between letters";
    for (int w : longWord.lineWidths)
        EXPECT_LE(w, 150);
    s.wrap = false;
    EXPECT_EQ(TextLayout::Build(Sans(), "coins for a video", s).lineWidths.size(), 1u);
}

TEST_F(TextTest, BestFitChoosesTheLargestSizeThatFits) {
    Text label;
    label.text = "UNLOCK RANDOM SKIN";
    label.bestFit = true;
    label.wrap = false;
    label.minSize = 10;
    label.maxSize = 100;
    TextLayout l = label.LayoutFor({0, 0, 300, 100}, 1);
    EXPECT_LE(l.width, 300);
    EXPECT_LT(l.pixelSize, 100);
    label.text = "OK";
    EXPECT_EQ(label.LayoutFor({0, 0, 300, 200}, 1).pixelSize, 100) << "short text takes the largest size";
    label.text = "this does not fit at all, not even at ten";
    EXPECT_EQ(label.LayoutFor({0, 0, 50, 20}, 1).pixelSize, 10) << "never below the minimum";
}

class TextScreenTest : public VornTest::UiTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    TextScreenTest() : UiTest(GetParam().first, GetParam().second) {}
};

TEST_P(TextScreenTest, GlyphsAreRasterisedAtScreenSizeAndSitOnWholePixels) {
    Node* canvas = MakeCanvas();
    Node* n = MakeRect(canvas, "label", {0, 0}, {0, 0}, {100.3f, 500.7f}, {800, 200}, {0, 0});
    auto* text = n->AddComponent<Text>();
    text->text = "HIH 12345";
    text->fontSize = 60;
    std::vector<UiDrawCommand> out;
    canvas->GetComponent<Canvas>()->BuildUi(out);
    ASSERT_EQ(out.size(), 1u);
    const float scale = static_cast<float>(GetParam().first) / 1080;
    EXPECT_EQ(text->PixelSizeFor(scale), std::lround(60 * scale));
    const auto& v = out[0].vertices;
    ASSERT_EQ(v.size(), 8u * 4);
    float capHeight = 0;
    for (size_t q = 0; q < v.size(); q += 4) {
        const Vec2 p0 = v[q].position, p2 = v[q + 2].position;
        EXPECT_FLOAT_EQ(p0.x, std::round(p0.x)) << "glyph corners on whole pixels";
        EXPECT_FLOAT_EQ(p0.y, std::round(p0.y));
        // One texel per screen pixel: the quad's pixel size equals its atlas size.
        EXPECT_NEAR(p2.x - p0.x, (v[q + 2].uv.x - v[q].uv.x) * Font::PAGE_SIZE, 1e-3);
        EXPECT_NEAR(p2.y - p0.y, (v[q + 2].uv.y - v[q].uv.y) * Font::PAGE_SIZE, 1e-3);
        if (q == 0) capHeight = p2.y - p0.y;
    }
    // DejaVu's capitals are 0.73 em tall.
    EXPECT_NEAR(capHeight, 0.73f * 60 * scale, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Screens, TextScreenTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{720, 1280}));

TEST_F(TextTest, ShadowAndOutlineDrawBehindTheText) {
    Node* canvas = MakeCanvas();
    Node* n = MakeRect(canvas, "label", {0, 0}, {0, 0}, {100, 100}, {400, 100}, {0, 0});
    auto* text = n->AddComponent<Text>();
    text->text = "I";
    text->color = Color(1, 1, 0);
    text->shadowOffset = {4, -4};
    text->shadowColor = Color(0, 0, 0, 0.5f);
    std::vector<UiDrawCommand> out;
    canvas->GetComponent<Canvas>()->BuildUi(out);
    ASSERT_EQ(out[0].vertices.size(), 8u);
    EXPECT_EQ(out[0].vertices[0].color, Color(0, 0, 0, 0.5f)) << "shadow first";
    EXPECT_EQ(out[0].vertices[4].color, Color(1, 1, 0));
    EXPECT_EQ(out[0].vertices[0].position - out[0].vertices[4].position, (Vec2{4, -4}));

    text->shadowOffset = {};
    text->outlineWidth = 2;
    out.clear();
    canvas->GetComponent<Canvas>()->BuildUi(out);
    EXPECT_EQ(out[0].vertices.size(), 9u * 4) << "eight outline copies and the text";
}

TEST_F(TextTest, WorldTextLiesInTheNodePlaneAtItsFontSize) {
    Node* n = t.World().CreateNode("money");
    n->SetLocalPosition({1, 2, 3});
    n->SetLayer(5);
    auto* w = n->AddComponent<WorldText>();
    w->text = "+12$";
    w->fontSize = 2;
    std::vector<WorldUiCommand> out;
    w->BuildWorldUi(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].layer, 5);
    EXPECT_EQ(out[0].model, n->LocalToWorld());
    float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
    for (const UiVertex& v : out[0].draw.vertices) {
        xMin = std::min(xMin, v.position.x);
        xMax = std::max(xMax, v.position.x);
        yMin = std::min(yMin, v.position.y);
        yMax = std::max(yMax, v.position.y);
    }
    EXPECT_NEAR(xMin + xMax, 0, 0.1f) << "centred on the node";
    EXPECT_NEAR(yMin + yMax, 0, 0.3f);
    EXPECT_GT(yMax - yMin, 1.2f) << "about 0.73 em for the digits and $";
    EXPECT_LT(yMax - yMin, 2.2f);
    bool found = false;
    for (UiLayer* l : UiLayers::Sorted())
        found = found || l == w;
    EXPECT_TRUE(found);
    n->SetActive(false);
    for (UiLayer* l : UiLayers::Sorted())
        EXPECT_NE(l, w) << "hidden labels leave the layer list";
}

TEST(Utf8, DecodesAndReplacesBadBytes) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9"), (std::vector<uint32_t>{'a', 0xE9}));
    EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC"), (std::vector<uint32_t>{0x20AC}));
    EXPECT_EQ(DecodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD}));
    EXPECT_EQ(DecodeUtf8("\xFFz"), (std::vector<uint32_t>{0xFFFD, 'z'}));
}

} // namespace
