// The price rule, and the upgrade screen in its shipped layout: purchases with coins, the video
// levels, the buttons that follow the coins, and the pop of a bought card.
#include "engine/assets/AssetStore.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/gameplay/DataConfig.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/SessionStats.h"
#include "game/gameplay/Tornado.h"
#include "game/gameplay/UIUpgrade.h"
#include "game/persistence/Profile.h"
#include "game/services/Ads.h"
#include "tests/game/ui/screens/ScreensTestRun.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Vorn;

namespace {

// The expected prices are the base times one plus the growth, raised to the level less one, and
// rounded once at the end. For 100 and 0.2, level 4 is 172.8, so 173, and level 5 is 207.36, so
// 207; growing the already rounded 173 would give 207.6 and so 208.
TEST(UpgradePrice, GrowsFromTheFirstPriceBySingleFloatsRoundedHalfToEven) {
    struct Case {
        int base;
        float growth;
        int level;
        int want;
    };
    // The two halves are a pair: 4.5 goes down to 4 and 7.5 goes up to 8, so neither always
    // rounding up nor always cutting off passes both. At level 500 the product is near 10 to the
    // 41st, beyond the range of a float as well as an int, so the limit must be applied before the
    // conversion to int.
    const Case cases[] = {
        {100, 0.2f, 1, 100},       {100, 0.2f, 2, 120}, {100, 0.2f, 3, 144},
        {100, 0.2f, 4, 173},       {100, 0.2f, 5, 207}, {3, 0.5f, 2, 4}, // 4.5: half to even
        {5, 0.5f, 2, 8},                                                 // 7.5
        {100, 0.2f, 0, 100},       // a level below 1 is priced as the first
        {100, 0.2f, 500, INT_MAX}, // saturates instead of overflowing
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpgradePrice(c.base, c.growth, c.level), c.want)
            << c.base << " " << c.growth << " level " << c.level;

    for (int level : {1, 4, 6, 9, 11})
        EXPECT_FALSE(IsVideoLevel(level)) << level;
    for (int level : {5, 10, 15})
        EXPECT_TRUE(IsVideoLevel(level)) << level;
    // Zero divides by five without a remainder, so a plain remainder test would wrongly take it
    // for a video level.
    EXPECT_FALSE(IsVideoLevel(0));
}

/// A gameplay controller with the shipped tuning that takes no frames of its own, and a tornado
/// that never starts: the screen reaches it to recompute the statistics.
Tornado* MakeTornado(Engine::World& w) {
    Engine::Node* node = w.CreateNode("Gameplay");
    Gameplay* g = node->AddComponent<Gameplay>();
    g->SetEnabled(false);
    // The tuning comes from the current asset store, so the test run that sets the store up has to
    // exist before this function is called.
    g->dataConfigSO = Engine::AssetStore::Current()->Load<DataConfigSO>("DataConfig");
    EXPECT_TRUE(g->dataConfigSO);
    // The node stays inactive, yet the controller's link to the component is set, which is enough
    // for a purchase to reach the tornado and write its statistics. The world owns the node, so
    // the returned pointer is good only as long as that world.
    Engine::Node* tornadoNode = w.CreateInactiveNode("Tornado", node);
    g->tornado = tornadoNode->AddComponent<Tornado>();
    return g->tornado.Get();
}

// Holds one run with its tornado for the tests that use a single screen. Tests that go through
// several cases build a local run for each case instead, so that one case's screen and purchases
// don't carry over into the next.
class UpgradeScreenTest : public ::testing::Test {
protected:
    // The run is constructed before this body executes, so its world is ready to take the
    // controller and the tornado.
    UpgradeScreenTest() { tornado = MakeTornado(s.run.t.World()); }

