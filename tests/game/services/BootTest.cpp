// A headless boot of the shipped game in a fresh data folder: the events of the run (the first
// level's start, then a click) land in both event files, the remote configuration reaches
// Fetched and the ads start once, as the run report shows.
#include "game/core/GameManager.h"
#include "game/services/Analytics.h"
#include "game/services/ServicesReport.h"
#include "tests/game/services/ServicesTestLoop.h"

using namespace Vorn;

namespace {

std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(Boot, AFreshRunWritesItsEventsFetchesTheConfigurationAndStartsTheAdsOnce) {
    VornTest::ServicesSetup setup;
    setup.realGame = true;
    VornTest::ServicesTestLoop run(setup);
    run.Boot();
    // The game itself logs the start of its first level once the gameplay screen is set up.
    run.Step(180);
    ASSERT_TRUE(GameManager::FirebaseOK());
    Analytics::Instance()->LogEvent("ad_rw_clicked", "place", "Shop");
    run.Step(2);
    run.t.Loop().Shutdown();

    nlohmann::json report = nlohmann::json::object();
    AddServicesReport(report);
    EXPECT_EQ(report["analyticsEvents"], 2);
    EXPECT_EQ(report["configState"], "Fetched");
    EXPECT_EQ(report["adsState"], "Initialized");
    EXPECT_EQ(run.sdk->InitCalls(), 1);

    const auto analytics = Lines(run.Data() / "analytics.jsonl");
    ASSERT_EQ(analytics.size(), 2u);
    EXPECT_EQ(analytics[0]["name"], "level_1_start");
    EXPECT_FALSE(analytics[0].contains("parameters"));
    EXPECT_EQ(analytics[1]["parameters"]["place"], "Shop");
    EXPECT_EQ(analytics[1]["userId"], "test-advertising-id"); // handed over from the ad SDK
    const auto design = Lines(run.Data() / "design_events.jsonl");
    ASSERT_EQ(design.size(), 2u);
    EXPECT_EQ(design[0]["eventId"], "level_1_start");
    EXPECT_EQ(design[1]["eventId"], "ad_rw_clicked");
}

} // namespace
