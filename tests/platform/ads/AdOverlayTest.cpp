// The ad network inside a running loop: it steps itself each frame, raises its events on the main
// thread and draws each show as a full-screen page whose buttons end or click the ad.
#include "platform/ads/AdOverlay.h"
#include "engine/core/Node.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace Platform;

namespace {

class AdOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimulatedAdNetwork::Options o;
        AdNetworkSettings s;
        s.interstitial = {1, 0.5, 0};
        s.rewardedVideo = {1, 0.5, 0};
        s.rewardedDuration = 3;
        o.settings = s;
        o.deterministic = true;
        auto presenter = std::make_unique<AdOverlayPresenter>();
        overlays = presenter.get();
        o.presenter = std::move(presenter);
        sdk = std::make_unique<SimulatedAdNetwork>(std::move(o));
        auto& e = sdk->Events();
        e.rewardedVideoAdClosed.Subscribe([this] { Note("rw closed"); });
        e.rewardedVideoAdRewarded.Subscribe([this](const AdPlacement&) { Note("rw rewarded"); });
        e.rewardedVideoAdClicked.Subscribe([this](const AdPlacement&) { Note("rw clicked"); });
        e.interstitialAdClosed.Subscribe([this] { Note("fs closed"); });
        e.interstitialAdReady.Subscribe([this] { Note("fs ready"); });
    }
    void Note(std::string what) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        events.push_back(std::move(what));
    }
    AdOverlay* Overlay() const { return overlays->Current(); }

    VornTest::TestLoop t;
    std::unique_ptr<SimulatedAdNetwork> sdk;
    AdOverlayPresenter* overlays = nullptr;
    std::vector<std::string> events;
    std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(AdOverlayTest, ARewardedVideoPageCountsDownAndItsCloseButtonEndsTheAd) {
    sdk->Init("key");
    t.Step(45); // 0.75 s: the first video has loaded
    ASSERT_TRUE(sdk->IsRewardedVideoAvailable());
    sdk->ShowRewardedVideo();
    ASSERT_NE(Overlay(), nullptr);
    t.Step(1);
    EXPECT_EQ(Overlay()->CountdownText(), "Reward in 3 s");
    t.Step(60);
    EXPECT_EQ(Overlay()->CountdownText(), "Reward in 2 s");

    Overlay()->AdButton()->Press();
    Engine::Handle<Engine::Node> page = Overlay()->GetNode();
    Overlay()->CloseButton()->Press();
    EXPECT_EQ(sdk->Showing(), AdKind::None);
    t.Step(2);
    EXPECT_FALSE(page);
    EXPECT_EQ(events, (std::vector<std::string>{"rw clicked", "rw closed"}));
}

TEST_F(AdOverlayTest, ARewardedVideoLeftToTheEndIsRewardedAndAnInterstitialPageHasNoCountdown) {
    sdk->Init("key");
    sdk->LoadInterstitial();
    t.Step(45);
    sdk->ShowRewardedVideo();
    t.Step(200);
    EXPECT_EQ(Overlay()->CountdownText(), "Reward earned");
    Overlay()->CloseButton()->Press();
    t.Step(1);
    sdk->ShowInterstitial();
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Overlay()->CountdownText(), "");
    Overlay()->CloseButton()->Press();
    t.Step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"fs ready", "rw rewarded", "rw closed", "fs closed"}));
}

TEST(AdNetworkLoops, TheNetworkKeepsSteppingInALaterLoopAtTheSameAddress) {
    SimulatedAdNetwork::Options o;
    AdNetworkSettings s;
    s.interstitial = {1, 0.5, 0};
    o.settings = s;
    SimulatedAdNetwork sdk(std::move(o));
    int ready = 0;
    sdk.Events().interstitialAdReady.Subscribe([&] { ++ready; });
    std::optional<VornTest::TestLoop> t;
    for (int run = 1; run <= 2; ++run) {
        t.emplace(); // the same storage: the new loop sits where the old one was
        if (run == 1) sdk.Init("key");
        sdk.LoadInterstitial();
        t->Step(60);
        EXPECT_EQ(ready, run);
        t.reset();
    }
}

} // namespace