    // Opens the screen, waits for the manager to finish and returns the screen, or null when it is
    // not found or has another type. The checks are EXPECT because ASSERT can't be used in a
    // function that returns a value; callers must test the pointer before using it.
    UIUpgrade* Open() {
        s.manager->OpenScene(SceneID::Upgrade, {}, SceneOpenType::Additive);
        EXPECT_TRUE(s.Settle());
        auto* screen = dynamic_cast<UIUpgrade*>(s.manager->Find("Upgrade"));
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    // Writes the level straight into the profile, without a purchase: this helper takes no coins
    // and tells neither the screen nor the tornado.
    static void SetLevel(UpgradeStat stat, int level) {
        Profile* p = Profile::Instance();
        if (stat == UpgradeStat::Power) p->SetLevelPower(level);
        if (stat == UpgradeStat::Range) p->SetLevelRange(level);
        if (stat == UpgradeStat::Capacity) p->SetLevelCapacity(level);
    }
    // Plain pointers into the screen for one statistic's card. They own nothing and stay usable
    // while the screen lives, including when it is closed into the pool and opened again.
    struct View {
        Engine::Button* button;
        Engine::Text* price;
        Engine::Text* lv;
        Engine::Node* arrow;
        Engine::Node* ads;
    };
    static View ViewOf(UIUpgrade& u, UpgradeStat stat) {
        switch (stat) {
        case UpgradeStat::Power:
            return {u.power.Get(), u.powerPrice.Get(), u.powerLv.Get(), u.updateArrowPower.Get(),
                    u.adsPower.Get()};
        case UpgradeStat::Range:
            return {u.range.Get(), u.rangePrice.Get(), u.rangeLv.Get(), u.updateArrowRange.Get(),
                    u.adsRange.Get()};
        // Capacity leaves the switch for the return below it, so the function returns a view on
        // every path.
        case UpgradeStat::Capacity:
            break;
        }
        return {u.capacity.Get(), u.capacityPrice.Get(), u.capacityLv.Get(), u.updateArrowCapacity.Get(),
                u.adsCapacity.Get()};
    }
    static const DataConfig& Tuning() { return Gameplay::CurrentTuning(); }

    VornTest::ScreensTestRun s;
    Tornado* tornado = nullptr;
};

TEST_F(UpgradeScreenTest, ExactCoinsBuyLevelFiveWhichThenOffersAVideoWithNoCoinsLeft) {
    for (UpgradeStat stat : {UpgradeStat::Power, UpgradeStat::Range, UpgradeStat::Capacity}) {
        SCOPED_TRACE(static_cast<int>(stat));
        VornTest::ScreensTestRun run;
        Tornado* t = MakeTornado(run.run.t.World());
        SetLevel(stat, 4);
        // The price is looked up by the level held, not the one being bought: going from 4 to 5
        // costs the price of level 4.
        const int price = UpgradePrice(Gameplay::CurrentTuning(), stat, 4);
        // Exactly the price is the boundary: a check asking for more coins than the price would
        // leave the button off.
        Profile::Instance()->SetCoinAmount(price);
        run.manager->OpenScene(SceneID::Upgrade, {}, SceneOpenType::Additive);
        ASSERT_TRUE(run.Settle());
        auto* screen = dynamic_cast<UIUpgrade*>(run.manager->Find("Upgrade"));
        ASSERT_NE(screen, nullptr);
        View v = ViewOf(*screen, stat);
        ASSERT_TRUE(v.button && v.price && v.lv && v.arrow && v.ads);
        EXPECT_EQ(v.lv->text, "Level 4");
        EXPECT_EQ(v.price->text, std::to_string(price));
        EXPECT_TRUE(v.button->Interactable());
        EXPECT_TRUE(v.arrow->ActiveSelf());
        EXPECT_FALSE(v.ads->ActiveSelf());

        // No frame is stepped between the press and the checks below, so the coins, the level, the
        // labels and the tornado must all be updated within the click itself.
        v.button->Press(); // as bound in the layout
        EXPECT_EQ(Profile::Instance()->CoinAmount(), 0);
        EXPECT_EQ(UpgradeLevel(stat), 5);
        EXPECT_EQ(v.lv->text, "Level 5");
        EXPECT_EQ(v.price->text, std::to_string(UpgradePrice(Gameplay::CurrentTuning(), stat, 5)));
        EXPECT_TRUE(v.arrow->ActiveSelf()) << "a video level can be taken now";
        EXPECT_TRUE(v.ads->ActiveSelf());
        EXPECT_TRUE(v.button->Interactable()) << "even with no coins";
        // One in every pass, so each new run has to start the session's count from zero.
        EXPECT_EQ(SessionStats::Instance()->upgradesBought, 1);
        // The tornado has its new statistic, four steps up from the shipped tuning's base.
        const DataConfig& c = Tuning();
        switch (stat) {
        case UpgradeStat::Capacity:
            // The gain of one step is rounded first and then multiplied. A base of 11 with a share
            // of 0.25 gives steps of 3 and a capacity of 23, where rounding only the total would
            // give 22.
            EXPECT_EQ(t->capacity,
                      c.capacity +
                          Engine::RoundToInt(c.percentUpdateCapacity * static_cast<float>(c.capacity)) * 4);
            break;
        case UpgradeStat::Power:
            // Steps are shares of the base and add up rather than compound: a start of 0.5 s with
            // 0.1 a step gives 0.3 s after four steps.
            EXPECT_NEAR(t->timeSuck, c.startTimeSuck * (1 - c.percentUpdatePower * 4), 1e-5f);
            break;
        case UpgradeStat::Range:
            EXPECT_NEAR(t->destroyRadius, c.startRange * (1 + c.percentUpdateRange * 4), 1e-5f);
            break;
        }

        // The card pops and settles back.
        Engine::Node* cardNode = v.button->GetNode();
        // At 60 frames a second this is about 0.1 s in, while the card is still enlarged; the 20
        // frames after it leave time to return to full size.
        run.Step(6);
        EXPECT_GT(cardNode->LocalScale().x, 1.05f);
        run.Step(20);
        EXPECT_NEAR(cardNode->LocalScale().x, 1.0f, 1e-4f);
    }
}

TEST_F(UpgradeScreenTest, AVideoLevelIsGrantedOnlyWhenTheVideoIsWatchedAndCostsNoCoins) {
    struct Case {
        UpgradeStat stat;
        bool watchToEnd;
        const char* place;
    };
    // Power runs both ways, closed early and watched to the end, so the only difference between
    // the first two cases is whether the level is granted.
    const Case cases[] = {{UpgradeStat::Power, false, "UpdatePower"},
                          {UpgradeStat::Power, true, "UpdatePower"},
                          {UpgradeStat::Range, true, "UpdateRange"},
                          {UpgradeStat::Capacity, true, "UpdateCapacity"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.place) + (c.watchToEnd ? " watched" : " closed early"));
        VornTest::ScreensTestRun run;
        MakeTornado(run.run.t.World());
        Ads* ads = Ads::Instance();
        ads->Init();
        // The video must be loaded before the button is pressed, or there would be nothing to
        // show.
        ASSERT_TRUE(run.StepUntil([&] { return ads->RewardedVideoReady(); }));
        SetLevel(c.stat, 5);
        // A balance well above zero makes a mistaken charge visible; with no coins it could go
        // unnoticed.
        Profile::Instance()->SetCoinAmount(1000);
        run.manager->OpenScene(SceneID::Upgrade, {}, SceneOpenType::Additive);
        ASSERT_TRUE(run.Settle());
        auto* screen = dynamic_cast<UIUpgrade*>(run.manager->Find("Upgrade"));
        ASSERT_NE(screen, nullptr);
        View v = ViewOf(*screen, c.stat);

        v.button->Press();
        EXPECT_EQ(ads->RewardedVideoTriggerPlace(), c.place);
        ASSERT_TRUE(run.StepUntil([&] { return run.run.sdk->Showing() == Platform::AdKind::RewardedVideo; }));
        // Closing counts as watched only once the countdown has run out; ten frames are about a
        // sixth of a second, which leaves the video unfinished.
        if (c.watchToEnd)
            ASSERT_TRUE(run.StepUntil([&] { return run.run.sdk->CountdownRemaining() <= 0; }));
        else
            run.Step(10);
        run.run.sdk->Close();
        // The outcome arrives after the close, not during it, so the levels and labels are read
        // only when the request is no longer pending and two more frames have passed.
        ASSERT_TRUE(run.StepUntil([&] { return !ads->RewardedVideoPending(); }));
        run.Step(2);

        EXPECT_EQ(Profile::Instance()->CoinAmount(), 1000) << "a video level costs no coins";
        const int want = c.watchToEnd ? 6 : 5;
        EXPECT_EQ(UpgradeLevel(c.stat), want);
        EXPECT_EQ(v.lv->text, "Level " + std::to_string(want));
        EXPECT_EQ(v.price->text, std::to_string(UpgradePrice(Gameplay::CurrentTuning(), c.stat, want)));
        // Level 6 is sold for coins again, so the video mark goes; after an early close the level
        // is still 5 and the mark stays.
        EXPECT_EQ(v.ads->ActiveSelf(), !c.watchToEnd);
    }
}

TEST_F(UpgradeScreenTest, ButtonsFollowTheCoinsWhileShownAndBetweenVisits) {
    Profile::Instance()->SetCoinAmount(0);
    UIUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    View v = ViewOf(*screen, UpgradeStat::Range);
    EXPECT_FALSE(v.button->Interactable());
    EXPECT_FALSE(v.arrow->ActiveSelf());
    v.button->Press();
    EXPECT_EQ(UpgradeLevel(UpgradeStat::Range), 1) << "no purchase without the coins";
    // Calling the handler directly goes around the disabled button, so the handler has to check
    // the coins itself.
    screen->OnClickUpdateRange();
    EXPECT_EQ(UpgradeLevel(UpgradeStat::Range), 1);

    // Coins arrive while the screen is up.
    Profile::Instance()->SetCoinAmount(Tuning().startMoneyRange);
    s.Step(3);
    EXPECT_TRUE(v.button->Interactable());
    EXPECT_TRUE(v.arrow->ActiveSelf());
    // A tap on the card, as a player buys.
    s.Tap(v.button->GetNode()->GetComponent<Engine::RectTransform>()->ScreenRect().Center());
    EXPECT_EQ(UpgradeLevel(UpgradeStat::Range), 2);
    EXPECT_EQ(Profile::Instance()->CoinAmount(), 0);
    // Back at level 1 with the exact price in hand, the button is on when the screen closes.
    // Finding it off after reopening then proves a refresh, not a leftover state.
    SetLevel(UpgradeStat::Range, 1);
    Profile::Instance()->SetCoinAmount(Tuning().startMoneyRange);
    s.Step(3);

    // Spent elsewhere while the screen is in the pool: reopened, it shows what can be paid now.
    s.manager->CloseScene(SceneID::Upgrade);
    ASSERT_TRUE(s.Settle());
    EXPECT_FALSE(s.Visible("Upgrade"));
    // One coin short of the price, the closest amount that must not buy.
    Profile::Instance()->SetCoinAmount(Tuning().startMoneyRange - 1);
    s.Step(3);
    EXPECT_EQ(Open(), screen) << "kept alive and reused";
    EXPECT_FALSE(v.button->Interactable());
    EXPECT_FALSE(v.arrow->ActiveSelf());
}

TEST_F(UpgradeScreenTest, SlidesInFromBelowAndOutAgainBeforeTheManagerGoesOn) {
    s.manager->OpenScene(SceneID::Upgrade, {}, SceneOpenType::Additive);
    // Stops at the first frame the screen is visible, while it is still sliding in; waiting for
    // the manager to settle would miss the starting position.
    ASSERT_TRUE(s.StepUntil([&] { return s.Visible("Upgrade"); }));
    auto* screen = dynamic_cast<UIUpgrade*>(s.manager->Find("Upgrade"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->panel);
    EXPECT_LT(screen->panel->anchoredPosition.y, -100) << "starts below the screen";
    int frames = 0;
    // The manager stays busy for as long as the slide lasts, so counting busy frames measures it.
    // The limit of 100 ends the loop if the slide never finishes.
    while (s.manager->Busy() && frames < 100) {
        s.Step();
        ++frames;
    }
    // 0.3 s at 60 frames a second is 18 frames; the tolerance covers frames spent before the count
    // began.
    EXPECT_NEAR(frames, 18, 2); // 0.3 s
    EXPECT_FLOAT_EQ(screen->panel->anchoredPosition.y, 0);
    s.manager->CloseScene(SceneID::Upgrade);
    ASSERT_TRUE(s.Settle());
    EXPECT_FALSE(screen->GetNode()->ActiveSelf());
    EXPECT_FLOAT_EQ(screen->panel->anchoredPosition.y, UIUpgrade::HIDDEN_POSITION.y);
    // A close for a screen already in the pool does not keep the manager waiting.
    s.manager->CloseScene(SceneID::Upgrade);
    EXPECT_TRUE(s.Settle());
}

} // namespace
