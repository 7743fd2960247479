// Whole-game play through the inputs alone: the bot wins the first level and the progress is
// there in the next run; a finger on the joystick that drives the tornado into a bomb (unloading
// at the sell machine whenever the trunk is full) loses.
#include "app/vorn/AutoplayRecord.h"
#include "app/vorn/GameRuntime.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "game/core/Singleton.h"
#include "game/gameplay/Bomb.h"
#include "game/gameplay/DataConfig.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/SellMachine.h"
#include "game/gameplay/SessionStats.h"
#include "game/gameplay/Tornado.h"
#include "game/gameplay/UIUpgrade.h"
#include "game/persistence/Profile.h"
#include "game/persistence/Statistics.h"
#include "game/scenes/SceneManager.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/Level.h"
#include "tests/app/GameRun.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace Vorn;

namespace {

using VornTest::RunUntil;
using VornTest::StartGame;

bool LevelReady() {
    Gameplay* g = Gameplay::Instance();
    return g != nullptr && g->Level() != nullptr && g->TornadoComponent() != nullptr;
}

TEST(Play, TheBotWinsTheFirstLevelAndTheNextRunStartsAtTheSecondWithItsCoins) {
    VornTest::TempDir data;
    int coins = 0;
    {
        Engine::LogCapture log;
        auto game = StartGame(data.Path(), true);
        // The first level takes the bot well under a minute of play.
        ASSERT_TRUE(RunUntil(
            *game, [] { return SessionStats::Instance()->levelsWon >= 1; }, 60 * 120));
        ASSERT_TRUE(RunUntil(
            *game, [] { return LevelReady() && Profile::Instance()->Level() == 2; }, 600));
        const SessionStats& stats = *SessionStats::Instance();
        EXPECT_GT(stats.objectsSold, 0);
        EXPECT_GT(stats.billsCollected, 0);
        coins = Profile::Instance()->CoinAmount();
        // A fresh profile's coins are all earned in this run, less what the bot spent on upgrades
        // (no video level is reached in the first level).
        int spent = 0;
        for (UpgradeStat stat : {UpgradeStat::Power, UpgradeStat::Range, UpgradeStat::Capacity})
            for (int level = 1; level < UpgradeLevel(stat); ++level)
                spent += UpgradePrice(Gameplay::CurrentTuning(), stat, level);
        EXPECT_EQ(coins + spent, stats.coinsEarned);
        EXPECT_EQ(stats.upgradesBought, Profile::Instance()->LevelPower() +
                                            Profile::Instance()->LevelRange() +
                                            Profile::Instance()->LevelCapacity() - 3);
        EXPECT_GT(coins, 0);
        EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 0);
        game->Shutdown();
    }
    auto again = StartGame(data.Path(), false);
    ASSERT_TRUE(RunUntil(*again, LevelReady, 600));
    EXPECT_EQ(Profile::Instance()->Level(), 2);
    EXPECT_EQ(Profile::Instance()->CoinAmount(), coins);
}

TEST(Play, TheBotDismissesTheRatingPromptAndPlaysOn) {
    VornTest::TempDir data;
    // The play count at which the home screen asks for a rating.
    data.Write("preferences.json", R"({"int": {"PlayCount": 10}})");
    Engine::LogCapture log;
    auto game = StartGame(data.Path(), true);
    ASSERT_TRUE(RunUntil(
        *game, [] { return Statistics::Instance()->RatingRequestShown(); }, 600));
    ASSERT_TRUE(RunUntil(
        *game, [] { return Gameplay::Instance() != nullptr && Gameplay::Instance()->Playing(); }, 60 * 10));
    EXPECT_TRUE(SceneManager::Instance()->VisiblePopups().empty());
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 0);
}

