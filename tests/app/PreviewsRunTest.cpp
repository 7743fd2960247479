// `vorn --previews DIR` on the shipped catalogue: one preview per level and the contact sheet,
// with the player's data folder left exactly as it was.
#include "engine/render/ImageIo.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Runs the game twice on one data folder, first for 30 headless frames to fill it and then to make
// previews, and compares the folder's contents byte for byte around the second run. The number of
// previews expected comes from the shipped level list, so a longer catalogue needs no change here.
// The images are decoded, not just looked for.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keys are paths relative to the folder, so comparing two maps catches an added, a removed and a
// changed file at once. Empty folders and file times do not show.
std::map<std::string, std::string> Contents(const std::filesystem::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[std::filesystem::relative(e.path(), dir).string()] = Bytes(e.path());
    return out;
}

/// The sky colour of each catalogued level, in catalogue order: the far end of its theme's
/// background ("#RRGGBB").
std::vector<std::string> SkyOfEachLevel() {
    const auto assets = std::filesystem::path(VORN_ASSETS_DIR);
    const auto themes = nlohmann::json::parse(std::ifstream(assets / "Themes.json"));
    std::map<std::string, std::string> sky;
    for (const auto& theme : themes["themes"])
        sky[theme["id"]] = theme["background"][1];
    std::ifstream in(assets / "NewLevelList.csv");
    std::vector<std::string> out;
    std::string line;
    std::getline(in, line); // the header: Id,Level,Theme,...
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const size_t a = line.find(','), b = line.find(',', a + 1), c = line.find(',', b + 1);
        const std::string theme = line.substr(b + 1, c - b - 1);
        EXPECT_TRUE(sky.count(theme)) << line;
        out.push_back(sky[theme]);
    }
    return out;
}

TEST(PreviewsRun, EveryLevelOnceAndTheSheetAndTheProfileUntouched) {
    VornTest::TempDir dir;
    const auto data = dir.Path() / "data", out = dir.Path() / "out";
    // A player's data folder, as a first run leaves it.
    std::string output;
    const std::string vorn = std::string(VORN_BIN_DIR) + "/vorn ";
    ASSERT_EQ(VornTest::RunCommand(vorn + "--headless --frames 30 --fixed-dt 0.0166667 --data-dir '" +
                                       data.string() + "'",
                                   &output),
              0)
        << output;
    const auto before = Contents(data);
    ASSERT_FALSE(before.empty());

    ASSERT_EQ(VornTest::RunCommand(
                  vorn + "--previews '" + out.string() + "' --data-dir '" + data.string() + "'", &output),
              0)
        << output;
    EXPECT_EQ(Contents(data), before) << "the player's data folder is not touched";

    const std::vector<std::string> skies = SkyOfEachLevel();
    const int levels = static_cast<int>(skies.size());
    ASSERT_GT(levels, 1);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    for (int level = 1; level <= levels; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "Level_%03d.png", level);
        const auto bytes = Bytes(out / "Preview" / name);
        ASSERT_TRUE(Engine::DecodeImage({bytes.begin(), bytes.end()}, w, h, px)) << name;
        // The top quarter, above the horizon, is the level's own sky alone: nothing of an
        // earlier frame (the level before, the home screen's caption over the first level).
        const std::string& sky = skies[static_cast<size_t>(level - 1)];
        const int want[3] = {std::stoi(sky.substr(1, 2), nullptr, 16),
                             std::stoi(sky.substr(3, 2), nullptr, 16),
                             std::stoi(sky.substr(5, 2), nullptr, 16)};
        int other = 0;
        for (int y = h - h / 4; y < h; ++y) // rows bottom first
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                bool differs = false;
                for (int c = 0; c < 3; ++c)
                    differs |= std::abs(p[c] - want[c]) > 2;
                other += differs;
            }
        EXPECT_EQ(other, 0) << name << ": pixels in the sky that are not " << sky;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out / "Preview"), {}), levels)
        << "one file per level";
    const auto sheet = Bytes(out / "levels.png");
    ASSERT_TRUE(Engine::DecodeImage({sheet.begin(), sheet.end()}, w, h, px));
    EXPECT_GT(w, 1000);
    EXPECT_NE(output.find("Contact sheet of " + std::to_string(levels) + " levels"), std::string::npos)
        << output;
}

// No --data-dir and no data folder at the default place yet (a machine the game never ran on):
// the previews play on a fresh profile and leave no data folder behind. A catalogue of the
// first two levels keeps the run short.
TEST(PreviewsRun, WithoutADataFolderTheRunStartsFresh) {
    VornTest::TempDir dir;
    const auto assets = dir.Path() / "assets", out = dir.Path() / "out", home = dir.Path() / "home";
    std::filesystem::copy(VORN_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    {
        std::ifstream in(std::filesystem::path(VORN_ASSETS_DIR) / "NewLevelList.csv");
        std::ofstream csv(assets / "NewLevelList.csv");
        std::string line;
        for (int i = 0; i < 3 && std::getline(in, line); ++i)
            csv << line << "\n";
    }
    std::string output;
    ASSERT_EQ(VornTest::RunCommand("env -u XDG_DATA_HOME HOME='" + home.string() + "' " + VORN_BIN_DIR +
                                       "/vorn --previews '" + out.string() + "' --assets '" +
                                       assets.string() + "'",
                                   &output),
              0)
        << output;
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "Preview/Level_002.png")) << output;
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "levels.png"));
    EXPECT_FALSE(std::filesystem::exists(home / ".local/share/vorn")) << "no data folder is made";
}

} // namespace
