// Feedback seen through the real executable: a bomb on the developer level made for it (played
// through the gameplay screen's testLevel on a copy of the assets) throws the vehicle, shakes the
// camera, fills the screen with the explosion and vibrates once; selling sprays coins and rings;
// the headless demo plays on a fresh profile of its own and opens on the home screen.
#include "tests/support/ScriptRun.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

/// A copy of the game's assets whose gameplay screen plays `level` instead of the catalogue's.
fs::path AssetsPlaying(const fs::path& work, const std::string& level) {
    const fs::path copy = work / "assets";
    fs::copy(VORN_ASSETS_DIR, copy, fs::copy_options::recursive);
    const fs::path screen = copy / "Scenes" / "Gameplay.json";
    nlohmann::json layout = nlohmann::json::parse(std::ifstream(screen));
    bool set = false;
    std::function<void(nlohmann::json&)> visit = [&](nlohmann::json& node) {
        if (node.contains("components"))
            for (auto& c : node["components"])
                if (c.value("type", "") == "Gameplay") {
                    c["testLevel"] = level;
                    set = true;
                }
        if (node.contains("children"))
            for (auto& child : node["children"])
                visit(child);
    };
    for (auto& n : layout["nodes"])
        visit(n);
    EXPECT_TRUE(set) << "the gameplay screen has its controller";
    std::ofstream(screen) << layout.dump();
    return copy;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FeedbackScript, ABombThrowsTheVehicleShakesTheCameraExplodesAndVibratesOnce) {
    VornTest::TempDir work;
    work.Write("data/preferences.json", R"({"int": {"OPTION_VIBRATION": 1}})");
    const fs::path assets = AssetsPlaying(work.Path(), "Levels/Dev/Bomb");
    auto run = VornTest::RunScript(VornTest::ScriptFile("bomb.json"), work.Path(),
                                   {.extraArgs = "--assets '" + assets.string() + "'", .renderer = "null"});
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.LogLines("Tornado: level lost"), 1);
    EXPECT_EQ(run.LogLines("Vibration: "), 1) << "one heavy pulse, with vibration on";

    const auto& playing = run.Snapshot("playing")["feedback"];
    EXPECT_FALSE(playing["vehicle"]["thrown"].get<bool>());
    EXPECT_EQ(playing["bombParticles"], 0);
    const float rest = playing["vehicle"]["height"].get<float>();

    EXPECT_GT(run.Snapshot("blast")["feedback"]["bombParticles"].get<int>(), 100)
        << "fire, sparks, smoke, debris";
    float shake = 0;
    for (const char* name : {"blast", "shaking", "thrown"})
        shake = std::max(shake, run.Snapshot(name)["feedback"]["cameraShake"].get<float>());
    EXPECT_GT(shake, 0.15f);
    const auto& thrown = run.Snapshot("thrown")["feedback"]["vehicle"];
    EXPECT_TRUE(thrown["thrown"].get<bool>());
    EXPECT_GT(thrown["height"].get<float>(), rest + 2) << "up in the air";
    const auto& landed = run.Snapshot("landed")["feedback"];
    EXPECT_TRUE(landed["vehicle"]["thrown"].get<bool>());
    EXPECT_NEAR(landed["vehicle"]["height"].get<float>(), rest, 0.05f) << "back on the board";
    EXPECT_EQ(landed["vehicle"]["scale"], 1.0) << "it did not vanish with the funnel";
    EXPECT_EQ(landed["cameraShake"], 0.0);
    EXPECT_EQ(run.report["levelsLost"], 1);

    // With vibration switched off the same blast does not vibrate.
    VornTest::TempDir quiet;
    quiet.Write("data/preferences.json", R"({"int": {"OPTION_VIBRATION": 0}})");
    auto still = VornTest::RunScript(VornTest::ScriptFile("bomb.json"), quiet.Path(),
                                     {.extraArgs = "--assets '" + assets.string() + "'", .renderer = "null"});
    ASSERT_EQ(still.exitCode, 0) << still.log;
    EXPECT_EQ(still.LogLines("Tornado: level lost"), 1);
    EXPECT_EQ(still.LogLines("Vibration: "), 0);
}