TEST(Play, DrivingIntoABombWithTheJoystickLosesTheLevel) {
    VornTest::TempDir data;
    Engine::LogCapture log;
    auto game = StartGame(data.Path(), false);
    ASSERT_TRUE(RunUntil(*game, LevelReady, 600));
    // The first level with a bomb.
    Profile::Instance()->SetLevel(4);
    Engine::Handle<Gameplay> first(Gameplay::Instance());
    SceneManager::Instance()->ReloadScene(SceneID::Gameplay);
    ASSERT_TRUE(RunUntil(
        *game, [&] { return !first && LevelReady(); }, 600));
    Gameplay* gameplay = Gameplay::Instance();
    ASSERT_FALSE(gameplay->Level()->Bombs().empty());

    auto* input = Engine::InputSystem::Current();
    const Engine::Vec2 screen{static_cast<float>(Engine::Screen::Width()),
                              static_cast<float>(Engine::Screen::Height())};
    // Tap to play, in the middle of the home screen.
    ASSERT_TRUE(RunUntil(
        *game,
        [&] {
            if (gameplay->Playing()) return true;
            input->FingerDown(1, screen * 0.5f);
            input->FingerUp(1, screen * 0.5f);
            return false;
        },
        600));
    for (int i = 0; i < 40; ++i)
        game->Loop().Frame(); // the home screen fades out

    // Hold the joystick and push it towards the nearest bomb.
    const Engine::Vec2 thumb{screen.x * 0.5f, screen.y * 0.4f};
    input->FingerDown(1, thumb);
    game->Loop().Frame();
    Tornado* tornado = gameplay->TornadoComponent();
    bool unloading = false;
    ASSERT_TRUE(RunUntil(
        *game,
        [&] {
            if (SessionStats::Instance()->levelsLost >= 1) return true;
            Bomb* bomb = nullptr;
            float best = 1e9f;
            for (auto& b : Gameplay::Instance()->Level()->Bombs())
                if (b && (b->Position() - tornado->Position()).Length() < best) {
                    bomb = b.Get();
                    best = (b->Position() - tornado->Position()).Length();
                }
            // A full trunk takes nothing in, bombs included: unload it at the sell machine first.
            Engine::Vec2 goal = bomb ? bomb->Position() : tornado->Position();
            if (tornado->TrunkFull() || (unloading && !tornado->goInTrunk.empty())) {
                unloading = true;
                Engine::Node* spot = tornado->sellMachine->sellPos.Get();
                goal = {spot->Position().x, spot->Position().z};
            } else {
                unloading = false;
            }
            if (bomb != nullptr) {
                Engine::Vec2 d = goal - tornado->Position();
                d = d / std::max(1e-3f, d.Length());
                input->FingerMove(1, thumb + d * (screen.y * 0.2f));
            }
            return false;
        },
        60 * 60))
        << "tornado at " << tornado->Position().x << "," << tornado->Position().y << " carrying "
        << tornado->currentCapacity << " bomb at "
        << Gameplay::Instance()->Level()->Bombs().front()->Position().x << ","
        << Gameplay::Instance()->Level()->Bombs().front()->Position().y;
    EXPECT_TRUE(tornado->finished);
    EXPECT_EQ(log.CountContaining("Tornado: level lost"), 1);
    EXPECT_EQ(SessionStats::Instance()->levelsWon, 0);
}

TEST(Play, TheBotGivesUpOnABillItCannotReachAndPlaysOn) {
    VornTest::TempDir data;
    Engine::LogCapture log;
    auto game = StartGame(data.Path(), true);
    ASSERT_TRUE(RunUntil(
        *game, [] { return LevelReady() && Gameplay::Instance()->Playing(); }, 600));
    Tornado* tornado = Gameplay::Instance()->TornadoComponent();
    SellMachine* machine = tornado->sellMachine.Get();
    ASSERT_NE(machine, nullptr);
    // A bill on the stack high above the tornado's reach, beside where the tornado stands.
    Engine::Node* bill = game->Loop().GetWorld().CreateNode("Unreachable bill");
    bill->SetPosition({tornado->Position().x + 1.0f, 6.0f, tornado->Position().y});
    machine->listMoney.emplace_back(bill);
    const int captured = Gameplay::Instance()->Level()->SuckedFragmentCount();
    // It goes for it, gives up within a few seconds, and goes on clearing the level.
    ASSERT_TRUE(RunUntil(
        *game, [&] { return log.Contains("Autoplay: giving up on the bills"); }, 60 * 8));
    EXPECT_TRUE(RunUntil(
        *game, [&] { return Gameplay::Instance()->Level()->SuckedFragmentCount() > captured + 20; },
        60 * 10));
    EXPECT_TRUE(bill->ActiveInHierarchy());
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 0);
}

