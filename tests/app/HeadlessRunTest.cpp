// The game executable run as a user runs it: headless boot, report, bad options, bad layouts.
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

// What one finished process leaves for a test to check; RunVorn fills both fields before it
// returns the struct.
struct Run {
    int exitCode;
    std::string output;
};

// Runs the built executable to its end and hands back its exit code and text. The arguments go
// into the command line as they are, so callers put single quotes around each path.
Run RunVorn(const std::string& args, const std::filesystem::path&) {
    Run r;
    r.exitCode = VornTest::RunCommand(std::string(VORN_BIN_DIR) + "/vorn " + args, &r.output);
    return r;
}

// Reads a file holding one JSON value per line, skipping blank lines. A file that cannot be opened
// gives an empty list, just like an empty file, while a malformed line throws and so fails the
// test.
std::vector<nlohmann::json> JsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// At the fixed step, 120 frames are about two seconds of game time, and no input is given, so the
// checks below describe a game that has booted but is not yet being played.
TEST(HeadlessRun, BootsThroughTheBootScreenAndWritesTheReport) {
    VornTest::TempDir dir;
    auto data = dir.Path() / "data";
    auto report = dir.Path() / "r.json";
    auto run = RunVorn("--headless --frames 120 --fixed-dt 0.0166667 --data-dir '" + data.string() +
                           "' --report '" + report.string() + "'",
                       dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The boot steps, in order, each once.
    std::vector<std::string> steps = {"Target frame rate set to 60",
                                      "Analytics dependency check finished on a worker thread: Available",
                                      "Config initialised", "Scene requested: Gameplay (Additive)"};
    // Each search starts where the previous step was found, which is what checks the order: a step
    // logged only before its predecessor is reported as missing.
    size_t at = 0;
    for (const auto& s : steps) {
        size_t found = run.output.find(s, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << s << "\n" << run.output;
        // Starting one character past the hit keeps the search from finding the same occurrence
        // again.
        EXPECT_EQ(run.output.find(s, found + 1), std::string::npos) << "more than once: " << s;
        at = found;
    }

    // Parsing throws if the report was not written. Once it is parsed, a missing key read with []
    // becomes null, so a comparison fails, but get<int>() on it throws; the loop below names
    // missing keys first.
    std::ifstream in(report);
    auto r = nlohmann::json::parse(in);
    for (const char* key :
         {"frames", "gameTime", "realTime", "scenes", "state", "frameMs", "warnings", "errors"})
        EXPECT_TRUE(r.contains(key)) << key;
    EXPECT_EQ(r["frames"], 120);
    EXPECT_EQ(r["errors"], 0);
    // The gameplay screen opened the HUD and the home screen over the first level.
    EXPECT_EQ(r["scenes"], nlohmann::json::array({"Gameplay", "GlobalUI", "Home"}));
    EXPECT_EQ(r["state"], "InitState");
    EXPECT_EQ(r["level"], 1);
    EXPECT_GT(r["fragmentCount"].get<int>(), 0);
    for (const char* p : {"p50", "p99", "max"})
        EXPECT_TRUE(r["frameMs"].contains(p));
    EXPECT_TRUE(std::filesystem::exists(data / "vorn.log"));

    // The services of a fresh data folder: the configuration fetched, the ads started once, and
    // the level start sent to analytics and to the design events, as one line each.
    EXPECT_EQ(r["configState"], "Fetched");
    EXPECT_EQ(r["adsState"], "Initialized");
    size_t first = run.output.find("Ad SDK initialised");
    ASSERT_NE(first, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Ad SDK initialised", first + 1), std::string::npos)
        << "started more than once";
    const auto analytics = JsonLines(data / "analytics.jsonl");
    ASSERT_FALSE(analytics.empty());
    // The report's counter must match the lines on disk, so an event counted but not written, or
    // written twice, shows up here.
    EXPECT_EQ(r["analyticsEvents"].get<size_t>(), analytics.size());
    EXPECT_EQ(analytics[0]["name"], "level_1_start");
    // An absent userId reads as the empty string, so absent and empty both fail.
    EXPECT_FALSE(analytics[0].value("userId", "").empty()) << "the advertising id is the user id";
    const auto design = JsonLines(data / "design_events.jsonl");
    ASSERT_FALSE(design.empty());
    EXPECT_EQ(design[0]["eventId"], "level_1_start");
    // No play yet: the run's play counters are there, at zero.
    for (const char* key : {"coinsEarned", "billsCollected", "objectsSold", "levelsWon", "levelsLost"})
        EXPECT_EQ(r.value(key, -1), 0) << key;
}

TEST(HeadlessRun, DemoScreenshotsWithoutGlAreOneWarningNotAnErrorEachShot) {
    VornTest::TempDir dir;
    auto report = dir.Path() / "r.json";
    auto run = RunVorn("--headless --renderer null --frames 400 --fixed-dt 0.0166667 --data-dir '" +
                           (dir.Path() / "data").string() + "' --screenshot-dir '" +
                           (dir.Path() / "shots").string() + "' --report '" + report.string() + "'",
                       dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    size_t first = run.output.find("Demo screenshots need the GL renderer");
    ASSERT_NE(first, std::string::npos) << run.output;
    // The search resumes at the end of the first warning's line, because the shorter phrase is
    // also part of that warning and would otherwise match it.
    EXPECT_EQ(run.output.find("need the GL renderer", run.output.find('\n', first)), std::string::npos)
        << run.output;
    std::ifstream in(report);
    EXPECT_EQ(nlohmann::json::parse(in)["errors"], 0);
}

TEST(HeadlessRun, AFailingAnalyticsServiceIsLoggedAndTheGameRunsOn) {
    VornTest::TempDir dir;
    auto data = dir.Path() / "data";
    std::filesystem::create_directories(data);
    // The settings must be on disk before the game starts; the temporary stream closes at the end
    // of this statement, which flushes them.
    std::ofstream(data / "services.json") << R"({"analytics": {"failLogging": true}})";
    auto report = dir.Path() / "r.json";
    auto run = RunVorn("--headless --frames 120 --fixed-dt 0.0166667 --data-dir '" + data.string() +
                           "' --report '" + report.string() + "'",
                       dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Firebase analytics exception: analytics service failure (injected)"),
              std::string::npos)
        << run.output;
    // Holds whether the file is empty or was never created, since JsonLines gives an empty list
    // for both.
    EXPECT_TRUE(JsonLines(data / "analytics.jsonl").empty());
    EXPECT_FALSE(JsonLines(data / "design_events.jsonl").empty()) << "design events go their own way";
    std::ifstream in(report);
    auto r = nlohmann::json::parse(in);
    EXPECT_EQ(r["scenes"], nlohmann::json::array({"Gameplay", "GlobalUI", "Home"}));
}

TEST(HeadlessRun, BadOptionsExitWithCode2AndAMessage) {
    VornTest::TempDir dir;
    // In turn: an unknown switch, a number that does not parse, a size without its second
    // dimension, and an unknown renderer name.
    for (const char* args : {"--bogus", "--frames x", "--size 10", "--renderer metal"}) {
        auto run = RunVorn(args, dir.Path());
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_NE(run.output.find("vorn: "), std::string::npos) << args;
        EXPECT_NE(run.output.find("usage:"), std::string::npos) << args;
    }
}

TEST(HeadlessRun, MalformedLayoutNamesFileAndNodeWithoutCrashing) {
    VornTest::TempDir dir;
    // A copy of the assets whose gameplay screen has a bad node.
    auto assets = dir.Path() / "assets";
    // The whole tree is copied so that the layout can be overwritten without touching the shipped
    // assets.
    std::filesystem::copy(VORN_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    std::ofstream(assets / "Scenes/Gameplay.json")
        << R"({"nodes":[{"name":"Gameplay","components":[{"type":"GameplayScene"}],
              "children":[{"name":"Broken","components":[{"type":"NoSuchThing"}]}]}]})";
    auto run = RunVorn("--headless --frames 30 --fixed-dt 0.0166667 --assets '" + assets.string() +
                           "' --data-dir '" + (dir.Path() / "data").string() + "'",
                       dir.Path());
    // The bad node is reported in the output only; the process still ends normally with code 0.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The message names the layout without its extension and gives the node's path from the root,
    // so the nested child appears as Gameplay/Broken.
    EXPECT_NE(
        run.output.find("Layout 'Scenes/Gameplay': node 'Gameplay/Broken': unknown component 'NoSuchThing'"),
        std::string::npos)
        << run.output;
}

} // namespace
