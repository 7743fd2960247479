// Saves cross between the tool and the game both ways, as a player's files would.
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using VornTest::RunCommand;

// Runs the tool and the game as separate processes that meet only through a save file in a
// temporary folder. A known document is encrypted and read back through the game's report, a save
// written by the game is decrypted, and a document the tool refuses must leave no output behind.
// Exit codes are asserted before a result is parsed, because the parsing relies on the command
// having succeeded.
const std::string BIN = VORN_BIN_DIR;

TEST(SaveRoundTrip, ToolSaveIsWhatTheGameReports) {
    VornTest::TempDir dir;
    // Level 7 and 1250 coins differ from the level 1 and 0 coins of a new game, so a game that
    // ignored this save and started afresh would fail the checks below.
    auto doc = dir.Write("doc.json", R"({"nCoins":1250,"level":7,"difficulty":0.0,"tutorial":false,
        "characterSkin":"skin_03","characterSkins":["skin_01","skin_03"],"highscores":[],"round":0,
        "bonusPlayed":false,"userName":"","levelPower":2,"levelRange":1,"levelCapacity":3})");
    auto data = dir.Path() / "data";
    std::filesystem::create_directories(data);
    ASSERT_EQ(RunCommand(BIN + "/vorn-tool save-encrypt '" + doc.string() + "' '" +
                         (data / "save.dat").string() + "'"),
              0);
    auto report = dir.Path() / "r.json";
    ASSERT_EQ(RunCommand(BIN + "/vorn --headless --frames 30 --fixed-dt 0.0166667 --data-dir '" +
                         data.string() + "' --report '" + report.string() + "'"),
              0);
    std::ifstream in(report);
    auto r = nlohmann::json::parse(in);
    EXPECT_EQ(r["level"], 7);
    EXPECT_EQ(r["coins"], 1250);
    EXPECT_EQ(r["skin"], "skin_03");
    EXPECT_EQ(r["errors"], 0);
}

TEST(SaveRoundTrip, GameSaveDecryptsWithTheTool) {
    VornTest::TempDir dir;
    auto data = dir.Path() / "data";
    ASSERT_EQ(RunCommand(BIN + "/vorn --headless --frames 30 --fixed-dt 0.0166667 --data-dir '" +
                         data.string() + "'"),
              0);
    ASSERT_TRUE(std::filesystem::exists(data / "save.dat"));
    std::string json;
    // The captured output must be the JSON document alone, since the parser throws on any other
    // text around it.
    ASSERT_EQ(RunCommand(BIN + "/vorn-tool save-decrypt '" + (data / "save.dat").string() + "'", &json), 0);
    auto doc = nlohmann::json::parse(json);
    EXPECT_EQ(doc["level"], 1);
    EXPECT_EQ(doc["nCoins"], 0);
    // A wrong password must end in exit code 1, not in success with unreadable output.
    EXPECT_EQ(RunCommand(BIN + "/vorn-tool save-decrypt '" + (data / "save.dat").string() + "' --pass wrong"),
              1);
}

TEST(SaveRoundTrip, TheToolRefusesADocumentNestedWithoutEnd) {
    VornTest::TempDir dir;
    // The brackets balance, so this is well-formed JSON and only its depth of 100000 can be the
    // reason to refuse it. A parser that recurses once per level could run out of stack here,
    // which is why the exit code and the message are both checked.
    const auto doc = dir.Write("deep.json", std::string(100000, '[') + std::string(100000, ']'));
    std::string out;
    EXPECT_EQ(RunCommand(BIN + "/vorn-tool save-encrypt '" + doc.string() + "' '" +
                             (dir.Path() / "s.dat").string() + "'",
                         &out),
              1);
    EXPECT_NE(out.find("nested deeper than"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "s.dat"));
}

} // namespace
