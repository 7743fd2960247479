// Command-line options: every bad value is refused with a message.
#include "app/vorn/Options.h"
#include "app/vorn/Report.h"
#include "engine/core/FrameTimeHistogram.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace VornApp;

namespace {

// Feeds argument lists to the parser and checks the two outcomes it can have: an empty error with
// the typed fields filled in, or a non-empty error. The report tests then write JSON into a
// temporary folder and read it back, and take percentiles from a histogram filled by hand. No test
// here starts the game, and each builds its own input, so they can run in any order.
TEST(Options, GoodValues) {
    auto r = ParseOptions({"--headless", "--renderer",   "null",      "--size",     "1080x1920", "--frames",
                           "120",        "--fixed-dt",   "0.0166667", "--data-dir", "d",         "--report",
                           "r.json",     "--screenshot", "s.png",     "--seed",     "42",        "--script",
                           "s.json",     "--snapshots",  "snap.jsonl"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.renderer, "null");
    EXPECT_EQ(r.options.width, 1080);
    EXPECT_EQ(r.options.height, 1920);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_NEAR(r.options.fixedDt, 0.0166667, 1e-9);
    EXPECT_EQ(r.options.report, "r.json");
    auto dev = ParseOptions({"--dev", "--previews", "out"});
    ASSERT_EQ(dev.error, "");
    EXPECT_TRUE(dev.options.dev);
    EXPECT_EQ(dev.options.previewsDir, "out");
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_EQ(r.options.script, "s.json");
    EXPECT_EQ(r.options.snapshots, "snap.jsonl");
    // The seed is an optional: without its flag it holds no value, which stays distinct from a
    // seed of 0.
    EXPECT_FALSE(ParseOptions({"--fixed-dt", "0.02"}).options.seed.has_value());
}

TEST(Options, BadValuesAreRefused) {
    // Each row is a whole command line that must fail by itself. "--report --headless" checks that
    // a following flag is not swallowed as the file name, and "540x960x2" that text left over
    // after a valid size is refused. "nan" has its own row because ordered comparisons with it are
    // false, so a plain "below or above the limits" test would let it through.
    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"},      {"--renderer", "vulkan"},
        {"--renderer"},        {"--size", "540"},
        {"--size", "0x960"},   {"--size", "540x960x2"},
        {"--frames", "-3"},    {"--frames", "ten"},
        {"--frames", "0"},     {"--fixed-dt", "0"},
        {"--fixed-dt", "nan"}, {"--fixed-dt", "1e9"},
        {"--data-dir"},        {"--report", "--headless"},
        {"--screenshot"},      {"--seed", "-1"},
        {"--seed", "x"},       {"--seed"},
        {"--script"},          {"--snapshots"},
        {"--previews"},
    };
    for (const auto& args : bad) {
        auto r = ParseOptions(args);
        EXPECT_NE(r.error, "") << ::testing::PrintToString(args);
    }
}

TEST(Report, OnlyARegularFileIsReplacedAnythingElseIsWrittenThrough) {
    VornTest::TempDir dir;
    const auto target = dir.Write("kept/report.json", "old");
    const auto link = dir.Path() / "link.json";
    // Renaming a finished file onto the link's path would replace the link and leave the target
    // holding "old", so both the link and the target's content are checked.
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(RunReport::Write(link, nlohmann::json{{"frames", 3}}));
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link itself is not replaced";
    std::ifstream in(target);
    EXPECT_EQ(nlohmann::json::parse(in)["frames"], 3);

    const auto plain = dir.Path() / "plain.json";
    ASSERT_TRUE(RunReport::Write(plain, nlohmann::json{{"frames", 4}}));
    // The second write meets an existing file; the read below must give its 5, not the earlier 4.
    ASSERT_TRUE(RunReport::Write(plain, nlohmann::json{{"frames", 5}}));
    std::ifstream again(plain);
    EXPECT_EQ(nlohmann::json::parse(again)["frames"], 5);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "plain.json.tmp"));
}

TEST(Report, PercentilesByNearestRank) {
    Engine::FrameTimeHistogram v;
    // With no samples there is no rank to look up, and the result must still be 0.
    EXPECT_EQ(Percentiles(v)["p99"], 0.0);
    for (int i = 1; i <= 100; ++i)
        v.Add(i);
    auto p = Percentiles(v);
    // For the samples 1 to 100, nearest rank takes sample 0.50 * 100 = 50 for p50 and sample 99
    // for p99. The tolerances are one percent of each value, while the maximum must be exact.
    EXPECT_NEAR(p["p50"].get<double>(), 50.0, 0.5);
    EXPECT_NEAR(p["p99"].get<double>(), 99.0, 0.99);
    EXPECT_EQ(p["max"], 100.0);
}

} // namespace
