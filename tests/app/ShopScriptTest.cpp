// The shop as a player uses it, on the real executable: from a save with 1,000 coins, SHOP on the
// home screen, the price and the UNLOCK RANDOM button, the unlock, and the gameplay screen rebuilt
// wearing the new skin.
#include "tests/support/ScriptRun.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

namespace {

TEST(ShopScript, UnlockRandomBuysASkinEquipsItAndReloadsTheGameplayScreen) {
    VornTest::TempDir dir;
    const auto data = dir.Path() / "data";
    std::filesystem::create_directories(data);
    const auto doc = dir.Write("save.json", R"({"nCoins":1000,"level":1,"difficulty":0.0,"tutorial":true,
        "characterSkin":"skin_01","characterSkins":["skin_01"],"highscores":[],"round":0,"bonusPlayed":false,
        "userName":"","levelPower":1,"levelRange":1,"levelCapacity":1})");
    ASSERT_EQ(VornTest::RunCommand(std::string(VORN_BIN_DIR) + "/vorn-tool save-encrypt '" + doc.string() +
                                   "' '" + (data / "save.dat").string() + "'"),
              0);
    auto run = VornTest::RunScript(VornTest::ScriptFile("shop.json"), dir.Path(), {.dataDir = data});
    ASSERT_EQ(run.exitCode, 0) << run.log;

    // The shop over the home screen: the price of the second skin, the button on.
    const auto& shop = run.Snapshot("shop");
    EXPECT_EQ(shop["scenes"], nlohmann::json::array({"Gameplay", "GlobalUI", "Home", "Shop"}));
    EXPECT_EQ(shop["profile"]["coins"], 1000);
    const nlohmann::json* price = run.Ui("shop", "Shop/Panel/Unlock/Price/Amount");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ((*price)["text"], "200");
    const nlohmann::json* button = run.Ui("shop", "Shop/Panel/Unlock");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ((*button)["interactable"], true);
    // The worn skin shows its picture; a locked one its placeholder.
    EXPECT_NE(run.Ui("shop", "Shop/Panel/Pages/Content/Slot 1/Panel/Picture"), nullptr);
    EXPECT_NE(run.Ui("shop", "Shop/Panel/Pages/Content/Slot 2/Panel/Unknown"), nullptr);
    EXPECT_EQ(run.Ui("shop", "Shop/Panel/Pages/Content/Slot 2/Panel/Picture"), nullptr);

    // While the view scrolls to the chosen skin the button is off.
    const nlohmann::json* busy = run.Ui("unlocking", "Shop/Panel/Unlock");
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ((*busy)["interactable"], false);

    // Then: 200 coins paid, two skins, the new one worn, and the gameplay screen rebuilt.
    const auto& after = run.Snapshot("reloaded");
    EXPECT_EQ(after["scenes"], nlohmann::json::array({"Gameplay", "GlobalUI", "Home"}));
    EXPECT_EQ(after["profile"]["coins"], 800);
    const auto& skins = after["profile"]["skins"];
    ASSERT_EQ(skins.size(), 2u);
    EXPECT_EQ(skins[0], "skin_01");
    EXPECT_NE(skins[1], "skin_01");
    EXPECT_EQ(after["profile"]["skin"], skins[1]);
    EXPECT_EQ(run.report["skin"], skins[1]);
    EXPECT_EQ(run.LogLines("Scene reload requested: Gameplay"), 1) << run.log;
    EXPECT_EQ(run.LogLines("TornadoSkin: wearing '" + skins[1].get<std::string>() + "'"), 1) << run.log;
    EXPECT_EQ(run.report["scriptErrors"], 0);
    EXPECT_EQ(run.report["errors"], 0);
}

} // namespace
