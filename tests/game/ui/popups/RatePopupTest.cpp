// The rating prompt in its shipped layout: a rating is logged, above 3 the store page opens, the
// popup thanks and closes itself a second later without touching another popup; the home screen's
// own prompt counts as shown only once it has really opened.
#include "game/persistence/Statistics.h"
#include "game/ui/UIGlobal.h"
#include "game/ui/UIHome.h"
#include "game/ui/UIRate.h"
#include "game/ui/UISettings.h"
#include "platform/device/LinkSettings.h"
#include "tests/game/ui/popups/PopupsTestRun.h"

using namespace Vorn;

namespace {

TEST(RatePopup, ARatingIsLoggedAboveThreeOpensTheStoreAndThePopupClosesASecondLater) {
    for (int stars = 1; stars <= 5; ++stars) {
        SCOPED_TRACE(std::to_string(stars) + " stars");
        VornTest::PopupsTestRun s;
        auto* rate = s.Open<UIRate>(SceneID::Rate);
        ASSERT_NE(rate, nullptr);
        EXPECT_FALSE(rate->thankButton->GetNode()->ActiveSelf());
        for (const auto& b : rate->buttons)
            EXPECT_TRUE(b->ActiveSelf());

        s.Press(rate, "Panel/Stars/Star" + std::to_string(stars));
        s.Press(rate, "Panel/Stars/Star1"); // a second press in the same moment counts for nothing
        EXPECT_EQ(s.CountLogged("rate_select_" + std::to_string(stars)), 1);
        EXPECT_EQ(s.CountLogged("rate_select_1"), stars == 1 ? 1 : 0);
        const std::string store = Platform::Services::Get().device->Links().StorePage();
        EXPECT_EQ(s.Links(), stars > 3 ? std::vector<std::string>{store} : std::vector<std::string>{});
        EXPECT_TRUE(rate->thankButton->GetNode()->ActiveSelf());
        for (const auto& b : rate->buttons)
            EXPECT_FALSE(b->ActiveSelf());

        s.Step(54); // 0.9 s: still open and thanking
        EXPECT_TRUE(s.PopupVisible("Rate"));
        EXPECT_FALSE(s.manager->Busy());
        s.Step(8); // past 1 s: closing
        EXPECT_TRUE(s.manager->VisiblePopups().empty());
        ASSERT_TRUE(s.Settle());
        EXPECT_FALSE(s.PopupVisible("Rate"));

        // Opened again, it asks again.
        s.Open<UIRate>(SceneID::Rate);
        EXPECT_FALSE(rate->thankButton->GetNode()->ActiveSelf());
        for (const auto& b : rate->buttons)
            EXPECT_TRUE(b->ActiveSelf());
    }
}

TEST(RatePopup, ClosedByTheBackKeyBeforeItsOwnCloseItLeavesThePopupBelowOpen) {
    VornTest::PopupsTestRun s;
    ASSERT_NE(s.Open<UISettings>(SceneID::Settings), nullptr);
    auto* rate = s.Open<UIRate>(SceneID::Rate);
    ASSERT_NE(rate, nullptr);
    s.Press(rate, "Panel/Stars/Star2");
    s.BackKey();
    ASSERT_TRUE(s.Settle());
    EXPECT_FALSE(s.PopupVisible("Rate"));
    EXPECT_TRUE(s.PopupVisible("Settings"));
    s.Step(90);
    ASSERT_TRUE(s.Settle());
    EXPECT_TRUE(s.PopupVisible("Settings")) << "the rating's delayed close did not close the settings";

    // Closed twice in one moment (its close button, then the back key), a popup closes only
    // itself: first the rating over the settings, then the settings.
    auto* again = s.Open<UIRate>(SceneID::Rate);
    ASSERT_NE(again, nullptr);
    for (SceneBase* popup : {static_cast<SceneBase*>(again), s.manager->Find("Settings")}) {
        SCOPED_TRACE(popup->GetNode()->Name());
        s.Press(popup, "Panel/Close");
        popup->OnBackButtonPressed();
        ASSERT_TRUE(s.Settle());
        EXPECT_EQ(s.manager->VisiblePopups().size(), popup == again ? 1u : 0u);
    }
    EXPECT_FALSE(s.PopupVisible("Rate"));
}

TEST(RatePopup, TheHomeScreensPromptCountsAsShownOnlyOnceItOpened) {
    VornTest::PopupsTestRun s;
    UIGlobal::CheckInit();
    Statistics::Instance()->SetPlayCount(10);
    s.manager->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
    // Requested but not open yet: nothing recorded.
    ASSERT_TRUE(s.StepUntil([&] { return s.Visible("Home"); }));
    EXPECT_FALSE(Statistics::Instance()->RatingRequestShown());
    EXPECT_EQ(s.CountLogged("rate_show_dialog"), 0);
    ASSERT_TRUE(s.Settle());
    EXPECT_TRUE(s.PopupVisible("Rate"));
    EXPECT_TRUE(Statistics::Instance()->RatingRequestShown());
    EXPECT_EQ(s.CountLogged("rate_show_dialog"), 1);
}

/// The shipped assets without the rating prompt's layout.
std::filesystem::path AssetsWithoutRate(VornTest::TempDir& dir) {
    std::filesystem::copy(VORN_ASSETS_DIR, dir.Path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(dir.Path() / "Scenes/Rate.json");
    return dir.Path();
}

TEST(RatePopup, APromptThatFailsToOpenIsLeftForLater) {
    VornTest::TempDir assets;
    VornTest::GameTestLoop t(AssetsWithoutRate(assets));
    Engine::Screen::SetSize(1080, 1920);
    Engine::Node* node = t.World().CreateNode("SceneManager", nullptr, t.World().CreateScene("GameManager"));
    auto* manager = node->AddComponent<SceneManager>();
    Platform::Services::Get().designEvents->Initialize();
    UIGlobal::CheckInit();
    Statistics::Instance()->SetPlayCount(10);
    Engine::LogCapture log;
    manager->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
    ASSERT_TRUE(t.StepUntil([&] { return !manager->Busy() && manager->QueuedActions() == 0; }));
    EXPECT_EQ(log.CountContaining("screen 'Rate' is not part of this build"), 1);
    EXPECT_FALSE(Statistics::Instance()->RatingRequestShown());
    EXPECT_EQ(Platform::Services::Get().preferences->GetInt(Statistics::RATING_REQUEST_SHOWN, 0), 0);
    std::ifstream events(t.data.Path() / "design_events.jsonl");
    const std::string logged((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
    EXPECT_EQ(logged.find("rate_show_dialog"), std::string::npos);
}

} // namespace
