// The home screen in its own layout: the level caption, the rating prompt that opens itself once,
// the rewarded-video bonus buttons, the tap that starts play and the fades the manager waits for.
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/GameState.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/Tornado.h"
#include "game/persistence/Profile.h"
#include "game/persistence/Statistics.h"
#include "game/services/Ads.h"
#include "game/ui/UIGlobal.h"
#include "game/ui/UIHome.h"
#include "tests/game/ui/screens/ScreensTestRun.h"

using namespace Vorn;

namespace {

/// Counts how often the machine enters it.
struct CountingState : GameState {
    int* entered;
    explicit CountingState(int* counter) : entered(counter) {}
    void Enter() override { ++*entered; }
};

/// A gameplay controller that takes no frames of its own (no level is loaded), with a tornado that
/// never starts, badge nodes for the bonuses and, when asked, a play state that counts its entries.
Gameplay* MakeGameplay(Engine::World& w, int* playEntered = nullptr) {
    Engine::Node* node = w.CreateNode("Gameplay");
    Gameplay* g = node->AddComponent<Gameplay>();
    g->SetEnabled(false);
    Engine::Node* tornadoNode = w.CreateInactiveNode("Tornado", node);
    g->tornado = tornadoNode->AddComponent<Tornado>();
    for (auto* field : {&g->capBonus, &g->powerBonus, &g->sellBonus}) {
        Engine::Node* badge = w.CreateNode("Badge", node);
        badge->SetActive(false);
        *field = badge;
    }
    if (playEntered) g->playState = std::make_unique<CountingState>(playEntered);
    return g;
}

class HomeScreenTest : public ::testing::Test {
protected:
    /// Opens the HUD and then Home, as a level start does.
    UIHome* OpenHome() {
        UIGlobal::CheckInit();
        s.manager->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
        EXPECT_TRUE(s.Settle());
        auto* home = dynamic_cast<UIHome*>(s.manager->Find("Home"));
        EXPECT_NE(home, nullptr);
        return home;
    }
    static Engine::Vec2 CentreOf(Engine::Node* n) {
        return n->GetComponent<Engine::RectTransform>()->ScreenRect().Center();
    }

    VornTest::ScreensTestRun s;
    int playEntered = 0;
};

TEST_F(HomeScreenTest, ShownWithTheLevelCaptionTheCoinsAndAFadeTheManagerWaitsFor) {
    Profile::Instance()->SetLevel(7);
    s.manager->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
    ASSERT_TRUE(s.StepUntil([&] { return s.Visible("Home"); }));
    auto* home = dynamic_cast<UIHome*>(s.manager->Find("Home"));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->levelText->text, "LEVEL 7");
    EXPECT_TRUE(home->active);
    EXPECT_TRUE(home->AliveAfterClose());
    EXPECT_LT(home->canvasGroup->Alpha(), 0.1f) << "starts from transparent";
    // The HUD was asked for with its coin panel shown.
    EXPECT_TRUE(UIGlobal::Initialized());
    EXPECT_TRUE(UIGlobal::ShowCoinInfoRequested());

    int fadeIn = 0;
    while (s.manager->Busy() && fadeIn < 100) {
        s.Step();
        ++fadeIn;
    }
    EXPECT_NEAR(fadeIn, 30, 2); // 0.5 s at 60 frames a second
    EXPECT_FLOAT_EQ(home->canvasGroup->Alpha(), 1.0f);
    ASSERT_TRUE(s.Settle()); // the HUD opens next
    EXPECT_TRUE(s.Visible("GlobalUI"));

    s.manager->CloseScene(SceneID::Home);
    s.Step();
    int fadeOut = 0;
    while (s.manager->Busy() && fadeOut < 100) {
        s.Step();
        ++fadeOut;
    }
    EXPECT_NEAR(fadeOut, 18, 2); // 0.3 s
    EXPECT_FALSE(s.Visible("Home"));
    EXPECT_EQ(s.manager->Find("Home"), home) << "kept in the pool";
    EXPECT_FALSE(home->GetNode()->ActiveSelf());
}

TEST_F(HomeScreenTest, RatingPromptOpensOnlyAtExactlyTheConfiguredPlayCount) {
    struct Case {
        int playCount;
        bool shownBefore;
        bool opens;
    };
    const Case cases[] = {{9, false, false}, {10, false, true}, {11, false, false}, {10, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.playCount) + (c.shownBefore ? " shown before" : ""));
        VornTest::ScreensTestRun run;
        UIGlobal::CheckInit();
        Statistics::Instance()->SetPlayCount(c.playCount);
        Statistics::Instance()->SetRatingRequestShown(c.shownBefore);
        Engine::LogCapture log;
        run.manager->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
        ASSERT_TRUE(run.Settle());
        EXPECT_EQ(run.CountLogged("rate_show_dialog"), c.opens ? 1 : 0);
        EXPECT_EQ(log.CountContaining("Popup requested: Rate"), c.opens ? 1 : 0);
        EXPECT_EQ(Statistics::Instance()->RatingRequestShown(), c.opens || c.shownBefore);

        // Shown again at the same count: the prompt does not come back.
        run.manager->CloseScene(SceneID::Home);
        run.manager->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
        ASSERT_TRUE(run.Settle());
        EXPECT_TRUE(run.Visible("Home"));
        EXPECT_EQ(run.CountLogged("rate_show_dialog"), c.opens ? 1 : 0);
    }
}

