// The gameplay controller on a test screen: level set-up and labels, the progress bar, the control
// type switch, the bonuses and their badges, the end message, the level's board, and the tuning
// asset's loader.
#include "engine/core/Time.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/device/Utils.h"
#include "game/gameplay/CountingTimer.h"
#include "game/gameplay/DataConfig.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/LevelBoard.h"
#include "game/gameplay/SessionStats.h"
#include "game/gameplay/Tornado.h"
#include "game/persistence/Profile.h"
#include "game/services/Config.h"
#include "game/ui/GameFlowStates.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/Level.h"
#include "tests/game/gameplay/controller/GameplayScreenRun.h"

#include <cmath>

using namespace Vorn;

namespace {

// Drives the gameplay controller through a real screen. Open builds a layout and runs one frame,
// in which the controller enters its init state and sets up its level; the tests then call the
// controller and read its labels, images, badges and the tornado's multipliers. What init reads,
// such as the profile's level, has to be set before Open. Two clocks matter: badges and pop-ins
// follow scaled game time, while the bonuses' ends and the message's hold follow real time. The
// tests change global settings, which the destructor puts back.
class ControllerTest : public ::testing::Test {
protected:
    explicit ControllerTest(double frameTime = 1.0 / 60.0) : run(frameTime) {}
    ~ControllerTest() override {
        // The time scale and the control type are static and outlive the run, so a changed value
        // would leak into the next test.
        Engine::Time::SetTimeScale(1);
        Config::ControlType = 1;
    }

    /// Builds a screen layout of the test assets and runs its first frame (the init state).
    Gameplay* Open(const std::string& scene = "GameplayWithTestLevel") {
        Engine::AssetStore* store = run.t.Systems().assets;
        auto layout = store->Load<Engine::Layout>("Scenes/" + scene);
        EXPECT_TRUE(layout);
        // A fatal assertion needs a function that returns nothing, so a failed load is reported
        // above and returned as null, which the callers assert on.
        if (!layout) return nullptr;
        Engine::LayoutBuilder(run.t.World(), store).Build(*layout, nullptr, run.t.World().CreateScene(scene));
        // The controller sets itself up in this frame; before it there is no level and no label to
        // read.
        run.t.Step();
        return Gameplay::Instance();
    }
    /// A tornado for the controller (its own set-up finds little on this screen, and says so).
    Tornado* AddTornado(Gameplay& gameplay) {
        auto* t = run.t.World().CreateNode("Tornado")->AddComponent<Tornado>();
        gameplay.tornado = t;
        return t;
    }
    /// Steps until `seconds` of real time have passed from now.
    void StepRealTime(double seconds) {
        const double end = Engine::Time::RealtimeSinceStartup() + seconds;
        // The small allowance keeps rounding in the summed clock from costing one more frame when
        // the end falls exactly on a frame.
        while (Engine::Time::RealtimeSinceStartup() + 1e-9 < end)
            run.t.Step();
    }
    // An empty handle gives a text that no label has, so the comparison fails readably where a
    // null access would crash.
    static std::string TextOf(const Engine::Handle<Engine::Text>& t) { return t ? t->text : "<none>"; }

