// The gameplay screen's skip button played as a player does: a rewarded video watched to the end
// moves on to the next level, logged as a skip and not counted as a play.
#include "tests/support/ScriptRun.h"
#include "tests/support/TestLoop.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

/// The level and rewarded-video events of a run's analytics file, in order.
std::vector<std::string> LevelAndVideoEvents(const std::filesystem::path& dataDir) {
    std::vector<std::string> names;
    std::ifstream in(dataDir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        const std::string name = nlohmann::json::parse(line).value("name", "");
        if (name.rfind("level_", 0) == 0 || name.rfind("ad_rw_", 0) == 0) names.push_back(name);
    }
    return names;
}

TEST(Script, AWatchedSkipPlaysTheNextLevel) {
    VornTest::TempDir dir;
    auto run = VornTest::RunScript(VornTest::ScriptFile("skip.json"), dir.Path(), {.renderer = "null"});
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.Snapshot("playing")["profile"]["level"], 1);
    const auto& after = run.Snapshot("after-skip");
    EXPECT_EQ(after["profile"]["level"], 2);
    EXPECT_EQ(after["preferences"]["playCount"], 0) << "a skip is not a play";
    const nlohmann::json* caption = run.Ui("after-skip", "Home/Level");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ((*caption)["text"], "LEVEL 2");
    const auto events = LevelAndVideoEvents(dir.Path() / "data");
    const std::vector<std::string> expected{"level_1_start", "level_1_skip",  "ad_rw_clicked",
                                            "ad_rw_shown",   "ad_rw_watched", "level_2_start"};
    EXPECT_EQ(events, expected);
}

} // namespace