TEST(Play, TheBotHuntsTheLastStickmenOnceTheShareIsTakenAndRecordsTheWin) {
    VornTest::TempDir data;
    Engine::LogCapture log;
    auto game = StartGame(data.Path(), true);
    ASSERT_TRUE(RunUntil(*game, LevelReady, 600));
    // The first catalogued level with stickmen.
    for (int n = 1; Gameplay::Instance()->Level()->Stickmans().empty(); ++n) {
        ASSERT_LE(n, static_cast<int>(AssetManager::LevelList().size()))
            << "no catalogued level has stickmen";
        Profile::Instance()->SetLevel(n);
        Engine::Handle<Gameplay> old(Gameplay::Instance());
        SceneManager::Instance()->ReloadScene(SceneID::Gameplay);
        ASSERT_TRUE(RunUntil(
            *game, [&] { return !old && LevelReady(); }, 600));
    }
    const int level = Profile::Instance()->Level();
    ASSERT_TRUE(RunUntil(
        *game, [] { return Gameplay::Instance()->Playing(); }, 600));
    // The share is taken at once: from here the zone waits for the stickmen alone.
    Level* lvl = Gameplay::Instance()->Level();
    const int share =
        Engine::RoundToInt(Gameplay::CurrentTuning().percentWin * static_cast<float>(lvl->FragmentCount()));
    lvl->SetSuckedFragmentCount(share);
    const int pieces = lvl->FragmentCount();
    // The stickmen wander far apart; the bot goes after each in turn rather than clearing on.
    ASSERT_TRUE(RunUntil(
        *game, [&] { return lvl->Stickmans().empty(); }, 60 * 40))
        << lvl->Stickmans().size() << " stickmen left";
    ASSERT_TRUE(RunUntil(
        *game, [] { return SessionStats::Instance()->levelsWon == 1; }, 60 * 30));
    // The win is written down for the balance simulator (on the bot's next frame): this level, no
    // try lost.
    const std::string record = VornApp::AutoplayRecord::PREFIX;
    ASSERT_TRUE(RunUntil(
        *game, [&] { return log.CountContaining(record) > 0; }, 10));
    EXPECT_EQ(log.CountContaining(record), 1);
    for (const auto& line : log.Lines())
        if (line.text.find(record) != std::string::npos) {
            const auto json =
                nlohmann::json::parse(line.text.substr(std::strlen(VornApp::AutoplayRecord::PREFIX)));
            EXPECT_EQ(json["level"], level);
            EXPECT_EQ(json["name"], AssetManager::LevelName(level));
            EXPECT_EQ(json["losses"], 0);
            EXPECT_EQ(json["pieces"], pieces);
            EXPECT_GT(json["seconds"].get<double>(), 0.5);
        }
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 0);
}

TEST(Play, WithNoVideoToBeHadTheBotBuysWithCoinsAtOnce) {
    VornTest::TempDir data;
    // No ad of either kind fills.
    data.Write("ads.json", R"({"interstitial": {"fillRate": 0, "loadDelay": 1.5},
                               "rewardedVideo": {"fillRate": 0, "loadDelay": 2, "duration": 15, "retryDelay": 10}})");
    Engine::LogCapture log;
    auto game = StartGame(data.Path(), true);
    ASSERT_TRUE(RunUntil(
        *game, [] { return LevelReady() && Gameplay::Instance()->Playing(); }, 600));
    // Power and range wait for a video, capacity for coins, which there are plenty of.
    Profile* profile = Profile::Instance();
    profile->SetLevelPower(5);
    profile->SetLevelRange(5);
    profile->SetLevelCapacity(6);
    profile->SetCoinAmount(100000);
    ASSERT_TRUE(RunUntil(
        *game, [&] { return log.Contains("Autoplay: taps the power card at level 5 (video)"); }, 60 * 30));
    // The notice says there is no video; the bot takes the capacity with coins within moments,
    // instead of waiting out a video that will not come.
    EXPECT_TRUE(RunUntil(
        *game, [&] { return profile->LevelCapacity() == 7; }, 60 * 8))
        << profile->LevelCapacity();
    EXPECT_EQ(log.CountContaining("videos left alone for a while"), 1);
    EXPECT_EQ(profile->LevelPower(), 5);
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 0);
}

} // namespace

// Every level of the catalogue pays coins. With a trunk bigger than a level's win share the trunk
// never fills: the bot used to take the win share, walk into the next-level zone with the whole
// load unsold and earn nothing (so in the small bonus levels once the trunk had been upgraded).
// It cashes the load in first.
TEST(Play, EveryLevelPaysCoinsEvenWithATrunkThatNeverFills) {
    VornTest::TempDir data;
    Engine::LogCapture log;
    auto game = StartGame(data.Path(), true);
    ASSERT_TRUE(RunUntil(*game, LevelReady, 600));
    const auto& levels = AssetManager::LevelList();
    ASSERT_FALSE(levels.empty());
    const SessionStats& stats = *SessionStats::Instance();
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(levels[i]);
        Profile::Instance()->SetLevel(static_cast<int>(i) + 1);
        Profile::Instance()->SetLevelCapacity(40);
        Engine::Handle<Gameplay> old(Gameplay::Instance());
        SceneManager::Instance()->ReloadScene(SceneID::Gameplay);
        ASSERT_TRUE(RunUntil(
            *game, [&] { return !old && LevelReady(); }, 600));
        const Tornado* tornado = Gameplay::Instance()->TornadoComponent();
        const Level* level = Gameplay::Instance()->Level();
        ASSERT_GT(tornado->capacity, level->FragmentCount()) << "the trunk holds the whole level";
        const int won = stats.levelsWon, lost = stats.levelsLost, bills = stats.billsCollected,
                  earned = stats.coinsEarned;
        ASSERT_TRUE(RunUntil(
            *game, [&] { return stats.levelsWon > won || stats.levelsLost > lost; }, 60 * 600));
        EXPECT_EQ(stats.levelsLost, lost) << "the bot avoids the bombs";
        EXPECT_GT(stats.billsCollected - bills, 0);
        EXPECT_GT(stats.coinsEarned - earned, 0);
    }
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 0);
}