    // The test framework makes a new fixture for each test, so each starts with its own world and
    // assets.
    VornTest::GameplayScreenRun run;
};

TEST_F(ControllerTest, TheCatalogueLevelOfProfileLevelSevenIsLoadedNamedAndLabelled) {
    // Set before Open, because the first frame chooses the level from the profile.
    Profile::Instance()->SetLevel(7);
    Gameplay* gameplay = Open("Gameplay");
    ASSERT_NE(gameplay, nullptr);
    EXPECT_EQ(gameplay->StateManager().CurrentState(), gameplay->initState.get());
    ASSERT_NE(gameplay->Level(), nullptr);
    const std::string name = AssetManager::LevelName(7);
    Engine::Node* level = gameplay->Level()->GetNode();
    EXPECT_EQ(level->Name(), name);
    // The level hangs under the navigation surface's node, and the mesh is already built once the
    // first frame is over.
    EXPECT_EQ(level->Parent(), gameplay->navMeshSurface->GetNode());
    EXPECT_TRUE(gameplay->navMeshSurface->HasNavMesh());
    EXPECT_GT(gameplay->Level()->FragmentCount(), 0);
    // The label joins the profile's number and the catalogue's name; the progress bar's ends show
    // this number and the next.
    EXPECT_EQ(TextOf(gameplay->levelName), "7. " + name);
    EXPECT_EQ(TextOf(gameplay->currentLevelText), "7");
    EXPECT_EQ(TextOf(gameplay->currentLevelTextShadow), "7");
    EXPECT_EQ(TextOf(gameplay->nextLevelText), "8");
    EXPECT_EQ(TextOf(gameplay->nextLevelTextShadow), "8");
    EXPECT_GT(gameplay->LevelInitMs(), 0.0f);
    EXPECT_DOUBLE_EQ(SessionStats::Instance()->levelInitMs, gameplay->LevelInitMs()); // for the run report
}

TEST_F(ControllerTest, ALevelThatDoesNotLoadIsSkippedForTheNextOneThatDoes) {
    // Three ways to fail, then a level that loads: Gone has no file, Hollow parses but holds no
    // nodes, and Broken is cut off in the middle of its JSON.
    run.assets.Write("NewLevelList", "Id,Level\n1,Gone\n2,Hollow\n3,Broken\n4,BoardTest\n");
    run.assets.Write("Levels/Hollow.json", R"({"nodes":[]})");
    run.assets.Write("Levels/Broken.json", R"({"nodes":[{"name":"x")");
    Engine::LogCapture log;
    Profile::Instance()->SetLevel(1);
    Gameplay* gameplay = Open("Gameplay");
    ASSERT_NE(gameplay, nullptr);
    ASSERT_NE(gameplay->Level(), nullptr);
    EXPECT_EQ(gameplay->Level()->GetNode()->Name(), "BoardTest");
    // The skip is written to the profile: it moves from 1 to 4, so the labels and later runs agree
    // with the level shown.
    EXPECT_EQ(Profile::Instance()->Level(), 4);
    EXPECT_EQ(TextOf(gameplay->currentLevelText), "4");
    EXPECT_TRUE(log.Contains("level 1 'Gone' is missing or does not parse; trying the next level"));
    EXPECT_TRUE(log.Contains("level 2 'Hollow' is empty"));
    EXPECT_TRUE(log.Contains("level 3 'Broken' is missing or does not parse"));
    // The message for finding nothing at all must not appear, since the search ended at the fourth
    // entry.
    EXPECT_FALSE(log.Contains("no test level and none in the catalogue"));
    EXPECT_EQ(gameplay->StateManager().CurrentState(), gameplay->initState.get());
}

// Works without the fixture, because each control type needs a new run whose first frame reads it.
TEST(ControllerControlType, TheTouchDotShowsOnlyForControlTypeTwo) {
    for (int type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        // Has to be set before the layout is built and stepped; the dot and the label are set up
        // from it in that frame.
        Config::ControlType = type;
        VornTest::GameplayScreenRun run;
        Engine::AssetStore* store = run.t.Systems().assets;
        Engine::LayoutBuilder(run.t.World(), store)
            .Build(*store->Load<Engine::Layout>("Scenes/GameplayWithTestLevel"), nullptr, nullptr);
        run.t.Step();
        Gameplay* gameplay = Gameplay::Instance();
        ASSERT_NE(gameplay, nullptr);
        EXPECT_EQ(gameplay->touchDot->GetNode()->ActiveSelf(), type == 2);
        EXPECT_EQ(gameplay->controlTypeText->text, std::to_string(type));
    }
    // No fixture destructor runs here, so the default is put back by hand.
    Config::ControlType = 1;
}

TEST_F(ControllerTest, SwitchControlTypeCountsOneToThreeAndWrapsToOne) {
    Gameplay* gameplay = Open();
    ASSERT_NE(gameplay, nullptr);
    const std::pair<int, const char*> cases[] = {{1, "2"}, {2, "3"}, {3, "1"}};
    for (const auto& [from, label] : cases) {
        // Each case sets its own starting type and so does not depend on the switch before it.
        Config::ControlType = from;
        gameplay->SwitchControlType();
        EXPECT_EQ(std::to_string(Config::ControlType), label);
        EXPECT_EQ(TextOf(gameplay->controlTypeText), label);
    }
}

TEST_F(ControllerTest, TheNextBadgeTurnsYellowOnlyPastNinetyNinePercent) {
    // The badge needs more than 0.99, so 99 of 100 stays white. The last two cases divide by zero.
    struct Case {
        int sucked, count;
        float fill;
        bool yellow;
    };
    // 0 of 0 is not a number and the image shows it empty; 5 of 0 is infinite and shows full.
    const Case cases[] = {{99, 100, 0.99f, false}, {100, 100, 1, true}, {0, 0, 0, false}, {5, 0, 1, true}};
    Gameplay* gameplay = Open();
    ASSERT_NE(gameplay, nullptr);
    const Engine::Color white = gameplay->nextImage->color;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sucked << " of " << c.count);
        // Yellow left by an earlier case would otherwise be taken for this one's result.
        gameplay->nextImage->color = white;
        gameplay->Level()->SetFragmentCount(c.count);
        gameplay->Level()->SetSuckedFragmentCount(c.sucked);
        gameplay->UpdateProgress();
        EXPECT_FLOAT_EQ(gameplay->fillImage->FillAmount(), c.fill);
        // Infinity is past the limit, so 5 of 0 turns yellow; a value that is not a number
        // compares false, so 0 of 0 stays white.
        const Engine::Color expected = c.yellow ? Utils::ColorFromHex(0xFFCD00) : white;
        const Engine::Color shown = gameplay->nextImage->color;
        // As arrays the four channels are compared exactly and are printed if they differ.
        EXPECT_EQ((std::array{shown.r, shown.g, shown.b, shown.a}),
                  (std::array{expected.r, expected.g, expected.b, expected.a}));
    }
}

