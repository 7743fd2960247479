// The settings, rating and exit popups played on the real executable: sound turned on in settings
// is still on after a restart on the same data folder; five stars open the store page (recorded in
// links.jsonl headless) and the prompt closes; the back key on home asks to quit, and quitting
// exits 0 with the save as it was.
#include "tests/support/ScriptRun.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using VornTest::RunCommand;
using VornTest::RunScript;
using VornTest::ScriptFile;

const std::string BIN = VORN_BIN_DIR;

bool Listed(const nlohmann::json& list, const char* name) {
    for (const auto& e : list)
        if (e == name) return true;
    return false;
}

TEST(PopupScript, SoundTurnedOnStaysOnAfterARestartAndFiveStarsOpenTheStore) {
    VornTest::TempDir dir;
    auto first = RunScript(ScriptFile("settings-sound.json"), dir.Path(), {.renderer = "null"});
    ASSERT_EQ(first.exitCode, 0) << first.log;
    // A fresh install: sound off, and the switch reads so.
    EXPECT_EQ(first.Snapshot("settings")["popups"], nlohmann::json::array({"Settings"}));
    EXPECT_EQ(first.Snapshot("settings")["preferences"]["sfxOn"], false);
    EXPECT_NE(first.Ui("settings", "Settings/Panel/Sound/Switch/Off"), nullptr);
    EXPECT_EQ(first.Ui("settings", "Settings/Panel/Sound/Switch/On"), nullptr);
    const nlohmann::json* close = first.Ui("settings", "Settings/Panel/Close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ((*close)["interactable"], true);
    // The tap turned it on.
    EXPECT_EQ(first.Snapshot("sound-on")["preferences"]["sfxOn"], true);
    const nlohmann::json* word = first.Ui("sound-on", "Settings/Panel/Sound/Switch/On/Word");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ((*word)["text"], "ON");
    EXPECT_EQ(first.Snapshot("closed")["popups"], nlohmann::json::array());

    // The next run on the same data folder: sound on, in the store and on the switch.
    auto second = RunScript(ScriptFile("settings-restart-rate.json"), dir.Path(), {.renderer = "null"});
    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_EQ(second.Snapshot("restarted")["preferences"]["sfxOn"], true);
    EXPECT_NE(second.Ui("restarted", "Settings/Panel/Sound/Switch/On"), nullptr);
    EXPECT_EQ(second.Ui("restarted", "Settings/Panel/Sound/Switch/Off"), nullptr);

    // Rate: five stars, then thanks, then closed by itself.
    EXPECT_EQ(second.Snapshot("rate")["popups"], nlohmann::json::array({"Rate"}));
    for (int star = 1; star <= 5; ++star)
        EXPECT_NE(second.Ui("rate", "Rate/Panel/Stars/Star" + std::to_string(star)), nullptr) << star;
    EXPECT_NE(second.Ui("thanks", "Rate/Panel/Thanks"), nullptr);
    EXPECT_EQ(second.Ui("thanks", "Rate/Panel/Stars"), nullptr);
    EXPECT_EQ(second.Snapshot("rated")["popups"], nlohmann::json::array());
    std::ifstream links(dir.Path() / "data" / "links.jsonl");
    std::vector<std::string> urls;
    for (std::string line; std::getline(links, line);)
        urls.push_back(nlohmann::json::parse(line).value("url", ""));
    EXPECT_EQ(urls,
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.pelvarix.vorn"});
    EXPECT_EQ(second.report["errors"], 0);
}

TEST(PopupScript, TheBackKeyOnHomeAsksToQuitAndQuittingExitsZeroWithTheSaveIntact) {
    VornTest::TempDir dir;
    auto doc = dir.Write("doc.json", R"({"nCoins":1250,"level":3,"difficulty":0.0,"tutorial":false,
        "characterSkin":"skin_01","characterSkins":["skin_01"],"highscores":[],"round":0,
        "bonusPlayed":false,"userName":"","levelPower":2,"levelRange":1,"levelCapacity":1})");
    const auto save = dir.Path() / "data" / "save.dat";
    std::filesystem::create_directories(save.parent_path());
    ASSERT_EQ(RunCommand(BIN + "/vorn-tool save-encrypt '" + doc.string() + "' '" + save.string() + "'"), 0);

    auto run = RunScript(ScriptFile("exit.json"), dir.Path(), {.renderer = "null"});
    EXPECT_EQ(run.exitCode, 0) << run.log;
    const auto& prompt = run.Snapshot("exit");
    EXPECT_EQ(prompt["popups"], nlohmann::json::array({"Exit"}));
    EXPECT_TRUE(Listed(prompt["scenes"], "Home"));
    for (const char* button : {"Exit/Panel/Quit", "Exit/Panel/Stay", "Exit/Panel/Close"}) {
        const nlohmann::json* b = run.Ui("exit", button);
        ASSERT_NE(b, nullptr) << button;
        EXPECT_EQ((*b)["interactable"], true) << button;
    }
    EXPECT_EQ(run.LogLines("Exit: quitting at the player's request"), 1) << run.log;

    std::string json;
    ASSERT_EQ(RunCommand(BIN + "/vorn-tool save-decrypt '" + save.string() + "'", &json), 0);
    const auto saved = nlohmann::json::parse(json);
    EXPECT_EQ(saved["nCoins"], 1250);
    EXPECT_EQ(saved["level"], 3);
    EXPECT_EQ(saved["levelPower"], 2);
}

} // namespace
