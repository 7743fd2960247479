// Play scripts on the real executable: the home screen as a player sees it, taps and the back key
// through the input system, and a script that names a node that is not there.
#include "tests/support/ScriptRun.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

namespace {

using VornTest::RunScript;
using VornTest::ScriptFile;

TEST(Script, HomeScreenSnapshotShopTapAndBack) {
    VornTest::TempDir dir;
    auto run = RunScript(ScriptFile("home.json"), dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.log;

    const auto& home = run.Snapshot("home");
    EXPECT_EQ(home["scenes"], nlohmann::json::array({"Gameplay", "GlobalUI", "Home"}));
    EXPECT_EQ(home["popups"], nlohmann::json::array());
    // The home screen's buttons, interactable, with their rectangles in the reference space.
    for (const char* button : {"Home/Shop", "Home/Settings", "Home/Rate", "Home/CapacityBonus",
                               "Home/PowerBonus", "Home/SellBonus"}) {
        const nlohmann::json* b = run.Ui("home", button);
        ASSERT_NE(b, nullptr) << button;
        EXPECT_EQ((*b)["interactable"], true) << button;
        const auto& r = (*b)["rect"];
        ASSERT_EQ(r.size(), 4u) << button;
        EXPECT_GT(r[2].get<double>(), 0) << button;
        EXPECT_GE(r[0].get<double>(), 0) << button;
        EXPECT_LE(r[0].get<double>() + r[2].get<double>(), 1080) << button;
        EXPECT_LE(r[1].get<double>() + r[3].get<double>(), 1920) << button;
    }
    // The caption and the shop label, where the layout puts them (top-left origin).
    const nlohmann::json* level = run.Ui("home", "Home/Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ((*level)["text"], "LEVEL 1");
    EXPECT_EQ((*level)["rect"], nlohmann::json::array({40.0, 345.0, 1000.0, 170.0}));
    const nlohmann::json* label = run.Ui("home", "Home/Shop/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*label)["text"], "SHOP");
    const nlohmann::json* shop = run.Ui("home", "Home/Shop");
    EXPECT_EQ((*shop)["sprite"], "Sprites/ui_rounded");
    // Reading the screen changed nothing: a fresh profile and the default options.
    EXPECT_EQ(home["profile"]["level"], 1);
    EXPECT_EQ(home["profile"]["coins"], 0);
    EXPECT_EQ(home["profile"]["skins"], nlohmann::json::array({"skin_01"}));
    EXPECT_EQ(home["preferences"]["vibrationOn"], true);
    EXPECT_EQ(home["preferences"]["sfxOn"], false);

    // The tap reached the home screen's SHOP button, which opened the shop over it; the back key
    // went to the topmost screen, the shop, which closed.
    EXPECT_EQ(run.Snapshot("after-shop")["scenes"],
              nlohmann::json::array({"Gameplay", "GlobalUI", "Home", "Shop"}));
    EXPECT_EQ(run.Snapshot("after-back")["scenes"], nlohmann::json::array({"Gameplay", "GlobalUI", "Home"}));
    EXPECT_EQ(run.LogLines("screen 'Exit'"), 0) << run.log;
    EXPECT_GT(run.Snapshot("after-back")["frame"].get<int>(), run.Snapshot("after-shop")["frame"].get<int>());
    EXPECT_EQ(run.report["scriptSteps"], 9);
    EXPECT_EQ(run.report["scriptErrors"], 0);
}

TEST(Script, TapTextStartsPlayAndTheJoystickDrivesToTheSellMachine) {
    VornTest::TempDir dir;
    auto run = RunScript(ScriptFile("play.json"), dir.Path(), {.renderer = "null"});
    ASSERT_EQ(run.exitCode, 0) << run.log;
    // The tap on the label reached the home screen, which let play begin.
    EXPECT_EQ(run.Snapshot("playing")["scenes"], nlohmann::json::array({"Gameplay", "GlobalUI"}));
    EXPECT_TRUE(run.snapshots.count("at-sell-machine")) << run.log;
    EXPECT_EQ(run.report["state"], "PlayState");
    EXPECT_EQ(run.report["scriptSteps"], 8);
    // The held and dragged joystick moved the tornado through the level's pieces.
    EXPECT_GT(run.report["suckedFragmentCount"].get<int>(), 0);
}

TEST(Script, AStepThatCannotBeDoneIsOneErrorLineAndExitCode3) {
    VornTest::TempDir dir;
    auto run = RunScript(ScriptFile("missing-node.json"), dir.Path(), {.renderer = "null"});
    EXPECT_EQ(run.exitCode, 3) << run.log;
    EXPECT_EQ(run.LogLines("Script step"), 1) << run.log;
    EXPECT_EQ(run.LogLines("Script step 1 (tap Home/NoSuchButton): no such node"), 1) << run.log;
    // The run went on past the failed step.
    EXPECT_TRUE(run.snapshots.count("still-running")) << run.log;
    EXPECT_EQ(run.report["scriptSteps"], 2);
    EXPECT_EQ(run.report["scriptErrors"], 1);
}

TEST(Script, BadScriptsAndCutShortRunsExit3NamingTheStep) {
    VornTest::TempDir dir;
    struct Case {
        const char* script;
        const char* args;
        const char* line;
    };
    const Case cases[] = {
        {R"([{"wait": 1}, {"tap": 3}])", "", "step 1: tap takes a non-empty string"},
        {R"([{"wiat": 1}])", "", "step 0: no known action"},
        {R"({"wait": 1})", "", "a script is a JSON array of steps"},
        {R"([{"waitFor": "Home/Nothing", "timeout": 0.5}])", "",
         "Script step 0 (waitFor Home/Nothing): not shown after 0.5 s"},
        {R"([{"wait": 100}])", "--frames 30", "Script step 0 (wait 100): the run ended before it was done"},
    };
    int i = 0;
    for (const auto& c : cases) {
        auto file = dir.Write("s" + std::to_string(i++) + ".json", c.script);
        std::string extra = c.args;
        auto run = RunScript(file, dir.Path(), {.extraArgs = extra, .renderer = "null"});
        EXPECT_EQ(run.exitCode, 3) << c.script << "\n" << run.log;
        EXPECT_EQ(run.LogLines(c.line), 1) << c.script << "\n" << run.log;
    }
}

} // namespace
