// Ads in a booted run, against the simulated network: the capping rules, rewarded videos and
// their substitute, failures and the toasts that tell the player.
#include "game/services/Ads.h"
#include "game/core/GameManager.h"
#include "game/persistence/Profile.h"
#include "game/persistence/Statistics.h"
#include "game/scenes/SceneShield.h"
#include "game/services/Config.h"
#include "tests/game/services/ServicesTestLoop.h"

using namespace Vorn;
using RV = RewardedVideoState;
using Strings = std::vector<std::string>;

namespace {

// Runs the ad service in a booted game against a simulated ad network and checks three things: the
// answers callers get, the events logged and what is on screen. Start builds the run and sets the
// service pointer, so it has to come before the other helpers. Request gathers video answers in
// one list, while Logged moves a read position forward, so each call decides where the next
// comparison begins. Tests that boot several runs in a loop reset the run and that position
// themselves.
class AdsTest : public ::testing::Test {
protected:
    /// Boots a run (0.05 s frames) and waits until the remote values are in and the SDK started.
    void Start(VornTest::ServicesSetup setup = {}, const char* server = nullptr) {
        // Overrides the setup's own frame time, so step counts convert directly: 20 frames are 1 s
        // and 80 are 4 s.
        setup.frameTime = 0.05;
        run.emplace(setup);
        // The data folder belongs to the loop, so the file is written after the loop is built, and
        // before Boot so that the fetch finds it.
        if (server) std::ofstream(run->Data() / "remote_config.json") << server;
        run->Boot();
        ASSERT_TRUE(run->StepUntil([] {
            // Waiting for the third read as well as the state keeps a test from starting on values
            // of an earlier read.
            return Config::Instance()->CurrentState() == Config::State::Fetched &&
                   Config::Instance()->Loads() == 3;
        }));
        ads = Ads::Instance();
        ASSERT_EQ(ads->CurrentState(), Ads::State::Initialized);
    }
    /// Analytics events since the last call, "name" or "name place".
    Strings Logged() {
        Strings out;
        const auto all = run->t.analyticsBackend->Events();
        for (size_t i = seen; i < all.size(); ++i) {
            std::string s = all[i].name;
            // std::get throws when a parameter does not hold text, so this helper suits only
            // events with string parameters.
            for (const auto& p : all[i].parameters)
                s += " " + std::get<std::string>(p.value);
            out.push_back(s);
        }
        seen = all.size();
        return out;
    }
    bool ShieldUp() { return run->t.World().FindObjectOfType<LoadingShield>() != nullptr; }
    // An absolute time since the run started, not a wait: a time already passed takes no steps.
    void Time(double t) { run->StepToTime(t); }
    // Gives up after 2000 frames, 100 s here, so an ad that never loads fails the check instead of
    // hanging the test.
    void WaitForInterstitial() {
        ASSERT_TRUE(run->StepUntil(
            [] { return Ads::Instance()->CurrentInterstitialState() == Ads::InterstitialState::Available; }));
    }
    /// Asks for a video and records the answers.
    void Request(const std::string& place) {
        ads->ShowRewardedVideo(place, [this](RV r) { answers.push_back(r); });
    }

    // Optional, so that Start can build it from a setup and a test can end one run and boot
    // another.
    std::optional<VornTest::ServicesTestLoop> run;
    Ads* ads = nullptr;
    // Has to go back to 0 with a new run, whose event list starts empty, or the first events would
    // be skipped.
    size_t seen = 0;
    std::vector<RV> answers;
};

TEST_F(AdsTest, VipPlayersGetNoInterstitialAndNothingIsLogged) {
    Start();
    WaitForInterstitial();
    // With an ad loaded and the first capping time of 30 s passed, the VIP status is the only
    // reason left to refuse.
    Time(31);
    Profile::Instance()->SetVIP(true);
    Logged();
    int finished = 0;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++finished; }));
    EXPECT_EQ(finished, 1);
    run->Step(2);
    EXPECT_TRUE(Logged().empty());
    EXPECT_EQ(run->sdk->Showing(), Platform::AdKind::None);
}

TEST_F(AdsTest, TheFirstInterstitialWaitsForTheFirstCappingTimeOrTheGamesCount) {
    struct Case {
        double time;
        int games;
        bool shown;
    };
    // At 20 s the first capping time of 30 s still holds, so 9 games are refused and 10 get
    // through; at 31 s the time alone is enough, even with 0 games.
    const Case cases[] = {{20, 0, false}, {20, 9, false}, {20, 10, true}, {31, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.time << " s, " << c.games << " games");
        Start();
        Statistics::Instance()->SetPlayCount(c.games);
        // The ad is loaded before the clock is set, so a refusal comes from the capping and not
        // from a missing ad.
        WaitForInterstitial();
        Time(c.time);
        Logged();
        int finished = 0;
        EXPECT_EQ(ads->ShowInterstitial([&] { ++finished; }), c.shown);
        run->Step();
        EXPECT_EQ(run->sdk->Showing() == Platform::AdKind::Interstitial, c.shown);
        EXPECT_EQ(finished, 1); // at once when refused, when the ad is up otherwise
        // A show refused by the capping logs nothing, not even the request.
        EXPECT_EQ(Logged(), (c.shown ? Strings{"ad_fs_requested", "ad_fs_shown"} : Strings{}));
        run.reset();
        seen = 0;
    }
}

