// The developer tools as a tuner uses them, on the real executable: vorn --dev, the TUNE panel,
// a speed dragged and saved, the screen restarted by the level button, LOAD bringing the speed
// back; then the same after a restart of the game, on a fresh profile, without --dev, and the
// five-tap on the level caption.
#include "tests/support/ScriptRun.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

using VornTest::RunScript;
using VornTest::ScriptFile;

const char* SPEED_VALUE = "Gameplay/DevOverlay/Panel/Content/speed/Value";

/// A value of the shipped tuning record as the panel and the log write it ("9", "1.2"): the
/// tuning changes, the tools' behaviour does not.
std::string Tuned(const char* key) {
    std::ifstream in(std::string(VORN_ASSETS_DIR) + "/DataConfig.json");
    const auto record = nlohmann::json::parse(in, nullptr, false);
    std::ostringstream s;
    if (record.is_object() && record.contains(key) && record[key].is_number()) s << record[key].get<double>();
    return s.str();
}

std::string SpeedText(const VornTest::ScriptRunResult& run, const std::string& snapshot) {
    const nlohmann::json* label = run.Ui(snapshot, SPEED_VALUE);
    return label && label->contains("text") ? (*label)["text"].get<std::string>() : "(not shown)";
}

TEST(DevToolsScript, ASavedSpeedComesBackOnLoadAfterARestart) {
    VornTest::TempDir dir;
    VornTest::ScriptRunOptions options;
    options.extraArgs = "--dev";
    options.dataDir = dir.Path() / "data";
    auto run = RunScript(ScriptFile("dev_tuning.json"), dir.Path() / "first", options);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.LogLines("Developer mode on"), 1);
    EXPECT_EQ(run.Ui("start", "Gameplay/DevOverlay/Panel"), nullptr) << "the panel starts hidden";
    ASSERT_NE(run.Ui("start", "Gameplay/DevOverlay/FPS"), nullptr);
    ASSERT_NE(run.Ui("start", "Gameplay/HUD/Developer/Next"), nullptr) << "the level buttons are shown";

    const std::string moved = SpeedText(run, "moved");
    const std::string speed = Tuned("playerMovingSpeed");
    ASSERT_FALSE(speed.empty());
    EXPECT_NE(moved, speed) << "the drag moved the slider off the tuning record's " << speed;
    std::smatch saved;
    ASSERT_TRUE(std::regex_search(run.log, saved, std::regex("Save speed = ([0-9.]+)"))) << run.log;
    EXPECT_EQ(run.LogLines("Save speed = "), 1);
    for (const std::string& line :
         {"Save startRange = " + Tuned("startRange"), "Save capacity = " + Tuned("capacity"),
          std::string("Save timeScale = 1")})
        EXPECT_EQ(run.LogLines(line), 1) << line;

    // The level button restarted the screen at level 2: a new panel with the record's speed.
    EXPECT_EQ(run.Snapshot("restarted")["profile"]["level"], 2);
    EXPECT_EQ(SpeedText(run, "restarted"), speed);
    EXPECT_EQ(SpeedText(run, "loaded"), moved);
    EXPECT_EQ(run.LogLines("Load speed = " + saved[1].str()), 1) << run.log;
    EXPECT_EQ(run.LogLines("Doesn't has key"), 0);

    // A restart of the game: the value was kept in the preferences.
    auto second = RunScript(ScriptFile("dev_load.json"), dir.Path() / "second", options);
    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_EQ(SpeedText(second, "started"), speed);
    EXPECT_EQ(SpeedText(second, "loaded"), moved);
    EXPECT_EQ(second.LogLines("Load speed = " + saved[1].str()), 1) << second.log;
}

TEST(DevToolsScript, LoadOnAFreshProfileNamesEveryOptionAndChangesNothing) {
    VornTest::TempDir dir;
    VornTest::ScriptRunOptions options;
    options.extraArgs = "--dev";
    auto run = RunScript(ScriptFile("dev_load.json"), dir.Path(), options);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    for (const char* id : {"speed", "startRange", "capacity", "timeScale"})
        EXPECT_EQ(run.LogLines(std::string("Doesn't has key ") + id), 1) << id;
    EXPECT_EQ(run.LogLines("Load "), 0);
    EXPECT_EQ(SpeedText(run, "loaded"), Tuned("playerMovingSpeed"));
}

TEST(DevToolsScript, WithoutTheSwitchThereAreNoTools) {
    VornTest::TempDir dir;
    const auto script = dir.Write("home.json", R"([{"waitFor": "Home/TapToPlay", "timeout": 10}, {"wait": 1},
                                                   {"snapshot": "home"}])");
    auto run = RunScript(script, dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.LogLines("Developer mode on"), 0);
    ASSERT_NE(run.Ui("home", "Gameplay/HUD"), nullptr);
    EXPECT_EQ(run.Ui("home", "Gameplay/DevOverlay"), nullptr);
    EXPECT_EQ(run.Ui("home", "Gameplay/HUD/Developer"), nullptr);
}

TEST(DevToolsScript, FiveTapsOnTheLevelCaptionDuringPlayShowTheTools) {
    VornTest::TempDir dir;
    auto run = RunScript(ScriptFile("dev_five_taps.json"), dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.Ui("four", "Gameplay/DevOverlay"), nullptr) << "four taps are not enough";
    EXPECT_NE(run.Ui("five", "Gameplay/DevOverlay/Tune"), nullptr);
    EXPECT_NE(run.Ui("five", "Gameplay/HUD/Developer/Next"), nullptr);
    EXPECT_EQ(run.LogLines("Developer mode on"), 1);
}

} // namespace
