// The exit prompt in its shipped layout: the back key and its stay button close it without
// quitting; its quit button ends the loop through the engine's quit, and the quit writes the save
// and the preferences.
#include "game/persistence/Preference.h"
#include "game/persistence/Profile.h"
#include "game/persistence/SaveFile.h"
#include "game/persistence/Security.h"
#include "game/ui/UIExit.h"
#include "game/ui/UIGlobal.h"
#include "game/ui/UIHome.h"
#include "tests/game/ui/popups/PopupsTestRun.h"

using namespace Vorn;

namespace {

class ExitPopupTest : public ::testing::Test {
protected:
    /// Home is open and the back key has opened the prompt over it.
    UIExit* OpenFromHome() {
        UIGlobal::CheckInit();
        s.manager->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
        EXPECT_TRUE(s.Settle());
        s.BackKey();
        EXPECT_TRUE(s.Settle());
        EXPECT_TRUE(s.PopupVisible("Exit"));
        return dynamic_cast<UIExit*>(s.manager->Find("Exit"));
    }
    VornTest::PopupsTestRun s;
};

TEST_F(ExitPopupTest, TheBackKeyAndStayCloseThePromptWithoutQuitting) {
    for (const char* how : {"back key", "Panel/Stay", "Panel/Close"}) {
        SCOPED_TRACE(how);
        UIExit* exit = OpenFromHome();
        ASSERT_NE(exit, nullptr);
        if (std::string(how) == "back key")
            s.BackKey();
        else
            s.Press(exit, how);
        ASSERT_TRUE(s.Settle());
        EXPECT_FALSE(s.PopupVisible("Exit"));
        EXPECT_TRUE(s.Visible("Home"));
        EXPECT_FALSE(s.run.t.Loop().QuitRequested());
    }
}

TEST_F(ExitPopupTest, QuitEndsTheLoopAndTheQuitWritesTheSaveAndThePreferences) {
    UIExit* exit = OpenFromHome();
    ASSERT_NE(exit, nullptr);
    Profile::Instance()->SetCoinAmount(123);
    Preference::Instance()->SetSfxOn(true);
    s.Press(exit, "Panel/Quit");
    EXPECT_TRUE(s.run.t.Loop().QuitRequested());

    // What the executable does once the loop stops: the quit hooks, with the services still there.
    s.run.t.Loop().Shutdown();
    const auto read = ReadSaveFile(Profile::SaveFilePath(), SaveSettings::Passphase());
    ASSERT_EQ(read.status, SaveFileRead::Status::Loaded);
    ASSERT_TRUE(read.data);
    EXPECT_EQ(read.data->nCoins, 123);
    std::ifstream in(s.run.Data() / "preferences.json");
    const auto prefs = nlohmann::json::parse(in);
    EXPECT_EQ(prefs["int"].value(Preference::OPTION_SFX, 0), 1);
}

} // namespace
