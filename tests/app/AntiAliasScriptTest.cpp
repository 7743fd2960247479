// The smoothing switch of the settings popup, played on the real executable with offscreen GL:
// a fresh install draws the screen with 4x multisampling; the switch turns it off at once, and
// it stays off after a restart on the same data folder.
#include "tests/support/ScriptRun.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

namespace {

using VornTest::RunScript;
using VornTest::ScriptFile;

TEST(AntiAliasScript, TheSwitchTurnsMultisamplingOffAndItStaysOffAfterARestart) {
    VornTest::TempDir dir;
    auto first = RunScript(ScriptFile("settings-antialias.json"), dir.Path());
    ASSERT_EQ(first.exitCode, 0) << first.log;
    ASSERT_EQ(first.report["renderer"], "gl") << "no offscreen GL context";
    EXPECT_EQ(first.Snapshot("home")["preferences"]["antiAliasOn"], true) << "on for a fresh install";
    EXPECT_NE(first.Ui("settings", "Settings/Panel/Smoothing/Switch/On"), nullptr);
    EXPECT_EQ(first.LogLines("Renderer: screen anti-aliasing 4x MSAA"), 1) << first.log;
    EXPECT_EQ(first.Snapshot("toggled")["preferences"]["antiAliasOn"], false);
    EXPECT_NE(first.Ui("toggled", "Settings/Panel/Smoothing/Switch/Off"), nullptr);
    EXPECT_EQ(first.report["msaa"], 0) << "off from the next frame";

    // Restarted on the same folder: still off, on the switch too, and never multisampled.
    const auto look = dir.Write("look.json", R"([
        {"waitFor": "Home/Settings", "timeout": 10},
        {"tap": "Home/Settings"},
        {"waitFor": "Settings/Panel/Smoothing/Switch", "timeout": 5},
        {"wait": 0.4},
        {"snapshot": "settings"}])");
    auto second = RunScript(look, dir.Path());
    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_EQ(second.Snapshot("settings")["preferences"]["antiAliasOn"], false);
    EXPECT_NE(second.Ui("settings", "Settings/Panel/Smoothing/Switch/Off"), nullptr);
    EXPECT_EQ(second.LogLines("screen anti-aliasing"), 0) << second.log;
    EXPECT_EQ(second.report["msaa"], 0);
    EXPECT_EQ(second.report["errors"], 0);
}

} // namespace