TEST_F(ControllerTest, PlayPauseResumeWinAndLoseSwitchStatesAndOnlyPlayIsPlaying) {
    Gameplay* gameplay = Open();
    ASSERT_NE(gameplay, nullptr);
    // The init state is active after Open, and it does not count as playing.
    EXPECT_FALSE(gameplay->Playing());
    // The calls form one chain: each starts from the state that the one before it left.
    gameplay->Play();
    EXPECT_TRUE(gameplay->Playing());
    gameplay->Pause();
    EXPECT_EQ(gameplay->StateManager().CurrentState(), gameplay->pauseState.get());
    EXPECT_FALSE(gameplay->Playing());
    gameplay->Resume();
    EXPECT_TRUE(gameplay->Playing());
    gameplay->Win();
    EXPECT_EQ(gameplay->StateManager().CurrentState(), gameplay->winState.get());
    EXPECT_FALSE(gameplay->Playing());
}

TEST_F(ControllerTest, AControllerAssembledByHandLoadsNoLevelOfItsOwn) {
    Engine::Node* node = run.t.World().CreateNode("Controller");
    auto* gameplay = node->AddComponent<Gameplay>();
    auto* level = run.t.World().CreateNode("Level")->AddComponent<Level>();
    // Given before the first frame, so the controller already has a level when it starts.
    gameplay->SetLevel(level);
    run.t.Step(2);
    // Put together without a screen, the controller enters no state, not even init.
    EXPECT_EQ(gameplay->StateManager().CurrentState(), nullptr);
    EXPECT_EQ(gameplay->Level(), level);
    // One level in the world is the one made here, so nothing was loaded beside it.
    EXPECT_EQ(run.t.World().FindObjectsOfType<Level>().size(), 1u);
}

TEST_F(ControllerTest, TheLevelsBoardIsAdoptedItsTilesHiddenAndColouredLikeTheBoard) {
    Gameplay* gameplay = Open();
    ASSERT_NE(gameplay, nullptr);
    auto* levelBoard = gameplay->Level()->GetNode()->GetComponentInChildren<LevelBoard>();
    ASSERT_NE(levelBoard, nullptr);
    ASSERT_NE(gameplay->Board(), nullptr);
    EXPECT_EQ(gameplay->Board(), levelBoard->Renderer());
    ASSERT_EQ(gameplay->BoardFragments().size(), 24u); // 4 x 6 tiles of 1
    // The tiles are made along with the board but stay hidden while the whole board is shown.
    EXPECT_FALSE(levelBoard->FragmentsNode()->ActiveSelf());
    const Engine::Color board = gameplay->Board()->SharedMaterial()->GetColor();
    const Engine::Color tile =
        gameplay->BoardFragments().front()->MeshRenderer()->SharedMaterial()->GetColor();
    EXPECT_FLOAT_EQ(tile.b, board.b);
    EXPECT_FLOAT_EQ(board.b, 0x99 / 255.0f);
    // The tiles cover the board: corners at the board's edges.
    const Engine::Vec3 first = gameplay->BoardFragments().front()->GetNode()->LocalPosition();
    // The first tile's centre is half a tile in from the edge: -4 / 2 + 0.5 = -1.5 across and -6 /
    // 2 + 0.5 = -2.5 in depth.
    EXPECT_FLOAT_EQ(first.x, -1.5f);
    EXPECT_FLOAT_EQ(first.z, -2.5f);
    // The navigation mesh stands on the board's collider, the tiles' pieces do not count.
    EXPECT_TRUE(gameplay->navMeshSurface->HasNavMesh());
    auto* collider = levelBoard->GetNode()->GetComponent<Engine::BoxCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FLOAT_EQ(collider->Size().x, 4);
    EXPECT_FLOAT_EQ(collider->Size().z, 6);
}

