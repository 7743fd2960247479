// Boot: the configuration and the gameplay screen are requested exactly once, on the first frame
// the analytics flag is seen; without it boot goes on after the wait limit.
#include "game/core/GameManager.h"
#include "game/scenes/SceneManager.h"
#include "game/services/Config.h"
#include "tests/support/GameTestLoop.h"

using namespace Vorn;

namespace {

void Boot(VornTest::GameTestLoop& t) {
    t.InstallPlayWorld();
    t.World().CreateNode("SceneManager")->AddComponent<SceneManager>();
    t.World().CreateNode("GameManager")->AddComponent<GameManager>();
}

TEST(GameManager, StartsTheGameOnceAfterTheWorkerThreadSetsTheFlag) {
    Engine::LogCapture log;
    VornTest::GameTestLoop t;
    Boot(t);
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 60);
    EXPECT_TRUE(t.designEvents->IsInitialized());
    ASSERT_TRUE(t.StepUntil([] { return GameManager::FirebaseOK(); }));
    EXPECT_TRUE(t.analyticsBackend->AnalyticsCollectionEnabled());
    t.Step(120);
    EXPECT_EQ(log.CountContaining("Config initialised"), 1);
    EXPECT_EQ(log.CountContaining("Analytics dependency check finished on a worker thread: Available"), 1);
    // The gameplay screen, then the HUD and the home screen it opens.
    ASSERT_EQ(SceneManager::Instance()->VisibleScenes().size(), 3u);
    EXPECT_EQ(SceneManager::Instance()->VisibleScenes()[0]->GetNode()->Name(), "Gameplay");
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Warning), 0);
}

TEST(GameManager, UnavailableDependenciesLeaveTheFlagAndBootGoesOnAfterTheLimit) {
    Engine::LogCapture log;
    auto options = VornTest::GameTestLoop::FastAnalytics();
    options.dependencyStatus = Platform::DependencyStatus::UnavailableMissing;
    VornTest::GameTestLoop t(VORN_ASSETS_DIR, 0.1, options);
    Boot(t);
    t.Step(45); // 4.4 s of real time
    EXPECT_FALSE(GameManager::FirebaseOK());
    EXPECT_FALSE(Config::Instance()->Initialized());
    t.Step(10);
    EXPECT_FALSE(GameManager::FirebaseOK());
    EXPECT_TRUE(Config::Instance()->Initialized());
    EXPECT_TRUE(log.Contains("starting without the analytics service"));
    EXPECT_FALSE(t.analyticsBackend->AnalyticsCollectionEnabled());
}

TEST(GameManager, WaitLimitCountsRealTimeNotGameTime) {
    auto options = VornTest::GameTestLoop::FastAnalytics();
    options.never = true;
    VornTest::GameTestLoop t(VORN_ASSETS_DIR, 0.1, options);
    Boot(t);
    Engine::Time::SetTimeScale(0);
    t.Step(55);
    EXPECT_TRUE(Config::Instance()->Initialized());
}

} // namespace