TEST_F(AdsTest, AWatchedVideoHoldsInterstitialsBackForItsCappingTimeEvenWithTheGamesCount) {
    Start();
    WaitForInterstitial();
    Time(31);
    Request("Shop");
    EXPECT_TRUE(ShieldUp());
    run->Step(80); // 4 s: the 3 s video has run out
    run->sdk->Close();
    run->Step(2);
    EXPECT_EQ(answers, std::vector<RV>{RV::Watched});
    EXPECT_EQ(Logged(), (Strings{"ad_rw_clicked Shop", "ad_rw_shown Shop", "ad_rw_watched Shop"}));
    // Read two frames after the close, so the cooldown may have begun slightly earlier; 59 s and
    // 60.1 s leave room on both sides of the 60 s limit.
    const double watchedAt = Engine::Time::RealtimeSinceStartup();

    // Ten games would lift the first capping, so the refusal at 59 s shows that the video's
    // cooldown outweighs the games count.
    Statistics::Instance()->SetPlayCount(10);
    Time(watchedAt + 59);
    EXPECT_FALSE(ads->CanShowInterstitial());
    Time(watchedAt + 60.1);
    EXPECT_TRUE(ads->CanShowInterstitial());
}

TEST_F(AdsTest, ASecondRequestWhilePendingIsClosedAtOnceAndLendsItsPlace) {
    Start();
    run->Step(20);
    Request("Shop");
    // The video already pending goes on under the new place: the shown and watched events carry
    // UpdatePower, although Shop asked first.
    Request("UpdatePower");
    EXPECT_EQ(answers, std::vector<RV>{RV::Closed});
    run->Step(80);
    run->sdk->Close();
    run->Step(2);
    // Both requests write to the same list, so this checks the order of the answers, not which
    // callback received which.
    EXPECT_EQ(answers, (std::vector<RV>{RV::Closed, RV::Watched}));
    EXPECT_EQ(Logged(), (Strings{"ad_rw_clicked Shop", "ad_rw_clicked UpdatePower", "ad_rw_shown UpdatePower",
                                 "ad_rw_watched UpdatePower"}));
    EXPECT_FALSE(ads->RewardedVideoPending());
}

TEST_F(AdsTest, AVideoClosedEarlyAnswersClosedAndLogsNoWatch) {
    Start();
    run->Step(20);
    Request("x2CapacityBonus");
    run->Step(20); // 1 s of 3
    ASSERT_EQ(run->sdk->Showing(), Platform::AdKind::RewardedVideo) << "the video is playing";
    run->sdk->Close();
    // Another 1.5 s, so that a late second answer or a shield left standing would show up in the
    // checks.
    run->Step(30);
    EXPECT_EQ(answers, std::vector<RV>{RV::Closed});
    EXPECT_EQ(Logged(), (Strings{"ad_rw_clicked x2CapacityBonus", "ad_rw_shown x2CapacityBonus"}));
    EXPECT_FALSE(ShieldUp());
}

TEST_F(AdsTest, TheSubstituteInterstitialCountsAsAWatchedVideo) {
    VornTest::ServicesSetup setup;
    setup.ads.rewardedVideo.fillRate = 0; // no videos at all
    Start(setup, R"({"interstitial_as_rewarded_video": true})");
    WaitForInterstitial();
    Logged();
    Request("gameplay_skip");
    EXPECT_TRUE(ShieldUp());
    run->Step(2);
    EXPECT_EQ(run->sdk->Showing(), Platform::AdKind::Interstitial);
    run->sdk->Close();
    run->Step(2);
    // The substitute was closed after about two frames and still answers Watched: its close is
    // enough, unlike a video closed after 1 s of 3.
    EXPECT_EQ(answers, std::vector<RV>{RV::Watched});
    EXPECT_EQ(Logged(), (Strings{"ad_rw_clicked gameplay_skip", "fs_as_rw_shown gameplay_skip",
                                 "fs_as_rw_watched gameplay_skip"}));
    // The cooldown runs from the close, and the next interstitial is on its way.
    const double closedAt = Engine::Time::RealtimeSinceStartup();
    Statistics::Instance()->SetPlayCount(10);
    // Without a loaded ad, the refusal below could come from the missing ad instead of the
    // cooldown.
    WaitForInterstitial();
    EXPECT_FALSE(ads->CanShowInterstitial());
    Time(closedAt + 60.1);
    EXPECT_TRUE(ads->CanShowInterstitial());
}

TEST_F(AdsTest, WhileInterstitialsAreNotAllowedAReadyOneIsNotShown) {
    Start();
    WaitForInterstitial();
    Time(31);
    ads->SetInterstitialAllowed(false);
    Logged();
    int finished = 0;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++finished; }));
    EXPECT_EQ(finished, 1);
    run->Step(2);
    EXPECT_EQ(run->sdk->Showing(), Platform::AdKind::None);
    // The request is logged although nothing is shown, unlike a refusal for VIP players or by the
    // capping, which leaves no event.
    EXPECT_EQ(Logged(), Strings{"ad_fs_requested"});
}

