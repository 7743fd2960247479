// Screen anti-aliasing on GL ES 3 and desktop GL 3.3 core, offscreen: with multisampling asked for,
// a slanted edge is blended into the background; without, every pixel is one colour or the other;
// the request can change between frames.
#include "tests/engine/render/RenderFixture.h"

#include "engine/render/ImageIo.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Shader.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace Engine;
using VornTest::CubeMesh;
using VornTest::RenderLoop;

namespace {

/// Pixels of the captured screen that are neither the background nor the cube's red.
int BlendedPixels(RenderLoop& r, const std::string& name) {
    const auto file = std::filesystem::temp_directory_path() / ("vorn-msaa-" + name + ".png");
    if (!r.setup->Capture(file)) return -1;
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::filesystem::remove(file);
    if (!DecodeImage(bytes, w, h, px)) return -1;
    int blended = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        const bool background = px[i] == 0 && px[i + 1] == 0 && px[i + 2] == 0;
        const bool red = px[i] == 255 && px[i + 1] == 0 && px[i + 2] == 0;
        if (!background && !red) ++blended;
    }
    return blended;
}

struct SamplesGuard {
    ~SamplesGuard() { SetScreenSamples(0); }
};

} // namespace

class MultisampleTest : public ::testing::TestWithParam<GlApi> {};

TEST_P(MultisampleTest, SlantedEdgesAreSmoothOnlyWhileAskedFor) {
    SamplesGuard guard;
    RenderLoop r(RenderOptions::Gl, 160, 120, GetParam());
    ASSERT_EQ(r.setup->ActiveBackend(), RenderOptions::Gl) << "no offscreen GL context";
    Camera* cam = r.AddCamera({0, 0, -10});
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(3);
    cam->SetBackgroundColor({0, 0, 0, 1});
    std::vector<uint8_t> palette(1024, 255);
    palette[1] = palette[2] = 0; // entry 0 red
    auto tex =
        Texture::Create({256, 1, TextureFilter::Point, TextureWrap::Clamp, false, false}, palette.data());
    auto material = Material::Create(r.loop.systems.assets->Load<Shader>("Shaders/Unlit"));
    material->SetMainTexture(tex);
    Node* cube = r.AddObject(CubeMesh({0.5f / 256, 0.5f}), material, {0, 0, 0});
    cube->SetLocalScale({2.5f, 2.5f, 2.5f});
    cube->SetLocalEulerAngles({0, 0, 27});

    struct Step {
        int samples;
        bool smooth;
    };
    for (const Step s : {Step{0, false}, Step{4, true}, Step{0, false}, Step{4, true}}) {
        SetScreenSamples(s.samples);
        r.Frame();
        const int blended = BlendedPixels(r, std::to_string(s.samples));
        ASSERT_GE(blended, 0) << "the screen could not be read";
        if (s.smooth) {
            EXPECT_EQ(r.setup->Renderer()->Backend().ScreenSamples(), 4);
            // The cube's outline is about 4 x 2.5 x 20 = 200 pixels long: most of its pixels blend.
            EXPECT_GT(blended, 100) << "4x: the edge is blended";
        } else {
            EXPECT_EQ(r.setup->Renderer()->Backend().ScreenSamples(), 0);
            EXPECT_EQ(blended, 0) << "off: hard edges";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothGl, MultisampleTest, ::testing::Values(GlApi::Gles3, GlApi::Core33),
                         [](const auto& testInfo) {
                             return testInfo.param == GlApi::Gles3 ? "Gles3" : "Core33";
                         });