TEST_F(ControllerTest, ABoardWithBadSizesFallsBackToItsDefaultsAndTooSmallTilesGrow) {
    struct Case {
        const char* fields;
        int columns, rows;
        const char* logged;
    };
    // In the first case just the bad width falls back, to 20, while the depth of 2 stays: 20 x 2
    // tiles of 1. In the second, 100 / 0.01 would be 10000 tiles a side, so the tiles grow until
    // 64 a side cover the board.
    const Case cases[] = {
        {R"("width": -3, "depth": 2, "tileSize": 1)", 20, 2, "width -3 must be a positive number"},
        {R"("width": 100, "depth": 100, "tileSize": 0.01)", 64, 64, "are too many"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // A capture per case, so the count below sees this board's messages alone.
        Engine::LogCapture log;
        std::string error;
        auto layout = Engine::Layout::Parse(
            "test",
            std::string(R"({ "nodes": [ { "name": "Board", "components": [ { "type": "LevelBoard", )") +
                c.fields + "} ] } ] }",
            error);
        ASSERT_TRUE(layout);
        Engine::Node* node =
            Engine::LayoutBuilder(run.t.World(), run.t.Systems().assets).Instantiate(*layout);
        auto* board = node->GetComponent<LevelBoard>();
        EXPECT_EQ(board->Columns(), c.columns);
        EXPECT_EQ(board->Rows(), c.rows);
        // The tiles are already there after instantiating; no frame is needed.
        EXPECT_EQ(board->Fragments().size(), static_cast<size_t>(c.columns * c.rows));
        // Exactly once: the fault is reported, and not again for each tile.
        EXPECT_EQ(log.CountContaining(c.logged), 1);
    }
}

TEST_F(ControllerTest, ASellBadgeGrowsToFullSizeAndKeepsItsTextWithoutCounting) {
    Gameplay* gameplay = Open();
    ASSERT_NE(gameplay, nullptr);
    Tornado* tornado = AddTornado(*gameplay);
    gameplay->BonusSell();
    // The multiplier counts from the call on and does not wait for the badge to finish growing.
    EXPECT_FLOAT_EQ(tornado->multiplySell, gameplay->Tuning().multiSell);
    Engine::Node* badge = gameplay->sellBonus.Get();
    EXPECT_TRUE(badge->ActiveSelf());
    // Longer than the 0.5 s pop-in, so a timer that was going to start would be counting by now.
    run.t.Step(45); // 0.75 s
    EXPECT_FLOAT_EQ(badge->LocalScale().x, 1);
    auto* timer = badge->GetComponent<CountingTimer>();
    EXPECT_FALSE(timer->counting);
    // Neither the time nor the text has been touched: the label still shows the multiplier and not
    // minutes.
    EXPECT_FLOAT_EQ(timer->timer, 300);
    EXPECT_EQ(TextOf(timer->countTimer), "x2");
}

TEST_F(ControllerTest, ACountingBadgeCountsDownOnGameTimeAndHidesAtZero) {
    Gameplay* gameplay = Open();
    ASSERT_NE(gameplay, nullptr);
    AddTornado(*gameplay);
    auto* timer = gameplay->capBonus->GetComponent<CountingTimer>();
    // Shortened before the bonus is granted, so that the countdown's end comes within reach of the
    // test.
    timer->timer = 62;
    gameplay->BonusCapacity();
    run.t.Step(32); // the pop-in takes 0.5 s
    EXPECT_TRUE(timer->counting);
    run.t.Step(60);
    // Counting began when the pop-in ended, a little over 1 s ago. Just under 61 s are left, and
    // the part of a second is cut off.
    EXPECT_EQ(TextOf(timer->countTimer), "01:00");
    Engine::Time::SetTimeScale(2); // the badge follows game time: 59 s in 29.5 s
    // 1770 frames are 29.5 s, or 59 s of game time, which leaves a little under 2 s on the badge.
    run.t.Step(30 * 59);
    EXPECT_TRUE(gameplay->capBonus->ActiveSelf());
    // 70 frames at double speed are 2.33 s of game time, enough to pass zero.
    run.t.Step(70);
    EXPECT_FALSE(gameplay->capBonus->ActiveSelf());
    EXPECT_FALSE(timer->counting);
}

TEST(CountingTimerFormat, MinutesAndSecondsOfTwoDigitsAtLeast) {
    // Minutes and seconds are both rounded down: 299.5 gives 4 and 59. For -0.5 each part becomes
    // -1, since the remainder keeps its sign. Minutes do not roll over into hours, and a value
    // that is not a number shows as zero.
    const std::pair<float, const char*> cases[] = {{299.5f, "04:59"}, {59.9f, "00:59"},   {0.4f, "00:00"},
                                                   {6000, "100:00"},  {-0.5f, "-01:-01"}, {NAN, "00:00"}};
    for (const auto& [t, text] : cases)
        EXPECT_EQ(CountingTimer::Format(t), text) << t;
}

// Quarter-second frames make the five-minute waits affordable: 299 s take 1196 frames where 60 a
// second would need 17940.
class ControllerRealTimeTest : public ControllerTest {
protected:
    ControllerRealTimeTest() : ControllerTest(0.25) {}
};

TEST_F(ControllerRealTimeTest, CapacityAndPowerEndAfterFiveMinutesOfRealTimeWhateverTheTimeScaleSellHolds) {
    Gameplay* gameplay = Open();
    ASSERT_NE(gameplay, nullptr);
    Tornado* tornado = AddTornado(*gameplay);
    const DataConfig& tuning = gameplay->Tuning();
    // With a multiplier of 1 the checks before and after the end would be the same and prove
    // nothing.
    ASSERT_NE(tuning.multiCapacity, 1);
    ASSERT_NE(tuning.multiPower, 1);
    gameplay->BonusCapacity();
    gameplay->BonusPower();
    gameplay->BonusSell();
    // In 299 s of real time the game clock moves on by about 75 s, so a bonus timed by game time
    // would still be running at the end of this test.
    Engine::Time::SetTimeScale(0.25f);
    StepRealTime(299);
    EXPECT_FLOAT_EQ(tornado->multiplyCap, tuning.multiCapacity);
    EXPECT_FLOAT_EQ(tornado->multiplyPower, tuning.multiPower);
    // 300.5 s after the grants, just past the 300 s the two bonuses last.
    StepRealTime(1.5);
    EXPECT_FLOAT_EQ(tornado->multiplyCap, 1);
    EXPECT_FLOAT_EQ(tornado->multiplyPower, 1);
    // The sell bonus has no end of its own, so it is still in force.
    EXPECT_FLOAT_EQ(tornado->multiplySell, tuning.multiSell);
}

TEST_F(ControllerRealTimeTest, ABonusGrantedAgainRunsItsFullTimeFromTheSecondGrant) {
    Gameplay* gameplay = Open();
    ASSERT_NE(gameplay, nullptr);
    Tornado* tornado = AddTornado(*gameplay);
    gameplay->BonusCapacity();
    StepRealTime(200);
    gameplay->BonusCapacity();
    StepRealTime(150); // 350 s after the first grant
    // The first grant's end at 300 s has passed without effect; the second grant must have
    // replaced it.
    EXPECT_FLOAT_EQ(tornado->multiplyCap, gameplay->Tuning().multiCapacity);
    // 301 s after the second grant.
    StepRealTime(151);
    EXPECT_FLOAT_EQ(tornado->multiplyCap, 1);
}

TEST_F(ControllerTest, TheEndMessagePopsInHoldsOneSecondOfRealTimeAndShrinksAway) {
    Gameplay* gameplay = Open();
    ASSERT_NE(gameplay, nullptr);
    Engine::Node* message = gameplay->messageText->GetNode();
    Engine::Time::SetTimeScale(0.5f); // the pop-in and -out follow game time, the hold does not
    gameplay->ShowWin();
    EXPECT_EQ(TextOf(gameplay->messageText), "COMPLETE");
    // The text starts at no size and has to grow before it can be read.
    EXPECT_FLOAT_EQ(message->LocalScale().x, 0);
    StepRealTime(1.05); // 0.525 s of game time
    EXPECT_FLOAT_EQ(message->LocalScale().x, 1);
    // 1.95 s in. The pop-in took 1 s of real time at half speed, so the hold lasts from 1 s to 2
    // s.
    StepRealTime(0.9);
    EXPECT_FLOAT_EQ(message->LocalScale().x, 1);
    StepRealTime(0.2); // the hold is over: shrinking
    EXPECT_LT(message->LocalScale().x, 1);
    // 3.15 s in. Shrinking takes another 0.5 s of game time, which is 1 s of real time, and ended
    // at about 3 s.
    StepRealTime(1);
    EXPECT_FLOAT_EQ(message->LocalScale().x, 0);
    // Winning and losing share one text, so the new message replaces the old one.
    gameplay->ShowLose();
    EXPECT_EQ(TextOf(gameplay->messageText), "FAIL");
}

TEST(DataConfigLoader, TheShippedAssetSetsEveryField) {
    VornTest::GameTestLoop run;
    Engine::LogCapture log;
    auto so = run.Systems().assets->Load<DataConfigSO>("DataConfig");
    ASSERT_TRUE(so);
    // These are parts of the loader's own warnings, so a count of 0 means that no field was
    // missing, of the wrong kind or out of range.
    EXPECT_EQ(log.CountContaining("the default is kept"), 0);
    EXPECT_EQ(log.CountContaining("must be"), 0);
    EXPECT_GT(so->DataConfig.playerMovingSpeed, 0);
    EXPECT_GT(so->DataConfig.percentWin, 0);
    // The share needed to win is a fraction and not a percentage, so 1 is the most it can be.
    EXPECT_LE(so->DataConfig.percentWin, 1);
}

TEST(DataConfigLoader, BadValuesKeepTheDefaultOrAreBroughtIntoRangeWithAWarning) {
    VornTest::GameTestLoop run;
    Engine::AssetStore& store = *run.Systems().assets;
    struct Case {
        const char* json;
        const char* logged;
        float percentWin;
        int ratioExchange, capacity;
    };
    // Values out of range are moved to the nearest limit: 1.5 becomes 1 and a ratio of 0 becomes
    // 1. Values of the wrong kind or missing keep the default, 0 for percentWin and capacity and 1
    // for the ratio. 40.0 passes as a whole number, 40.5 does not.
    const Case cases[] = {
        {R"({"percentWin": 1.5, "ratioExchange": 5, "capacity": 40})", "percentWin 1.5 is outside 0..1", 1, 5,
         40},
        {R"({"percentWin": 0.8, "ratioExchange": 0, "capacity": 40.0})", "ratioExchange 0 must be at least 1",
         0.8f, 1, 40},
        {R"({"percentWin": "most", "capacity": 40.5})", "'capacity' must be a whole number", 0, 1, 0},
        {R"({"capacity": 7})", "no 'percentWin'", 0, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Engine::LogCapture log;
        auto so = ReadDataConfig(c.json, "test", store);
        // Bad fields do not fail the load; the caller still gets an object it can use.
        ASSERT_TRUE(so);
        EXPECT_EQ(log.CountContaining(c.logged), 1);
        EXPECT_FLOAT_EQ(so->DataConfig.percentWin, c.percentWin);
        EXPECT_EQ(so->DataConfig.ratioExchange, c.ratioExchange);
        EXPECT_EQ(so->DataConfig.capacity, c.capacity);
    }
    // A new capture, so the count of 2 covers just the two texts below.
    Engine::LogCapture log;
    // Valid JSON that is not an object and text that does not parse end the same way: no config,
    // and one message each.
    EXPECT_FALSE(ReadDataConfig("[1, 2]", "test", store));
    EXPECT_FALSE(ReadDataConfig("{ not json", "test", store));
    EXPECT_EQ(log.CountContaining("not a JSON object"), 2);
}

} // namespace
