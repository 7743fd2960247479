// The global HUD: opened once, its coin panel sliding in and out on the process-wide request,
// and the coin counter following the profile while the HUD is active.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/persistence/Profile.h"
#include "game/ui/UIGlobal.h"
#include "tests/game/ui/screens/ScreensTestRun.h"

using namespace Vorn;

namespace {

class GlobalHudTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIGlobal::CheckInit();
        UIGlobal::CheckInit();
        EXPECT_EQ(s.manager->QueuedActions(), 1u) << "the HUD is opened once";
        ASSERT_TRUE(s.StepUntil([] { return UIGlobal::Current() != nullptr; }));
        hud = UIGlobal::Current();
        // Opened through the manager, the panel starts out of sight and slides in.
        EXPECT_GT(Y(), 100.0f);
        EXPECT_TRUE(hud->animatingCoinInfo);
        ASSERT_TRUE(s.Settle());
        ASSERT_TRUE(s.StepUntil([&] { return !hud->animatingCoinInfo; }));
        EXPECT_EQ(Y(), 0.0f);
        EXPECT_TRUE(hud->coinInfoVisible);
        EXPECT_TRUE(s.Visible("GlobalUI"));
    }
    float Y() const { return hud->coinTransform->anchoredPosition.y; }

    VornTest::ScreensTestRun s;
    UIGlobal* hud = nullptr;
};

TEST_F(GlobalHudTest, HideThenShowInOneFrameCausesNoSlide) {
    UIGlobal::Hide();
    UIGlobal::Show();
    for (int i = 0; i < 30; ++i) {
        s.Step();
        ASSERT_FALSE(hud->animatingCoinInfo) << "frame " << i;
        ASSERT_EQ(Y(), 0.0f);
    }
}

TEST_F(GlobalHudTest, ShowDuringASlideOutSlidesBackInRightAfterIt) {
    UIGlobal::HideCoinInfo();
    s.Step();
    ASSERT_TRUE(hud->animatingCoinInfo);
    EXPECT_FALSE(hud->coinInfoVisible);
    s.Step(5);
    UIGlobal::ShowCoinInfo();
    float highest = Y();
    int frames = 0;
    // The slide-out runs to its end (0.3 s), then the panel slides straight back.
    while (frames < 120 && (hud->animatingCoinInfo || !hud->coinInfoVisible || Y() != 0.0f)) {
        s.Step();
        highest = std::max(highest, Y());
        ++frames;
    }
    EXPECT_EQ(highest, 150.0f);
    EXPECT_EQ(Y(), 0.0f);
    EXPECT_TRUE(hud->coinInfoVisible);
    EXPECT_NEAR(frames, 13 + 18, 3); // rest of the slide-out, one frame to notice, the slide-in
}

TEST_F(GlobalHudTest, CoinCounterFollowsTheProfileWhileActive) {
    Profile::Instance()->SetCoinAmount(1234);
    ASSERT_TRUE(s.StepUntil([&] { return hud->coinText->text == "1234"; }, 10));
    EXPECT_EQ(hud->coinTextShadow->text, "1234");

    // Inactive, it is off the bus; back on, it shows the amount at once.
    hud->GetNode()->SetActive(false);
    EXPECT_EQ(EventManager::Instance()->HandlerCount(EventType::CoinAmountChanged), 0u);
    EXPECT_EQ(EventManager::Instance()->HandlerCount(EventType::ProfileReloaded), 0u);
    Profile::Instance()->SetCoinAmount(5);
    s.Step(3);
    EXPECT_EQ(hud->coinText->text, "1234");
    hud->GetNode()->SetActive(true);
    EXPECT_EQ(hud->coinText->text, "5");
    EXPECT_EQ(hud->coinTextShadow->text, "5");
    EXPECT_EQ(EventManager::Instance()->HandlerCount(EventType::CoinAmountChanged), 1u);
}

} // namespace