TEST_F(AdsTest, ThreeFailedLoadsEndARequestAndTheNextShowStartsAFreshOne) {
    VornTest::ServicesSetup setup;
    setup.ads.interstitial.fillRate = 0;
    Start(setup);
    int failures = 0;
    run->sdk->Events().interstitialAdLoadFailed.Subscribe([&](const Platform::AdError&) { ++failures; });
    Time(10);
    // Still 3 after 10 s, so the service does not try a fourth time by itself.
    EXPECT_EQ(failures, 3);
    EXPECT_FALSE(ads->RequestingInterstitial());
    EXPECT_EQ(ads->CurrentInterstitialState(), Ads::InterstitialState::LoadFailed);
    Time(31);
    Logged();
    int finished = 0;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++finished; }));
    EXPECT_EQ(finished, 1);
    // The failed request has left no ad, so the show is refused and answered at once, and it
    // starts the loading again.
    EXPECT_EQ(Logged(), (Strings{"ad_fs_requested", "ad_fs_load_failed"}));
    Time(35);
    // The new request gets its own three tries: 3 + 3 = 6.
    EXPECT_EQ(failures, 6);
}

TEST_F(AdsTest, NoVideoAnswersNotReadyWithTheToastForTheNetworkState) {
    struct Case {
        Platform::Reachability network;
        const char* toast;
    };
    const Case cases[] = {{Platform::Reachability::NotReachable, "No internet connection. Try again"},
                          {Platform::Reachability::ReachableViaCarrierDataNetwork,
                           "No video available at the moment. Try again later"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        VornTest::ServicesSetup setup;
        setup.ads.rewardedVideo.fillRate = 0;
        setup.reachability = c.network;
        Start(setup);
        // The answers belong to the fixture and outlast the run, so the first case's answer would
        // otherwise count in the second.
        answers.clear();
        Request("Shop");
        // No frame has been stepped: the answer arrives within the request itself.
        EXPECT_EQ(answers, std::vector<RV>{RV::NotReady});
        EXPECT_EQ(Logged(), (Strings{"ad_rw_clicked Shop", "ad_rw_not_available"}));
        EXPECT_EQ(run->toasts->Shown(), Strings{c.toast});
        EXPECT_FALSE(ShieldUp());
        run.reset();
        seen = 0;
    }
}

TEST_F(AdsTest, AVideoThatFailsToShowAnswersFailedWithTheToasts) {
    VornTest::ServicesSetup setup;
    setup.ads.rewardedVideo.showFailureRate = 1;
    Start(setup);
    run->Step(20);
    Request("UpdateRange");
    EXPECT_TRUE(ShieldUp());
    run->Step(50); // 2.5 s: the first toast has made way for the second
    EXPECT_EQ(answers, std::vector<RV>{RV::Failed});
    // There is no shown event, as the video was requested but never opened.
    EXPECT_EQ(Logged(), (Strings{"ad_rw_clicked UpdateRange", "ad_rw_show_failed"}));
    EXPECT_EQ(run->toasts->Shown(), (Strings{Ads::TOAST_NO_VIDEO, Ads::TOAST_VIDEO_FAILED}));
    EXPECT_EQ(run->toasts->Waiting(), 1u); // the failure toast once more, after the first two
    EXPECT_FALSE(ShieldUp());
}

/// Says a video is there at the first question and gone at the next.
class VanishingVideo : public Platform::SimulatedAdNetwork {
public:
    using SimulatedAdNetwork::SimulatedAdNetwork;
    bool IsRewardedVideoAvailable() override {
        // Only a yes uses up the count. Questions asked while the video is still loading get a no
        // from the base class and leave the single yes for the request.
        const bool there = SimulatedAdNetwork::IsRewardedVideoAvailable() && answers_ > 0;
        if (there) --answers_;
        return there;
    }

private:
    int answers_ = 1;
};

TEST_F(AdsTest, AVideoGoneBetweenTheTwoChecksFailsTheRequestAndDropsTheShield) {
    VornTest::ServicesSetup setup;
    // The network is built inside the loop from its own options, so the double is passed in as a
    // factory.
    setup.makeAds = [](Platform::SimulatedAdNetwork::Options o) {
        return std::make_unique<VanishingVideo>(std::move(o));
    };
    Start(setup);
    run->Step(20);
    Request("Shop");
    // The second check fails within the request, so the caller has its answer before any frame
    // runs.
    EXPECT_EQ(answers, std::vector<RV>{RV::Failed});
    EXPECT_FALSE(ads->RewardedVideoPending());
    EXPECT_EQ(run->sdk->Showing(), Platform::AdKind::None);
    // The shield is given up to 1.5 s to go; only the answer is immediate.
    run->Step(30);
    EXPECT_FALSE(ShieldUp());
}

} // namespace
