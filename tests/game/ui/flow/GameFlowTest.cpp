// One pass of a level from the boot screen on: the init, win and lose states with their analytics
// events, the level and play count they record, the vibration, the game-over sound and the reload
// behind the cover; and the gameplay screen's restart and skip buttons.
#include "game/gameplay/Gameplay.h"
#include "game/persistence/Preference.h"
#include "game/persistence/Profile.h"
#include "game/persistence/Statistics.h"
#include "game/presentation/SoundManager.h"
#include "game/scenes/SceneManager.h"
#include "game/scenes/SceneShield.h"
#include "game/services/Ads.h"
#include "game/ui/GameFlowStates.h"
#include "game/ui/GameplayScene.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/device/LocalDeviceBridge.h"
#include "tests/game/gameplay/controller/GameplayScreenRun.h"

#include <climits>

using namespace Vorn;
using Strings = std::vector<std::string>;

namespace {

class GameFlowTest : public ::testing::Test {
protected:
    GameFlowTest() : run(0.05) {}

    /// Starts the game at `level` and waits until the gameplay screen has entered its init state.
    void Boot(int level) {
        Profile::Instance()->SetLevel(level);
        ASSERT_TRUE(run.t.Systems().scenes->LoadScene("GameManager"));
        ASSERT_TRUE(WaitForNewScreen(nullptr));
    }
    /// Waits until `old` is gone and a new gameplay controller is in its init state.
    bool WaitForNewScreen(Gameplay* old) {
        Engine::Handle<Gameplay> previous(old);
        return run.t.StepUntil([previous] {
            Gameplay* g = Gameplay::Instance();
            return !previous && g != nullptr && g->StateManager().CurrentState() == g->initState.get();
        });
    }
    /// The level events the analytics service has received since the last call.
    Strings LevelEvents() {
        run.t.Step(); // the analytics queue is flushed once per frame
        Strings out;
        const auto all = run.t.analyticsBackend->EventNames();
        for (size_t i = seen; i < all.size(); ++i)
            if (all[i].rfind("level_", 0) == 0) out.push_back(all[i]);
        seen = all.size();
        return out;
    }
    void StepRealTime(double seconds) {
        const double end = Engine::Time::RealtimeSinceStartup() + seconds;
        while (Engine::Time::RealtimeSinceStartup() + 1e-9 < end)
            run.t.Step();
    }
    int PlayCount() { return Statistics::Instance()->PlayCount(); }
    size_t Vibrations() {
        auto* device = dynamic_cast<Platform::LocalDeviceBridge*>(Platform::Services::Get().device.get());
        return device ? device->Vibrations().size() : 0;
    }
    bool CoverShown() {
        LoadingShield* shield = SceneManager::Instance()->loadingShield.Get();
        return shield != nullptr && shield->GetNode()->ActiveInHierarchy();
    }
    GameplayScene* Screen() { return run.t.World().FindObjectOfType<GameplayScene>(); }
    Platform::SimulatedAdNetwork* Sdk() {
        return dynamic_cast<Platform::SimulatedAdNetwork*>(Platform::Services::Get().ads.get());
    }

