// The simulated ad network, stepped by hand: loads after their delay, answers on the next step,
// fill and show failures, the rewarded countdown, pause, settings and the advertising id.
#include "platform/ads/SimulatedAdNetwork.h"
#include "engine/core/Log.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

/// Every event the SDK raises, as short strings in order.
struct Recorder {
    std::vector<std::string> events;
    explicit Recorder(AdMediationSdk& sdk) {
        auto& e = sdk.Events();
        auto add = [this](std::string s) { events.push_back(std::move(s)); };
        e.interstitialAdReady.Subscribe([add] { add("fs ready"); });
        e.interstitialAdLoadFailed.Subscribe(
            [add](const AdError& x) { add("fs load failed " + std::to_string(x.code)); });
        e.interstitialAdOpened.Subscribe([add] { add("fs opened"); });
        e.interstitialAdShowSucceeded.Subscribe([add] { add("fs shown"); });
        e.interstitialAdShowFailed.Subscribe(
            [add](const AdError& x) { add("fs show failed " + std::to_string(x.code)); });
        e.interstitialAdClicked.Subscribe([add] { add("fs clicked"); });
        e.interstitialAdClosed.Subscribe([add] { add("fs closed"); });
        e.rewardedVideoAvailabilityChanged.Subscribe(
            [add](bool a) { add(a ? "rw available" : "rw unavailable"); });
        e.rewardedVideoAdOpened.Subscribe([add] { add("rw opened"); });
        e.rewardedVideoAdStarted.Subscribe([add] { add("rw started"); });
        e.rewardedVideoAdEnded.Subscribe([add] { add("rw ended"); });
        e.rewardedVideoAdRewarded.Subscribe([add](const AdPlacement& p) { add("rw rewarded " + p.name); });
        e.rewardedVideoAdClicked.Subscribe([add](const AdPlacement&) { add("rw clicked"); });
        e.rewardedVideoAdShowFailed.Subscribe(
            [add](const AdError& x) { add("rw show failed " + std::to_string(x.code)); });
        e.rewardedVideoAdClosed.Subscribe([add] { add("rw closed"); });
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

class SimulatedAdNetworkTest : public ::testing::Test {
protected:
    std::unique_ptr<SimulatedAdNetwork> Make(AdNetworkSettings s) {
        SimulatedAdNetwork::Options o;
        o.settings = s;
        o.deterministic = true;
        o.advertisingIdFile = data.Path() / "advertising_id.txt";
        return std::make_unique<SimulatedAdNetwork>(std::move(o));
    }
    /// Steps the network to `t` seconds (no loop runs here, so the SDK's clock reads 0).
    void At(SimulatedAdNetwork& sdk, double t) { sdk.Tick(t); }

    static AdNetworkSettings Fast() {
        AdNetworkSettings s;
        s.interstitial = {1, 1.5, 0};
        s.rewardedVideo = {1, 2, 0};
        s.rewardedDuration = 15;
        s.retryDelay = 10;
        return s;
    }

    VornTest::TempDir data;
};

TEST_F(SimulatedAdNetworkTest, AnInterstitialLoadsAfterItsDelayAndEachAnswerComesOnTheNextStep) {
    auto sdk = Make(Fast());
    Recorder rec(*sdk);
    sdk->Init("key");
    sdk->LoadInterstitial();
    At(*sdk, 1.4);
    EXPECT_FALSE(sdk->IsInterstitialReady());
    At(*sdk, 1.5);
    EXPECT_TRUE(sdk->IsInterstitialReady());
    EXPECT_EQ(rec.Take(), Events{"fs ready"});

    sdk->ShowInterstitial();
    EXPECT_TRUE(rec.Take().empty());
    EXPECT_FALSE(sdk->IsInterstitialReady()); // one load, one show
    At(*sdk, 1.6);
    EXPECT_EQ(rec.Take(), (Events{"fs opened", "fs shown"}));
    EXPECT_EQ(sdk->Showing(), AdKind::Interstitial);
    sdk->Click();
    sdk->Close();
    EXPECT_EQ(sdk->Showing(), AdKind::None);
    At(*sdk, 1.7);
    EXPECT_EQ(rec.Take(), (Events{"fs clicked", "fs closed"}));
}

TEST_F(SimulatedAdNetworkTest, LoadsAndShowsFailTheWayTheSettingsAndStateSay) {
    struct Case {
        const char* name;
        double fill, showFailure;
        bool init, load, show;
        Events expected;
    };
    const Case cases[] = {
        {"no fill", 0, 0, true, true, false, {"fs load failed 509"}},
        {"before init", 1, 0, false, true, false, {"fs load failed 508"}},
        {"show without a load", 1, 0, true, false, true, {"fs show failed 509"}},
        {"show fails", 1, 1, true, true, true, {"fs ready", "fs show failed 520"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Fast();
        s.interstitial.fillRate = c.fill;
        s.interstitial.showFailureRate = c.showFailure;
        s.rewardedVideo.loadDelay = 100; // keep rewarded videos out of the picture
        auto sdk = Make(s);
        Recorder rec(*sdk);
        if (c.init) sdk->Init("key");
        if (c.load) sdk->LoadInterstitial();
        At(*sdk, 2);
        if (c.show) sdk->ShowInterstitial();
        At(*sdk, 3);
        EXPECT_EQ(rec.Take(), c.expected);
        EXPECT_EQ(sdk->Showing(), AdKind::None);
    }
}

TEST_F(SimulatedAdNetworkTest, ARewardedVideoIsWatchedOnlyWhenItsCountdownRanOut) {
    struct Case {
        double closeAt; // seconds after the show
        Events expected;
    };
    const Case cases[] = {
        {5, {"rw unavailable", "rw opened", "rw started", "rw closed"}},
        {15,
         {"rw unavailable", "rw opened", "rw started", "rw ended", "rw rewarded DefaultRewardedVideo",
          "rw closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeAt);
        auto sdk = Make(Fast());
        Recorder rec(*sdk);
        sdk->Init("key");
        At(*sdk, 0);
        At(*sdk, 2);
        ASSERT_EQ(rec.Take(), Events{"rw available"});
        ASSERT_TRUE(sdk->IsRewardedVideoAvailable());

        sdk->ShowRewardedVideo();
        EXPECT_FALSE(sdk->IsRewardedVideoAvailable());
        EXPECT_DOUBLE_EQ(sdk->CountdownRemaining(), 15);
        for (double t = 2; t < 2 + c.closeAt - 1e-9; t += 0.5)
            At(*sdk, t + 0.5);
        sdk->Close();
        At(*sdk, 2 + c.closeAt + 0.1);
        EXPECT_EQ(rec.Take(), c.expected);
        // The next video loads on its own.
        At(*sdk, 2 + c.closeAt + 2.1);
        EXPECT_EQ(rec.Take(), Events{"rw available"});
    }
}

TEST_F(SimulatedAdNetworkTest, TheCountdownStandsStillWhileTheApplicationIsPaused) {
    auto sdk = Make(Fast());
    sdk->Init("key");
    At(*sdk, 0);
    At(*sdk, 2);
    sdk->ShowRewardedVideo();
    At(*sdk, 7);
    sdk->OnApplicationPause(true);
    At(*sdk, 30);
    EXPECT_DOUBLE_EQ(sdk->CountdownRemaining(), 10);
    sdk->OnApplicationPause(false);
    At(*sdk, 40);
    EXPECT_DOUBLE_EQ(sdk->CountdownRemaining(), 0);
}

TEST_F(SimulatedAdNetworkTest, AutoCloseEndsAnAdOnItsOwn) {
    auto s = Fast();
    s.autoCloseSeconds = 4;
    auto sdk = Make(s);
    Recorder rec(*sdk);
    sdk->Init("key");
    At(*sdk, 0);
    At(*sdk, 2);
    sdk->ShowRewardedVideo();
    At(*sdk, 4);
    At(*sdk, 6);
    EXPECT_EQ(sdk->Showing(), AdKind::None);
    At(*sdk, 6.1);
    EXPECT_EQ(rec.Take().back(), "rw closed");
}

TEST_F(SimulatedAdNetworkTest, AFixedSeedGivesTheSameFillEveryRun) {
    auto run = [&] {
        auto s = Fast();
        s.interstitial.fillRate = 0.5;
        s.interstitial.loadDelay = 0;
        s.seed = 7;
        auto sdk = Make(s);
        Recorder rec(*sdk);
        sdk->Init("key");
        std::string fills;
        for (int i = 0; i < 24; ++i) {
            sdk->LoadInterstitial();
            At(*sdk, i);
            fills += sdk->IsInterstitialReady() ? '1' : '0';
            if (sdk->IsInterstitialReady()) {
                sdk->ShowInterstitial();
                sdk->Close();
            }
        }
        return fills;
    };
    const std::string first = run();
    EXPECT_EQ(run(), first);
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_NE(first.find('1'), std::string::npos);
}

TEST_F(SimulatedAdNetworkTest, SettingsComeFromTheDataFolderElseTheShippedDefaults) {
    VornTest::TempDir assets;
    assets.Write("Settings/ads.json", R"({"interstitial": {"fillRate": 0.25, "loadDelay": 4}})");
    auto make = [&] {
        SimulatedAdNetwork::Options o;
        o.settingsFile = data.Path() / "ads.json";
        o.assetSettingsFile = assets.Path() / "Settings/ads.json";
        return std::make_unique<SimulatedAdNetwork>(std::move(o));
    };
    EXPECT_DOUBLE_EQ(make()->Settings().interstitial.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(make()->Settings().interstitial.loadDelay, 4);

    data.Write("ads.json", R"({"interstitial": {"fillRate": 7, "loadDelay": 0.5},
                               "rewardedVideo": {"duration": 5}, "seed": -1})");
    Engine::LogCapture log;
    auto sdk = make();
    EXPECT_DOUBLE_EQ(sdk->Settings().interstitial.fillRate, 1);    // out of range: built-in default kept
    EXPECT_DOUBLE_EQ(sdk->Settings().interstitial.loadDelay, 0.5); // the rest of the file applies
    EXPECT_DOUBLE_EQ(sdk->Settings().rewardedDuration, 5);
    EXPECT_TRUE(log.Contains("\"fillRate\" must be a number from 0 to 1"));
    EXPECT_TRUE(log.Contains("\"seed\" must be a whole number"));
}

TEST_F(SimulatedAdNetworkTest, TheAdvertisingIdIsGeneratedOnceAndKept) {
    const std::string id = Make(Fast())->AdvertiserId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(Make(Fast())->AdvertiserId(), id);
    auto s = Fast();
    s.advertisingId = "test-device-1";
    EXPECT_EQ(Make(s)->AdvertiserId(), "test-device-1");
}

TEST_F(SimulatedAdNetworkTest, ASecondInitIsIgnored) {
    auto sdk = Make(Fast());
    Engine::LogCapture log;
    sdk->Init("7c-first-key");
    sdk->Init("7c-other-key");
    EXPECT_EQ(sdk->InitCalls(), 2);
    EXPECT_TRUE(log.Contains("Ad SDK initialised a second time"));
    EXPECT_EQ(log.CountContaining("7c-"), 0); // the key is never logged
}

} // namespace
