// The game's frame schedule, as the executable builds it with every optional system (the bot and
// a script), must be the checked-in one: a system that moves, arrives or goes is seen in review.
#include "app/vorn/GameRuntime.h"
#include "game/core/Singleton.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path SOURCE_DIR = std::filesystem::path(VORN_ASSETS_DIR).parent_path();
const std::filesystem::path EXPECTED = SOURCE_DIR / "tests/app/FrameSchedule.txt";

TEST(FrameSchedule, IsTheCheckedInOne) {
    VornTest::TempDir data;
    Vorn::ResetSingletonsForNewRun();
    VornApp::Options o;
    o.headless = true;
    o.renderer = "null";
    o.fixedDt = 1.0 / 60.0;
    o.autoplay = true;
    o.script = SOURCE_DIR / "tests/scripts/home.json";
    o.assetsDir = VORN_ASSETS_DIR;
    VornApp::GameRuntime game(o, data.Path());
    std::string actual;
    for (const std::string& line : game.Loop().Schedule())
        actual += line + "\n";

    if (std::getenv("VORN_UPDATE_SCHEDULE") != nullptr) {
        std::ofstream(EXPECTED) << actual;
        GTEST_SKIP() << "wrote " << EXPECTED.string();
    }
    std::ifstream in(EXPECTED);
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str())
        << "The frame schedule changed (phase, priority, system; see SystemPhase in "
           "engine/core/MainLoop.h).\n"
           "If the change is intended, update the checked-in schedule and commit it with the change:\n"
           "  VORN_UPDATE_SCHEDULE=1 build/bin/app_tests --gtest_filter='FrameSchedule.*'";
}

} // namespace