    VornTest::GameplayScreenRun run;
    size_t seen = 0;
};

TEST_F(GameFlowTest, WinningLevelFourLogsItSavesLevelFiveAndTheNextScreenStartsIt) {
    Boot(4);
    EXPECT_EQ(LevelEvents(), Strings{"level_4_start"});
    Gameplay* first = Gameplay::Instance();
    first->Play();
    const int plays = PlayCount();
    const size_t vibrations = Vibrations();
    first->Win();
    EXPECT_EQ(Profile::Instance()->Level(), 5);
    EXPECT_EQ(PlayCount(), plays + 1);
    EXPECT_EQ(Vibrations(), vibrations + 1);
    EXPECT_EQ(LevelEvents(), Strings{"level_4_complete"});
    ASSERT_TRUE(WaitForNewScreen(first));
    EXPECT_EQ(LevelEvents(), Strings{"level_5_start"});
    EXPECT_EQ(PlayCount(), plays + 1);
}

TEST_F(GameFlowTest, TheLastLevelNumberAndPlayCountStayAtTheirLargestValue) {
    Boot(INT_MAX);
    Statistics::Instance()->SetPlayCount(INT_MAX);
    Gameplay* first = Gameplay::Instance();
    first->Play();
    first->Win();
    EXPECT_EQ(Profile::Instance()->Level(), INT_MAX);
    EXPECT_EQ(PlayCount(), INT_MAX);
    ASSERT_TRUE(WaitForNewScreen(first));
    Screen()->Restart(1);
    EXPECT_EQ(Profile::Instance()->Level(), INT_MAX);
}

TEST_F(GameFlowTest, LosingLevelFourSoundsAtOnceCoversAfterOneAndAHalfRealSecondsAndReplaysIt) {
    Preference::Instance()->SetSfxOn(true);
    Boot(4);
    LevelEvents();
    Gameplay* first = Gameplay::Instance();
    first->Play();
    StepRealTime(1); // the cover of the start has faded out
    ASSERT_FALSE(CoverShown());
    const int plays = PlayCount();
    const size_t vibrations = Vibrations();
    Engine::Time::SetTimeScale(0.1f); // the delay is real time
    first->Lose();
    EXPECT_EQ(SoundManager::Instance()->dict.count("game_over"), 1u);
    EXPECT_EQ(PlayCount(), plays + 1);
    EXPECT_EQ(Vibrations(), vibrations + 1);
    EXPECT_EQ(LevelEvents(), Strings{"level_4_failed"});
    StepRealTime(1.35);
    EXPECT_FALSE(CoverShown());
    StepRealTime(0.2);
    EXPECT_TRUE(CoverShown());
    ASSERT_TRUE(WaitForNewScreen(first));
    Engine::Time::SetTimeScale(1);
    EXPECT_EQ(LevelEvents(), Strings{"level_4_start"});
    EXPECT_EQ(Profile::Instance()->Level(), 4);
    EXPECT_EQ(PlayCount(), plays + 1);
}

TEST_F(GameFlowTest, RestartMovesTheLevelAllowsInterstitialsAndReloadsWithoutCountingAPlay) {
    Boot(3);
    LevelEvents();
    struct Case {
        int step, level;
    };
    // Level numbers start at 1: a step below it plays level 1.
    const Case cases[] = {{0, 3}, {1, 4}, {-1, 3}, {-5, 1}};
    const int plays = PlayCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Gameplay* before = Gameplay::Instance();
        before->Play();
        ASSERT_FALSE(Ads::Instance()->InterstitialAllowed());
        Screen()->Restart(c.step);
        EXPECT_TRUE(Ads::Instance()->InterstitialAllowed());
        ASSERT_TRUE(WaitForNewScreen(before));
        EXPECT_EQ(Profile::Instance()->Level(), c.level);
        EXPECT_EQ(LevelEvents(), Strings{"level_" + std::to_string(c.level) + "_start"});
    }
    EXPECT_EQ(PlayCount(), plays);
}

TEST_F(GameFlowTest, ASkipClosedEarlyKeepsTheLevelRunningAWatchedOneMovesToTheNextLevel) {
    Boot(2);
    ASSERT_TRUE(run.t.StepUntil([] { return Ads::Instance()->RewardedVideoReady(); }));
    LevelEvents();
    const int plays = PlayCount();
    Gameplay* first = Gameplay::Instance();
    first->Play();

    Screen()->Skip();
    EXPECT_EQ(LevelEvents(), Strings{"level_2_skip"});
    ASSERT_EQ(Sdk()->Showing(), Platform::AdKind::RewardedVideo);
    StepRealTime(1);
    Sdk()->Close();
    StepRealTime(2);
    EXPECT_EQ(Gameplay::Instance(), first);
    EXPECT_TRUE(first->Playing());
    EXPECT_EQ(LevelEvents(), Strings{});

    ASSERT_TRUE(run.t.StepUntil([] { return Ads::Instance()->RewardedVideoReady(); }));
    Screen()->Skip();
    ASSERT_EQ(Sdk()->Showing(), Platform::AdKind::RewardedVideo);
    StepRealTime(16); // the whole video
    Sdk()->Close();
    ASSERT_TRUE(WaitForNewScreen(first));
    EXPECT_EQ(LevelEvents(), (Strings{"level_2_skip", "level_3_start"}));
    EXPECT_EQ(Profile::Instance()->Level(), 3) << "a watched skip goes on to the next level";
    EXPECT_EQ(PlayCount(), plays) << "a skip is not a play";
}

} // namespace
