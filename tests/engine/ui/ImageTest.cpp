// Image geometry: fill amount clamping, filled modes, nine-slice borders, aspect fitting.
#include "UiTestSupport.h"

#include <cmath>
#include <limits>

using namespace Engine;

namespace {

float PolygonArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) * 0.5f;
}

TEST(ImageFill, AmountIsClampedAndNotANumberCountsAsEmpty) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> cases[] = {{-1, 0}, {0, 0},   {0.3f, 0.3f}, {1, 1},
                                             {2, 1},  {nan, 0}, {inf, 1},     {-inf, 0}};
    for (auto [in, want] : cases) {
        Image img;
        img.SetFillAmount(in);
        EXPECT_EQ(img.FillAmount(), want) << in;
    }
}

TEST(ImageFill, FilledShapesCoverTheirShareFromTheOrigin) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;
        UiRect bounds; // normalised
    };
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.25f, 0.25f, {0, 0, 0.25f, 1}},
        {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.25f, 0.25f, {0.75f, 0, 0.25f, 1}},
        {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.6f, 0.6f, {0, 0, 1, 0.6f}},
        {"vertical from the top", FillMethod::Vertical, 1, true, 0.6f, 0.6f, {0, 0.4f, 1, 0.6f}},
        {"radial eighth from the top, clockwise",
         FillMethod::Radial360,
         2,
         true,
         0.125f,
         0.125f,
         {0.5f, 0.5f, 0.5f, 0.5f}},
        {"radial quarter from the top, clockwise",
         FillMethod::Radial360,
         2,
         true,
         0.25f,
         0.25f,
         {0.5f, 0.5f, 0.5f, 0.5f}},
        {"radial quarter from the top, anticlockwise",
         FillMethod::Radial360,
         2,
         false,
         0.25f,
         0.25f,
         {0, 0.5f, 0.5f, 0.5f}},
        {"radial half from the bottom", FillMethod::Radial360, 0, true, 0.5f, 0.5f, {0, 0, 0.5f, 1}},
        {"radial three quarters from the right", FillMethod::Radial360, 1, true, 0.75f, 0.75f, {0, 0, 1, 1}},
        {"radial almost full", FillMethod::Radial360, 3, true, 0.999f, 0.999f, {0, 0, 1, 1}},
        {"full", FillMethod::Radial360, 0, true, 1, 1, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        auto poly = Image::FillPolygon(c.method, c.origin, c.clockwise, c.amount);
        EXPECT_NEAR(PolygonArea(poly), c.area, 2e-3) << c.name;
        Vec2 lo{1, 1}, hi{0, 0};
        for (const Vec2& p : poly) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        EXPECT_NEAR(lo.x, c.bounds.x, 1e-4) << c.name;
        EXPECT_NEAR(lo.y, c.bounds.y, 1e-4) << c.name;
        EXPECT_NEAR(hi.x, c.bounds.XMax(), 1e-4) << c.name;
        EXPECT_NEAR(hi.y, c.bounds.YMax(), 1e-4) << c.name;
    }
    EXPECT_TRUE(Image::FillPolygon(FillMethod::Radial360, 0, true, 0).empty());
}

class ImageTest : public VornTest::UiTest {};

TEST_F(ImageTest, FilledImageMapsTheSpriteWithoutStretchingIt) {
    Node* canvas = MakeCanvas();
    Node* bar = MakeBox(canvas, "bar", {100, 100, 400, 40});
    auto* img = bar->GetComponent<Image>();
    img->imageType = ImageType::Filled;
    img->SetFillAmount(0.5f);
    std::vector<UiDrawCommand> out;
    canvas->GetComponent<Canvas>()->BuildUi(out);
    ASSERT_EQ(out.size(), 1u);
    float maxX = 0;
    for (const UiVertex& v : out[0].vertices) {
        EXPECT_NEAR(v.uv.x, (v.position.x - 100) / 400, 1e-5);
        EXPECT_NEAR(v.uv.y, (v.position.y - 100) / 40, 1e-5);
        maxX = std::max(maxX, v.position.x);
    }
    EXPECT_NEAR(maxX, 300, 1e-4);
    img->SetFillAmount(0);
    out.clear();
    canvas->GetComponent<Canvas>()->BuildUi(out);
    EXPECT_TRUE(out.empty()) << "an empty fill draws nothing";
}

TEST_F(ImageTest, SlicedBordersKeepTheirSizeOrShrinkInProportion) {
    auto sprite = Texture::Create(TextureDesc{64, 64});
    Image img;
    img.sprite = sprite;
    img.imageType = ImageType::Sliced;
    img.border = {28, 28, 28, 28};
    UiMeshBuilder mesh;
    img.Populate(mesh, {0, 0, 300, 100}, {});
    ASSERT_EQ(mesh.Runs().size(), 1u);
    const auto& v = mesh.Runs()[0].vertices;
    ASSERT_EQ(v.size(), 36u) << "nine quads";
    EXPECT_EQ(v[2].position, (Vec2{28, 28})) << "the corner quad keeps the border's size";
    EXPECT_NEAR(v[2].uv.x, 28.0f / 64, 1e-6);
    EXPECT_EQ(v[4 * 4 + 2].position, (Vec2{272, 72})) << "the middle stretches";

    mesh.Clear();
    img.Populate(mesh, {0, 0, 40, 100}, {});
    EXPECT_EQ(mesh.Runs()[0].vertices[2].position, (Vec2{20, 28})) << "too narrow: the side borders halve";
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    Image img;
    img.sprite = Texture::Create(TextureDesc{200, 100});
    img.preserveAspect = true;
    UiMeshBuilder mesh;
    img.Populate(mesh, {0, 0, 100, 100}, {});
    const auto& v = mesh.Runs()[0].vertices;
    EXPECT_EQ(v[0].position, (Vec2{0, 25}));
    EXPECT_EQ(v[2].position, (Vec2{100, 75}));
}

} // namespace