// The machine takes one object a physics step and pays a bill for every `ratioExchange` of them, so
// the script stays two seconds at the machine: long enough for a few bills at the shipped tuning.
TEST(FeedbackScript, SellingSpraysCoinsAndRingsWithSoundOn) {
    VornTest::TempDir work;
    work.Write("data/preferences.json", R"({"int": {"OPTION_SFX": 1}})");
    work.Write("sell.json", R"([
      {"waitFor": "Home/TapToPlay", "timeout": 10},
      {"tapText": "TAP TO PLAY"},
      {"wait": 1},
      {"hold": {"at": [540, 1200], "to": [540, 1000], "seconds": 2.0}},
      {"snapshot": "loaded"},
      {"driveTo": "Sell Machine/Sell Zone", "timeout": 20},
      {"wait": 2.0},
      {"snapshot": "selling"}
    ])");
    auto run = VornTest::RunScript(work.Path() / "sell.json", work.Path(), {.renderer = "null"});
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const auto& loaded = run.Snapshot("loaded")["feedback"];
    EXPECT_EQ(loaded["sellCoins"], 0);
    EXPECT_FALSE(loaded["sounds"].contains("sell"));
    const auto& selling = run.Snapshot("selling")["feedback"];
    int whooshes = 0;
    for (const auto& [key, count] : selling["sounds"].items())
        if (key.rfind("whoosh_", 0) == 0) whooshes += count.get<int>();
    EXPECT_GE(whooshes, 1) << "pieces pulled in on the way whoosh";
    EXPECT_LT(whooshes, run.report["suckedFragmentCount"].get<int>()) << "but not one for each";
    EXPECT_GT(selling["sellCoins"].get<int>(), 0) << "coins spray from the machine";
    EXPECT_GE(selling["sounds"]["sell"].get<int>(), 1);
    EXPECT_GT(run.report["objectsSold"].get<int>(), 0);
}

TEST(FeedbackScript, TheDemoPlaysOnAFreshProfileOfItsOwnAndOpensOnTheHomeScreen) {
    VornTest::TempDir work;
    const fs::path out = work.Path() / "demo";
    const std::string script = fs::path(VORN_ASSETS_DIR).parent_path() / "scripts" / "play";
    const std::string env =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
        "LP_NUM_THREADS=1 VORN_DEMO_FRAMES=360 XDG_DATA_HOME='" +
        (work.Path() / "xdg").string() + "' HOME='" + (work.Path() / "home").string() + "' VORN_DEMO_DIR='" +
        out.string() + "' ";
    const std::string play = env + "'" + script + "' " VORN_BIN_DIR "/vorn";
    // A profile left from an earlier demo is not carried over.
    work.Write("demo/data/.vorn-demo", "");
    work.Write("demo/data/save.dat", "left over");
    std::string log;
    ASSERT_EQ(VornTest::RunCommand(play, &log), 0) << log;
    EXPECT_FALSE(fs::exists(work.Path() / "xdg")) << "the player's data folder is left alone";
    EXPECT_FALSE(fs::exists(work.Path() / "home" / ".local"));
    EXPECT_TRUE(fs::exists(out / "data" / "save.dat"));
    EXPECT_NE(ReadAll(out / "data" / "save.dat"), "left over");
    EXPECT_TRUE(fs::exists(out / "shot_0001.png"));
    EXPECT_TRUE(fs::exists(out / "report.json"));
    // The first shot is taken on the home screen, before the bot starts to play.
    const std::string game = ReadAll(out / "data" / "vorn.log");
    const size_t home = game.find("Scene requested: Home");
    const size_t shot = game.find("shot_0001.png");
    const size_t bot = game.find("Autoplay: at");
    ASSERT_NE(home, std::string::npos);
    ASSERT_NE(shot, std::string::npos);
    EXPECT_LT(home, shot);
    EXPECT_TRUE(bot == std::string::npos || shot < bot);

    // A data folder the demo did not make is refused, not wiped.
    VornTest::TempDir other;
    other.Write("data/save.dat", "somebody's");
    const std::string refused = env.substr(0, env.find("VORN_DEMO_DIR")) + "VORN_DEMO_DIR='" +
                                other.Path().string() + "' '" + script + "' " VORN_BIN_DIR "/vorn";
    EXPECT_EQ(VornTest::RunCommand(refused, &log), 2) << log;
    EXPECT_EQ(ReadAll(other.Path() / "data" / "save.dat"), "somebody's");
}

} // namespace
