// The trunk counter of the gameplay HUD, read from the snapshots of a real run with a small
// trunk: driving into a tree frees far more pieces than the trunk holds, many in one suction pass;
// the trunk takes its room and no more, the counter says so, and the sell machine empties it.
#include "tests/support/ScriptRun.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <utility>

namespace fs = std::filesystem;

namespace {

/// A copy of the game's assets whose tuning gives the trunk `capacity` places.
fs::path AssetsWithTrunk(const fs::path& work, int capacity) {
    const fs::path copy = work / "assets";
    fs::copy(VORN_ASSETS_DIR, copy, fs::copy_options::recursive);
    const fs::path tuning = copy / "DataConfig.json";
    nlohmann::json config = nlohmann::json::parse(std::ifstream(tuning));
    config["capacity"] = capacity;
    std::ofstream(tuning) << config.dump();
    return copy;
}

/// The load and the room the counter reads in a snapshot ({-1, -1} when it is not shown).
std::pair<int, int> Counter(const nlohmann::json& snapshot) {
    for (const auto& node : snapshot["ui"]) {
        const std::string path = node.value("path", "");
        const std::string label = "Trunk Counter/Label";
        if (path.size() < label.size() || path.compare(path.size() - label.size(), label.size(), label) != 0)
            continue;
        std::smatch m;
        const std::string text = node.value("text", "");
        if (std::regex_match(text, m, std::regex(R"((\d+) / (\d+))")))
            return {std::stoi(m[1]), std::stoi(m[2])};
        ADD_FAILURE() << "the counter reads '" << text << "'";
    }
    return {-1, -1};
}

TEST(TrunkScript, TheCounterStopsAtTheRoomAndTheSellMachineEmptiesIt) {
    VornTest::TempDir work;
    const fs::path assets = AssetsWithTrunk(work.Path(), 20);
    auto run = VornTest::RunScript(VornTest::ScriptFile("trunk-full.json"), work.Path(),
                                   {.extraArgs = "--assets '" + assets.string() + "'", .renderer = "null"});
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(Counter(run.Snapshot("empty")), std::make_pair(0, 20));
    EXPECT_EQ(Counter(run.Snapshot("full")), std::make_pair(20, 20));
    const auto [load, room] = Counter(run.Snapshot("unloaded"));
    EXPECT_EQ(room, 20);
    EXPECT_LT(load, 20) << "the machine took the load";
}

} // namespace
