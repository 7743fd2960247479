// Fixed-step runs are a pure function of their inputs, their data folder and their seed: the same
// headless autoplay twice on fresh folders gives the same report and the same picture, byte for
// byte; another seed gives another game. The picture is small: what is drawn is not the question,
// and the run then costs little GPU time on a software renderer.
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace {

struct Outcome {
    int exitCode = -1;
    std::string log;
    nlohmann::json report;
    std::string screenshot;
};

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Outcome Play(const std::filesystem::path& work, const std::string& seedArgs) {
    Outcome o;
    o.exitCode = VornTest::RunCommand(
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=1 " VORN_BIN_DIR
        "/vorn --headless --renderer gl --size 270x480 --autoplay --frames 900 --fixed-dt 0.0166667 "
        "--data-dir '" +
            (work / "data").string() + "' --report '" + (work / "r.json").string() + "' --screenshot '" +
            (work / "s.png").string() + "' " + seedArgs,
        &o.log);
    std::ifstream in(work / "r.json");
    o.report = nlohmann::json::parse(in, nullptr, false);
    o.screenshot = ReadAll(work / "s.png");
    // What the wall clock measures differs from run to run by nature.
    if (o.report.is_object())
        for (const char* key : {"wallTime", "frameMs", "levelInitMs"})
            o.report.erase(key);
    return o;
}

TEST(Determinism, TheSameSeedPlaysTheSameGameAnotherSeedAnother) {
    VornTest::TempDir a, b, c;
    const Outcome first = Play(a.Path(), "");
    const Outcome second = Play(b.Path(), "");
    ASSERT_EQ(first.exitCode, 0) << first.log;
    ASSERT_EQ(second.exitCode, 0) << second.log;
    ASSERT_TRUE(first.report.is_object());
    EXPECT_EQ(first.report["seed"], 1) << "the fixed default seed of fixed-step runs";
    EXPECT_GT(first.report["suckedFragmentCount"].get<int>(), 0) << "the bot played";
    EXPECT_EQ(first.report.dump(2), second.report.dump(2));
    ASSERT_FALSE(first.screenshot.empty());
    EXPECT_TRUE(first.screenshot == second.screenshot) << "the screenshots differ";

    const Outcome other = Play(c.Path(), "--seed 12345");
    ASSERT_EQ(other.exitCode, 0) << other.log;
    EXPECT_EQ(other.report["seed"], 12345);
    nlohmann::json a1 = first.report, a2 = other.report;
    a1.erase("seed");
    a2.erase("seed");
    EXPECT_TRUE(a1 != a2 || first.screenshot != other.screenshot) << "another seed played the same game";
}

} // namespace
