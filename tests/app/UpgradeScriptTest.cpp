// The upgrade screen as a player uses it, on the real executable: a save with 400 coins, a drive
// onto the sell machine's upgrade pad, two taps on the power card, and the joystick held away.
#include "tests/support/ScriptRun.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

namespace {

using VornTest::RunScript;
using VornTest::ScriptFile;

const std::string BIN = VORN_BIN_DIR;

/// Every listed UI node of a snapshot whose path starts with `prefix`.
int CountUi(const nlohmann::json& snapshot, const std::string& prefix) {
    int n = 0;
    for (const auto& node : snapshot["ui"])
        if (node["path"].get<std::string>().rfind(prefix, 0) == 0) ++n;
    return n;
}

TEST(UpgradeScript, TwoPowerPurchasesFromFourHundredCoinsAndTheScreenClosesOffThePad) {
    VornTest::TempDir dir;
    auto doc = dir.Write("save.json", R"({"nCoins":400,"level":1,"difficulty":0.0,"tutorial":false,
        "characterSkin":"skin_01","characterSkins":["skin_01"],"highscores":[],"round":0,
        "bonusPlayed":false,"userName":"","levelPower":1,"levelRange":1,"levelCapacity":1})");
    const auto data = dir.Path() / "data";
    std::filesystem::create_directories(data);
    ASSERT_EQ(VornTest::RunCommand(BIN + "/vorn-tool save-encrypt '" + doc.string() + "' '" +
                                   (data / "save.dat").string() + "'"),
              0);

    auto run = RunScript(ScriptFile("upgrade.json"), dir.Path(), {.renderer = "null"});
    ASSERT_EQ(run.exitCode, 0) << run.log;

    // On the pad: the screen is up over play, with the level-1 prices (150, growth 0.2).
    const auto& open = run.Snapshot("open");
    EXPECT_EQ(open["scenes"].back(), "Upgrade");
    EXPECT_EQ(open["profile"]["coins"], 400);
    for (const char* card : {"Power", "Range", "Capacity"}) {
        const std::string path = std::string("Upgrade/Panel/") + card;
        const nlohmann::json* button = run.Ui("open", path);
        ASSERT_NE(button, nullptr) << path;
        EXPECT_EQ((*button)["interactable"], true) << path;
        EXPECT_EQ((*run.Ui("open", path + "/Level"))["text"], "Level 1") << path;
        EXPECT_EQ((*run.Ui("open", path + "/Price"))["text"], "150") << path;
        EXPECT_NE(run.Ui("open", path + "/Arrow"), nullptr) << path << ": can be bought now";
        EXPECT_EQ(run.Ui("open", path + "/Video"), nullptr) << path << ": no video below level 5";
    }

    // Two taps: 150 + 180 coins, power 3, and the next price (216) out of reach of the 70 left.
    const auto& bought = run.Snapshot("bought");
    EXPECT_EQ(bought["profile"]["coins"], 70);
    EXPECT_EQ(bought["profile"]["levelPower"], 3);
    EXPECT_EQ(bought["profile"]["levelRange"], 1);
    EXPECT_EQ((*run.Ui("bought", "Upgrade/Panel/Power/Level"))["text"], "Level 3");
    EXPECT_EQ((*run.Ui("bought", "Upgrade/Panel/Power/Price"))["text"], "216");
    EXPECT_EQ((*run.Ui("bought", "Upgrade/Panel/Power"))["interactable"], false);
    EXPECT_EQ(run.Ui("bought", "Upgrade/Panel/Power/Arrow"), nullptr);
    EXPECT_EQ((*run.Ui("bought", "Upgrade/Panel/Range"))["interactable"], false) << "150 > 70";

    // Off the pad the screen is gone; the purchases stay.
    const auto& left = run.Snapshot("left");
    for (const auto& scene : left["scenes"])
        EXPECT_NE(scene, "Upgrade");
    EXPECT_EQ(CountUi(left, "Upgrade/"), 0);
    EXPECT_EQ(left["profile"]["coins"], 70);
    EXPECT_EQ(run.report["levelPower"], 3);
    EXPECT_EQ(run.report["upgradesBought"], 2);
    EXPECT_EQ(run.report["scriptErrors"], 0);
    EXPECT_EQ(run.report["errors"], 0) << run.log;
}

} // namespace
