// The demo screen drawn by the GL renderer (headless) at 540x960 and 1080x1920, compared pixel by
// pixel with the software rasteriser's picture of the same draw commands. With VORN_UI_SNAPSHOTS
// set to a folder, both pictures are kept there to look at.
#include "SoftRaster.h"
#include "tests/support/ScreenCapture.h"

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIo.h"
#include "engine/render/RenderSetup.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Systems.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystems.h"
#include "engine/ui/WorldText.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace Engine;

namespace {

class UiDemoGlTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(UiDemoGlTest, RendererDrawsWhatTheCommandsSay) {
    const auto [w, h] = GetParam();
    Log::SetConsoleLevel(LogLevel::Error);
    MainLoop loop;
    loop.SetFixedFrameTime(1.0 / 60);
    RenderOptions options;
    options.headless = true;
    options.width = w;
    options.height = h;
    options.audio = false;
    auto platform = RenderSetup::Create(loop, options);
    CoreSystems core = InstallCoreSystems(loop, VORN_ASSETS_DIR);
    InstallUiSystems(loop);
    platform->InstallRenderer(core.assets);
    if (platform->ActiveBackend() != RenderOptions::Gl) GTEST_SKIP() << "no GL context on this machine";
    ASSERT_EQ(Screen::Width(), w);

    auto layout = core.assets->Load<Layout>("Scenes/UiDemo");
    ASSERT_NE(layout, nullptr);
    auto built = LayoutBuilder(loop.GetWorld(), core.assets).Build(*layout, nullptr, nullptr);
    ASSERT_EQ(built.errors, 0);
    loop.Frame();
    loop.Frame();

    VornTest::CapturedImage shot;
    ASSERT_TRUE(VornTest::CaptureScreen(
        *platform, "UiDemo_gl_" + std::to_string(w) + "x" + std::to_string(h) + ".png", shot));
    ASSERT_EQ(shot.width, w);
    ASSERT_EQ(shot.height, h);
    const std::vector<uint8_t>& gl = shot.rgba;
    const char* keep = std::getenv("VORN_UI_SNAPSHOTS");

    std::vector<UiDrawCommand> cmds;
    built.roots[0]->GetComponent<Canvas>()->BuildUi(cmds);
    VornTest::SoftRaster soft(w, h);
    soft.Draw(cmds);
    if (keep)
        soft.WritePng(std::string(keep) + "/UiDemo_soft_" + std::to_string(w) + "x" + std::to_string(h) +
                      ".png");

    // Edges may differ by filtering details; the picture as a whole must agree.
    double total = 0;
    int far = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* g = &gl[(static_cast<size_t>(y) * w + x) * 4];
            Color s = soft.At(x, y);
            const float sc[3] = {s.r, s.g, s.b};
            float worst = 0;
            for (int c = 0; c < 3; ++c) {
                float d = std::fabs(g[c] / 255.0f - std::clamp(sc[c], 0.0f, 1.0f));
                total += d;
                worst = std::max(worst, d);
            }
            if (worst > 24 / 255.0f) ++far;
        }
    const double pixels = static_cast<double>(w) * h;
    EXPECT_LT(total / (pixels * 3), 2.0 / 255) << "mean difference per channel";
    EXPECT_LT(far / pixels, 0.005) << "share of pixels that differ clearly";
}

TEST(WorldTextGl, LabelFacesACameraLookingAlongPlusZ) {
    Log::SetConsoleLevel(LogLevel::Error);
    MainLoop loop;
    loop.SetFixedFrameTime(1.0 / 60);
    RenderOptions options;
    options.headless = true;
    options.audio = false;
    auto platform = RenderSetup::Create(loop, options);
    CoreSystems core = InstallCoreSystems(loop, VORN_ASSETS_DIR);
    InstallUiSystems(loop);
    platform->InstallRenderer(core.assets);
    if (platform->ActiveBackend() != RenderOptions::Gl) GTEST_SKIP() << "no GL context on this machine";
    Node* cam = loop.GetWorld().CreateNode("camera");
    cam->SetLocalPosition({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    camera->SetBackgroundColor(Color::Black());
    Node* label = loop.GetWorld().CreateNode("label");
    auto* text = label->AddComponent<WorldText>();
    text->text = "L";
    text->fontSize = 4;
    text->color = Color(1, 1, 0);
    loop.Frame();

    VornTest::CapturedImage shot;
    ASSERT_TRUE(VornTest::CaptureScreen(*platform, "WorldText_gl.png", shot));
    const int w = shot.width, h = shot.height;
    const std::vector<uint8_t>& px = shot.rgba;
    // An upright, unmirrored L: most of its ink is in the left half and in the lower half.
    double left = 0, right = 0, low = 0, high = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double ink = px[(static_cast<size_t>(y) * w + x) * 4 + 1] / 255.0;
            (x < w / 2 ? left : right) += ink;
            (y < h / 2 ? low : high) += ink;
        }
    EXPECT_GT(left + right, 1000) << "the label is on screen";
    EXPECT_GT(left, 1.5 * right);
    EXPECT_GT(low, 1.2 * high);
}

INSTANTIATE_TEST_SUITE_P(Screens, UiDemoGlTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}));

} // namespace