TEST_F(HomeScreenTest, ABonusIsGrantedAndItsButtonHiddenOnlyWhenTheVideoIsWatched) {
    enum Which { Cap, Power, Sell };
    struct Case {
        Which button;
        bool watchToEnd;
    };
    const Case cases[] = {{Cap, true}, {Power, true}, {Sell, true}, {Cap, false}, {Sell, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + (c.watchToEnd ? " watched" : " closed early"));
        VornTest::ScreensTestRun run;
        Gameplay* g = MakeGameplay(run.run.t.World());
        Ads* ads = Ads::Instance();
        ads->Init();
        ASSERT_TRUE(run.StepUntil([&] { return ads->RewardedVideoReady(); }));
        UIGlobal::CheckInit();
        run.manager->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
        ASSERT_TRUE(run.Settle());
        auto* home = dynamic_cast<UIHome*>(run.manager->Find("Home"));
        ASSERT_NE(home, nullptr);

        Engine::Node* buttons[] = {home->bttCap.Get(), home->bttPower.Get(), home->bttSell.Get()};
        Engine::Node* badges[] = {g->capBonus.Get(), g->powerBonus.Get(), g->sellBonus.Get()};
        buttons[c.button]->GetComponent<Engine::Button>()->Press(); // as bound in the layout
        EXPECT_EQ(run.CountLogged("x2CapacityBonus"), 1);
        EXPECT_EQ(ads->RewardedVideoTriggerPlace(), "x2CapacityBonus");
        ASSERT_TRUE(run.StepUntil([&] { return run.run.sdk->Showing() == Platform::AdKind::RewardedVideo; }));
        if (c.watchToEnd)
            ASSERT_TRUE(run.StepUntil([&] { return run.run.sdk->CountdownRemaining() <= 0; }));
        else
            run.Step(10);
        run.run.sdk->Close();
        ASSERT_TRUE(run.StepUntil([&] { return !ads->RewardedVideoPending(); }));
        run.Step(2);

        for (int i = 0; i < 3; ++i) {
            const bool granted = c.watchToEnd && i == c.button;
            EXPECT_EQ(buttons[i]->ActiveSelf(), !granted) << "button " << i;
            EXPECT_EQ(badges[i]->ActiveSelf(), granted) << "bonus " << i;
        }
    }
}

TEST_F(HomeScreenTest, ATapOffTheButtonsClosesHomeAndStartsPlayOnce) {
    Gameplay* g = MakeGameplay(s.run.t.World(), &playEntered);
    UIHome* home = OpenHome();
    ASSERT_TRUE(home);
    const Engine::Vec2 centre{540, 960};

    // A tap on a button is not a tap to play (the ads are not started, so no video either).
    s.Tap(CentreOf(home->bttCap.Get()));
    s.Settle();
    EXPECT_EQ(playEntered, 0);
    EXPECT_TRUE(home->active);

    s.Tap(centre);
    EXPECT_EQ(playEntered, 1);
    EXPECT_FALSE(home->active);
    // Taps while Home fades out, and after, start nothing more.
    g->StateManager().ChangeState(nullptr);
    s.Tap(centre);
    ASSERT_TRUE(s.Settle());
    s.Tap(centre);
    EXPECT_EQ(playEntered, 1);
    EXPECT_FALSE(s.Visible("Home"));

    // Shown again for the next level, it takes one tap again.
    OpenHome();
    EXPECT_TRUE(home->active);
    s.Tap(centre);
    EXPECT_EQ(playEntered, 2);
}

TEST_F(HomeScreenTest, TheBackKeyAsksForTheExitPopup) {
    OpenHome();
    Engine::LogCapture log;
    Engine::InputSystem::Current()->KeyDown(Engine::Key::Escape);
    s.Step();
    Engine::InputSystem::Current()->KeyUp(Engine::Key::Escape);
    s.Step();
    EXPECT_EQ(log.CountContaining("Popup requested: Exit"), 1);
}

} // namespace

namespace {

TEST_F(HomeScreenTest, ANewLevelOffersTheBonusButtonsAgain) {
    Engine::Node* level = MakeGameplay(s.run.t.World())->GetNode();
    UIHome* home = OpenHome();
    ASSERT_TRUE(home);
    // Two bonuses taken on this level, as a watched video leaves them.
    home->bttCap->SetActive(false);
    home->bttSell->SetActive(false);
    auto shown = [&] {
        return std::vector<bool>{home->bttCap->ActiveSelf(), home->bttPower->ActiveSelf(),
                                 home->bttSell->ActiveSelf()};
    };

    // Home shown again on the same level: still taken.
    s.manager->CloseScene(SceneID::Home);
    ASSERT_TRUE(s.Settle());
    OpenHome();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));

    // The next level is a new gameplay screen, and its home screen offers all three.
    s.manager->CloseScene(SceneID::Home);
    ASSERT_TRUE(s.Settle());
    s.run.t.World().Destroy(level);
    s.Step();
    MakeGameplay(s.run.t.World());
    OpenHome();
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
}

} // namespace
