// The GL backend end to end, offscreen, on GL ES 3 and on desktop GL 3.3 core: instanced pieces
// with per-instance palette coordinates, the clear colour, and clipped UI, read back from a PNG.
#include "tests/engine/render/RenderFixture.h"

#include "engine/render/ImageIo.h"
#include "engine/render/Shader.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace Engine;
using VornTest::CubeMesh;
using VornTest::RenderLoop;

namespace {

struct Rgb {
    int r, g, b;
};

class Png {
public:
    explicit Png(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
        ok = DecodeImage(bytes, width, height, px);
    }
    Rgb At(int x, int y) const {
        const uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> px;
};

void ExpectColor(Rgb got, Rgb want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 3) << where;
    EXPECT_NEAR(got.g, want.g, 3) << where;
    EXPECT_NEAR(got.b, want.b, 3) << where;
}

struct GreenCorner : UiLayer {
    void BuildUi(std::vector<UiDrawCommand>& out) override {
        UiDrawCommand c;
        Color green{0, 1, 0, 1};
        c.vertices = {{{0, 0}, {0, 0}, green},
                      {{40, 0}, {1, 0}, green},
                      {{40, 40}, {1, 1}, green},
                      {{0, 40}, {0, 1}, green}};
        c.indices = {0, 1, 2, 0, 2, 3};
        c.clip = true;
        c.clipX = 0;
        c.clipY = 0;
        c.clipWidth = 20;
        c.clipHeight = 20;
        out.push_back(std::move(c));
    }
};

} // namespace

class GlSmokeTest : public ::testing::TestWithParam<GlApi> {};

TEST_P(GlSmokeTest, PiecesClearColourAndUiOnScreen) {
    RenderLoop r(RenderOptions::Gl, 160, 120, GetParam());
    ASSERT_EQ(r.setup->ActiveBackend(), RenderOptions::Gl) << "no offscreen GL context";
    ASSERT_EQ(r.setup->Window()->IsGles(), GetParam() == GlApi::Gles3);

    Camera* cam = r.AddCamera({0, 0, -10});
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(3);
    cam->SetBackgroundColor({0.2f, 0.4f, 0.6f, 1});

    // A palette with red at entry 4 and blue at entry 11 (colour indices 5 and 12).
    std::vector<uint8_t> palette(1024, 0);
    palette[4 * 4 + 0] = 255;
    palette[11 * 4 + 2] = 255;
    for (int i = 0; i < 256; ++i)
        palette[i * 4 + 3] = 255;
    auto tex =
        Texture::Create({256, 1, TextureFilter::Point, TextureWrap::Clamp, true, false}, palette.data());
    auto material = Material::Create(r.loop.systems.assets->Load<Shader>("Shaders/Unlit"));
    ASSERT_NE(material->GetShader(), nullptr);
    material->SetMainTexture(tex);
    r.AddObject(CubeMesh({4.5f / 256, 0.5f}), material, {-1.5f, 0, 0});
    r.AddObject(CubeMesh({11.5f / 256, 0.5f}), material, {1.5f, 0, 0});

    GreenCorner ui;
    UiLayers::Add(&ui);
    FrameStats s = r.Frame();
    EXPECT_EQ(s.drawCalls, 2); // both cubes in one instanced call, and the UI
    auto file = std::filesystem::temp_directory_path() /
                ("vorn-gl-smoke-" + std::to_string(static_cast<int>(GetParam())) + ".png");
    ASSERT_TRUE(r.setup->Capture(file));
    UiLayers::Remove(&ui);

    Png png(file);
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, 160);
    ASSERT_EQ(png.height, 120);
    // Ortho size 3 over 120 pixels: 20 pixels per unit, the centre at (80, 60).
    ExpectColor(png.At(80 - 30, 60), {255, 0, 0}, "left cube");
    ExpectColor(png.At(80 + 30, 60), {0, 0, 255}, "right cube");
    ExpectColor(png.At(80, 60), {51, 102, 153}, "between the cubes: clear colour");
    ExpectColor(png.At(150, 110), {51, 102, 153}, "top-right corner");
    ExpectColor(png.At(10, 10), {0, 255, 0}, "UI inside its clip");
    ExpectColor(png.At(30, 30), {51, 102, 153}, "UI outside its clip");
    std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(BothGl, GlSmokeTest, ::testing::Values(GlApi::Gles3, GlApi::Core33),
                         [](const auto& testInfo) {
                             return testInfo.param == GlApi::Gles3 ? "Gles3" : "Core33";
                         });
