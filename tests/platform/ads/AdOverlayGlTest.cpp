// The ad page as the GL renderer draws it: the dark page over the whole screen, the title and the
// close button in the top-right corner. With VORN_UI_SNAPSHOTS set to a folder the picture is kept.
#include "engine/core/Screen.h"
#include "engine/render/ImageIo.h"
#include "engine/render/RenderSetup.h"
#include "engine/scene/Systems.h"
#include "engine/ui/UiSystems.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/ServiceTicks.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Engine;

namespace {

TEST(AdOverlayGl, ThePageCoversTheScreenWithItsCloseButtonTopRight) {
    Log::SetConsoleLevel(LogLevel::Error);
    MainLoop loop;
    loop.SetFixedFrameTime(1.0 / 60);
    RenderOptions options;
    options.headless = true;
    options.width = 540;
    options.height = 960;
    options.audio = false;
    auto platform = RenderSetup::Create(loop, options);
    CoreSystems core = InstallCoreSystems(loop, VORN_ASSETS_DIR);
    InstallUiSystems(loop);
    platform->InstallRenderer(core.assets);
    loop.AddSystem(std::make_unique<Platform::ServiceTicks>());
    if (platform->ActiveBackend() != RenderOptions::Gl) GTEST_SKIP() << "no GL context on this machine";

    Platform::SimulatedAdNetwork::Options o;
    Platform::AdNetworkSettings s;
    s.interstitial = {1, 0, 0};
    o.settings = s;
    o.presenter = std::make_unique<Platform::AdOverlayPresenter>();
    Platform::SimulatedAdNetwork sdk(std::move(o));
    sdk.Init("key");
    sdk.LoadInterstitial();
    loop.Frame();
    loop.Frame();
    ASSERT_TRUE(sdk.IsInterstitialReady());
    sdk.ShowInterstitial();
    loop.Frame();
    loop.Frame();

    VornTest::CapturedImage shot;
    ASSERT_TRUE(VornTest::CaptureScreen(*platform, "AdOverlay_gl.png", shot));
    const int w = shot.width, h = shot.height;
    const std::vector<uint8_t>& px = shot.rgba;
    // Rows come bottom first; y here counts from the top.
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4]; };
    // The page: dark everywhere away from its labels.
    for (auto [x, y] : {std::pair{20, 900}, {520, 940}, {270, 700}}) {
        SCOPED_TRACE(::testing::Message() << x << "," << y);
        EXPECT_LT(at(x, y)[0], 40);
        EXPECT_LT(at(x, y)[2], 50);
    }
    // The close button: a lighter square 45 px in from the top-right corner (at half scale).
    EXPECT_GT(at(w - 45 + 20, 45 - 25)[0], 50);
}

} // namespace
