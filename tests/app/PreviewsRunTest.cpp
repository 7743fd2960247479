// `vorn --previews DIR` on the shipped catalogue: one preview per level and the contact sheet,
// with the player's data folder left exactly as it was.
#include "engine/render/ImageIo.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace {

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> Contents(const std::filesystem::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[std::filesystem::relative(e.path(), dir).string()] = Bytes(e.path());
    return out;
}

int CatalogueSize() {
    std::ifstream in(std::filesystem::path(VORN_ASSETS_DIR) / "NewLevelList.csv");
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        lines += !line.empty();
    return lines - 1; // the header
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

    const int levels = CatalogueSize();
    ASSERT_GT(levels, 1);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    for (int level = 1; level <= levels; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "Level_%03d.png", level);
        const auto bytes = Bytes(out / "Preview" / name);
        EXPECT_TRUE(Engine::DecodeImage({bytes.begin(), bytes.end()}, w, h, px)) << name;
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
