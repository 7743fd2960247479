// The settings popup in its shipped layout: the switches show and change the options, one
// analytics event per option in any 2 s, the VIP rule once it changes, the social links, closing.
#include "game/persistence/Preference.h"
#include "game/persistence/Profile.h"
#include "game/ui/UISettings.h"
#include "platform/device/LinkSettings.h"
#include "tests/game/ui/popups/PopupsTestRun.h"

using namespace Vorn;

namespace {

class SettingsPopupTest : public ::testing::Test {
protected:
    VornTest::PopupsTestRun s;
};

TEST_F(SettingsPopupTest, OpensWithTheSwitchesShowingTheOptions) {
    // A fresh install: sound off, vibration on.
    auto* settings = s.Open<UISettings>(SceneID::Settings);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(s.PopupVisible("Settings"));
    EXPECT_FALSE(s.At(settings, "Panel/Sound/Switch/On")->ActiveSelf());
    EXPECT_TRUE(s.At(settings, "Panel/Sound/Switch/Off")->ActiveSelf());
    EXPECT_TRUE(s.At(settings, "Panel/Vibration/Switch/On")->ActiveSelf());
    EXPECT_FALSE(s.At(settings, "Panel/Vibration/Switch/Off")->ActiveSelf());
    // Both buttons keep their layout visibility until the VIP flag changes.
    EXPECT_TRUE(settings->noAdsButton->GetNode()->ActiveSelf());
    EXPECT_TRUE(settings->fbButton->GetNode()->ActiveSelf());

    // A tap on the sound switch turns sound on, at once in the store.
    s.TapAt(settings, "Panel/Sound/Switch");
    EXPECT_TRUE(Preference::Instance()->SfxOn());
    EXPECT_EQ(Platform::Services::Get().preferences->GetInt(Preference::OPTION_SFX, 0), 1);
    EXPECT_TRUE(s.At(settings, "Panel/Sound/Switch/On")->ActiveSelf());
    EXPECT_FALSE(s.At(settings, "Panel/Sound/Switch/Off")->ActiveSelf());

    // Closed with its close button, and the back key closes it too.
    s.Press(settings, "Panel/Close");
    ASSERT_TRUE(s.Settle());
    EXPECT_FALSE(s.PopupVisible("Settings"));
    s.Open<UISettings>(SceneID::Settings);
    EXPECT_TRUE(s.At(settings, "Panel/Sound/Switch/On")->ActiveSelf()) << "shows the stored option";
    s.BackKey();
    ASSERT_TRUE(s.Settle());
    EXPECT_FALSE(s.PopupVisible("Settings"));
}

TEST_F(SettingsPopupTest, ThreePressesWithinTwoSecondsInvertThreeTimesAndLogOnce) {
    struct Case {
        const char* path;
        bool (Preference::*option)() const;
        const char* firstEvent; // the state after the first press
        const char* otherEvent;
    };
    const Case cases[] = {
        {"Panel/Sound/Switch", &Preference::SfxOn, "settings_sound_on", "settings_sound_off"},
        {"Panel/Vibration/Switch", &Preference::VibrationOn, "settings_vibrate_off", "settings_vibrate_on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        VornTest::PopupsTestRun run;
        auto* settings = run.Open<UISettings>(SceneID::Settings);
        ASSERT_NE(settings, nullptr);
        const bool before = (Preference::Instance()->*c.option)();
        for (int i = 0; i < 3; ++i) {
            run.Press(settings, c.path);
            run.Step(30); // 0.5 s
        }
        EXPECT_EQ((Preference::Instance()->*c.option)(), !before) << "inverted three times";
        EXPECT_EQ(run.CountLogged(c.firstEvent), 1);
        EXPECT_EQ(run.CountLogged(c.otherEvent), 0);
        // Past the 2 s window the next press is logged again, with its own state.
        run.Step(36);
        run.Press(settings, c.path);
        EXPECT_EQ((Preference::Instance()->*c.option)(), before);
        EXPECT_EQ(run.CountLogged(c.otherEvent), 1);
        EXPECT_EQ(run.CountLogged(c.firstEvent), 1);
    }
}

TEST_F(SettingsPopupTest, TheVipFlagPicksTheNoAdsOrTheSocialButtonWhileOpen) {
    auto* settings = s.Open<UISettings>(SceneID::Settings);
    ASSERT_NE(settings, nullptr);
    Engine::Node* noAds = settings->noAdsButton->GetNode();
    Engine::Node* social = settings->fbButton->GetNode();
    Profile::Instance()->SetVIP(true);
    s.Step(3);
    EXPECT_FALSE(noAds->ActiveSelf());
    EXPECT_TRUE(social->ActiveSelf());
    Profile::Instance()->SetVIP(false);
    s.Step(3);
    EXPECT_TRUE(noAds->ActiveSelf());
    EXPECT_FALSE(social->ActiveSelf());

    // Closed, it does not listen: the change is not applied when it opens again.
    s.Press(settings, "Panel/Close");
    ASSERT_TRUE(s.Settle());
    Profile::Instance()->SetVIP(true);
    s.Step(3);
    s.Open<UISettings>(SceneID::Settings);
    EXPECT_TRUE(noAds->ActiveSelf());
    EXPECT_FALSE(social->ActiveSelf());
}

TEST_F(SettingsPopupTest, TheSocialButtonOpensTheAppLinkThenTheWebAddress) {
    auto* settings = s.Open<UISettings>(SceneID::Settings);
    ASSERT_NE(settings, nullptr);
    s.Press(settings, "Panel/Social");
    const auto& links = Platform::Services::Get().device->Links();
    ASSERT_FALSE(links.socialAppLink.empty());
    EXPECT_EQ(s.Links(), (std::vector<std::string>{links.socialAppLink, links.socialWebAddress}));
    EXPECT_EQ(s.CountLogged("button_click_facebook"), 1);

    // No purchase is bound to the no-ads button: a short notice says so, and nothing opens.
    s.Press(settings, "Panel/NoAds");
    EXPECT_EQ(s.Links().size(), 2u);
    s.Step(2);
    ASSERT_FALSE(s.run.toasts->Shown().empty());
    EXPECT_EQ(s.run.toasts->Shown().back(), UISettings::NO_ADS_NOTICE);
}

} // namespace
