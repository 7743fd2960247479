// The tornado's set-up, statistics, steering, suction and flights into the trunk.
#include "TornadoWorld.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/Profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace tornado_test {
namespace {

using Vorn::Profile;
using Vorn::TypeCar;

// Each upgrade level past the first adds the rounded share of the base capacity. With base 20,
// share 0.25 and level 3 that is 20 + 2 x 5 = 30, and level 1 leaves the base as it is.
TEST(TornadoStatistics, FollowTheUpgradeLevelsAndTheTuningRecord) {
    struct Case {
        int c0;
        float percentCapacity;
        int level;
        int wantCapacity;
    };
    // 0.25 x 10 = 2.5 rounds to 2 (halves to even).
    // The largest upgrade level saturates instead of wrapping.
    const Case capacityCases[] = {{20, 0.25f, 3, 30},
                                  {20, 0.25f, 1, 20},
                                  {10, 0.25f, 2, 12},
                                  {10, 0.35f, 2, 14},
                                  {20, 0.25f, 1000000, 5000015},
                                  {20, 0.25f, INT_MAX, INT_MAX},
                                  {20, 1e30f, 2, INT_MAX}};
    TornadoWorld w;
    // The tornado is started once and the tuning record changes afterwards, so UpdateCapacity has
    // to read the record and the profile on each call instead of keeping what it saw at start-up.
    Vorn::Tornado* t = w.Start();
    for (const Case& c : capacityCases) {
        w.Tuning().capacity = c.c0;
        w.Tuning().percentUpdateCapacity = c.percentCapacity;
        // A case sets both tuning values and the level, so nothing carries over from the case
        // before it. Level 1000000 gives 20 + 999999 x 5 = 5000015, still well inside an int.
        Profile::Instance()->SetLevelCapacity(c.level);
        t->UpdateCapacity();
        EXPECT_EQ(t->capacity, c.wantCapacity) << c.c0 << " " << c.percentCapacity << " level " << c.level;
    }

    Profile::Instance()->SetLevelPower(3);
    t->UpdatePower();
    // More power means a shorter flight: two levels above the first take two tenths off the 0.5 s,
    // leaving 0.4 s.
    EXPECT_NEAR(t->timeSuck, 0.5f - 0.1f * 2 * 0.5f, 1e-6f);
    Profile::Instance()->SetLevelRange(3);
    t->UpdateRange();
    EXPECT_NEAR(t->destroyRadius, 2.0f, 1e-6f);
    EXPECT_NEAR(t->suckRadius, 4.0f, 1e-6f);
}

// The wanted type sits in the middle of the list, so neither picking the first vehicle nor picking
// the last would pass.
TEST(TornadoSetUp, PicksTheVehicleOfItsTypeAndCopiesItsTrunk) {
    TornadoWorld w;
    Vorn::Tornado* t = w.Start({TypeCar::Car, TypeCar::Magnet, TypeCar::Hole}, TypeCar::Magnet);
    ASSERT_EQ(t->listCar.size(), 3u);
    EXPECT_FALSE(t->listCar[0]->GetNode()->ActiveSelf());
    EXPECT_TRUE(t->listCar[1]->GetNode()->ActiveSelf());
    EXPECT_FALSE(t->listCar[2]->GetNode()->ActiveSelf());
    ASSERT_EQ(t->spinners.size(), 2u);
    // Spinners come from the vehicle in view. One taken from a hidden vehicle would carry captured
    // pieces out of sight.
    EXPECT_TRUE(t->spinners[0]->IsChildOf(t->listCar[1]->GetNode()));
    EXPECT_EQ(t->trunk.Get(), t->listCar[1]->trunk->GetNode());
    // Rows run along the trunk's depth and columns along its width. With pieces of 0.2, a depth of
    // 0.6 gives 3 rows and a width of 1 gives 5 columns.
    EXPECT_EQ(t->row, 3);
    EXPECT_EQ(t->collumb, 5);
    EXPECT_FLOAT_EQ(t->currentScaleX, 1);
    EXPECT_FLOAT_EQ(t->currentScaleZ, 0.6f);
    EXPECT_EQ(t->sellMachine.Get(), w.sell);
    EXPECT_FLOAT_EQ(t->speed, 4);
    EXPECT_EQ(t->capacity, 20);

    // The spinners turn endlessly about the vertical axis.
    const float before = t->spinners[0]->LocalEulerAngles().y;
    w.loop.Step(5);
    EXPECT_NE(t->spinners[0]->LocalEulerAngles().y, before);
}

// Rows are z / piece and columns are x / piece. In the second case 0.25 / 0.1 = 2.5 goes down to
// the even 2, while 0.5 / 0.1 gives 5 exactly.
TEST(TrunkController, GridIsTheFootprintOverThePieceSizeRoundedHalfToEven) {
    struct Case {
        float x, z, piece;
        int wantRows, wantCols;
    };
    const Case cases[] = {
        {1, 0.6f, 0.2f, 3, 5},
        {0.5f, 0.25f, 0.1f, 2, 5}, // 2.5 rows round to 2
        {1, 1, 0, 1, 1},           // no piece size: one place, with an error
    };
    TornadoWorld w;
    for (const Case& c : cases) {
        Engine::LogCapture log;
        Node* n = w.World().CreateNode("Trunk");
        // The node is switched off while the component is added and filled in. The grid is worked
        // out when the node is switched on, so sizes set after that would come too late to count.
        n->SetActive(false);
        auto* box = n->AddComponent<Vorn::TrunkController>();
        box->localScaleX = c.x;
        box->localScaleZ = c.z;
        box->scaleFragment = c.piece;
        n->SetActive(true);
        EXPECT_EQ(box->row, c.wantRows) << c.x << " x " << c.z << " / " << c.piece;
        EXPECT_EQ(box->collumb, c.wantCols) << c.x << " x " << c.z << " / " << c.piece;
        // The log capture is created anew for each case, so one error from the case without a
        // piece size cannot spill into the count of another.
        EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), c.piece > 0 ? 0 : 1);
    }
}

// The list order is also the upgrade order: Car, Magnet, Hole. Each step has to swap the visible
// model, the type and the trunk together, because landed pieces are parented to the trunk.
TEST(TornadoVehicle, MktUpdateMovesToTheNextModelButNotPastTheLast) {
    TornadoWorld w;
    Vorn::Tornado* t = w.Start({TypeCar::Car, TypeCar::Magnet, TypeCar::Hole}, TypeCar::Car);
    t->MktUpdate();
    EXPECT_EQ(t->typeCar, TypeCar::Magnet);
    EXPECT_FALSE(t->listCar[0]->GetNode()->ActiveSelf());
    EXPECT_TRUE(t->listCar[1]->GetNode()->ActiveSelf());
    EXPECT_FALSE(t->listCar[2]->GetNode()->ActiveSelf());
    EXPECT_EQ(t->trunk.Get(), t->listCar[1]->trunk->GetNode()) << "the trunk of the vehicle in view";
    t->MktUpdate();
    EXPECT_EQ(t->typeCar, TypeCar::Hole);
    // The third call has no further model to go to. It must leave both the type and the visible
    // vehicle alone and not run past the end of the list.
    t->MktUpdate();
    EXPECT_EQ(t->typeCar, TypeCar::Hole) << "the last model stays";
    EXPECT_TRUE(t->listCar[2]->GetNode()->ActiveSelf());
    EXPECT_FALSE(t->listCar[1]->GetNode()->ActiveSelf());
}

// A world with a floor under a navigation mesh and a joystick on a canvas.
class SteeringTest : public ::testing::Test {
protected:
    // The floor is 1 thick and centred at y = -0.5, which puts its walkable top at y = 0, the
    // height the tornado moves at.
    SteeringTest() : w(true) {
        Node* floor = w.Child(w.LevelNode(), "Floor", {0, -0.5f, 0});
        floor->AddComponent<Engine::BoxCollider>()->SetSize({30, 1, 30});
        surface = w.LevelNode()->AddComponent<Engine::NavMeshSurface>();
        w.loop.Step();
        // A constructor cannot use the ASSERT macros, since they return from the function, so a
        // failed build is recorded here and the fixture carries on.
        EXPECT_TRUE(surface->BuildNavMesh());

        Node* canvas = w.World().CreateNode("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        Node* zone = w.Child(canvas, "Zone");
        auto* zoneRect = zone->AddComponent<Engine::RectTransform>();
        zoneRect->anchorMin = {0, 0};
        zoneRect->anchorMax = {1, 1};
        Node* base = w.Child(zone, "Base");
        auto* baseRect = base->AddComponent<Engine::RectTransform>();
        baseRect->sizeDelta = {300, 300};
        stick = zone->AddComponent<Engine::Joystick>();
        stick->background = baseRect;
        // The radius is half of the base's 300 units, so a push of 150 along one axis is a full
        // deflection.
        stick->radius = 150;
    }
    // Tests call this first: tornado and agent are null until it has run. The step after the
    // wiring gives the agent its place on the mesh before that is checked.
    void Start() {
        tornado = w.Start();
        agent = w.TornadoNode()->AddComponent<Engine::NavMeshAgent>();
        agent->SetAvoidance(false);
        tornado->agent = agent;
        tornado->variableJoystick = stick;
        w.loop.Step();
        ASSERT_TRUE(agent->IsOnNavMesh());
    }
    /// Holds the joystick `offset` canvas units from where the finger went down.
    void Push(Engine::Vec2 offset) {
        const Engine::Vec2 at{540, 700};
        // A press comes before the drag because the offset is measured from the point where the
        // press landed.
        stick->OnPointerDown({0, at, {}, at});
        stick->OnDrag({0, at + offset, offset, at});
    }

    TornadoWorld w;
    Engine::NavMeshSurface* surface = nullptr;
    Engine::Joystick* stick = nullptr;
    // Set by Start, like the agent below. These are plain pointers to components in the world of
    // w, so they must not be used once w is gone.
    Vorn::Tornado* tornado = nullptr;
    Engine::NavMeshAgent* agent = nullptr;
};

TEST_F(SteeringTest, JoystickDrivesTheAgentAndReleasingItStopsTheTornado) {
    Start();
    Push({150, 150}); // fully diagonal: the direction is clamped to length 1
    w.loop.Step(20);
    const Engine::Vec3 v = agent->Velocity();
    // The push is about 212 units long against a radius of 150. Unclamped, the diagonal would run
    // at 4 x 1.41, about 5.7, instead of 4.
    EXPECT_NEAR(std::hypot(v.x, v.z), 4.0f, 0.05f) << "at most speed";
    EXPECT_GT(v.x, 0) << "joystick right is world +x";
    EXPECT_GT(v.z, 0) << "joystick up is world +z";
    const Engine::Vec3 moved = w.TornadoNode()->Position();
    // Twenty steps of 0.02 s at full speed would cover about 1.1 units on each axis. The bound of
    // 0.5 leaves room for the agent to gather speed.
    EXPECT_GT(moved.x, 0.5f);
    EXPECT_NEAR(tornado->Position().x, moved.x, 0.1f);
    // The tornado's own position is a ground-plane pair, so its y holds the world z.
    EXPECT_NEAR(tornado->Position().y, moved.z, 0.1f);

    // The release point is the press point plus the pushed offset, (540 + 150, 700 + 150), so the
    // finger lifts where the drag left it.
    stick->OnPointerUp({0, {690, 850}, {}, {540, 700}});
    w.loop.Step();
    // The velocity has to be exactly zero one step after the release; the agent does not coast to
    // a halt.
    EXPECT_EQ(agent->Velocity().x, 0);
    EXPECT_EQ(agent->Velocity().z, 0);
    const Engine::Vec3 stopped = w.TornadoNode()->Position();
    w.loop.Step(10);
    EXPECT_NEAR(Engine::Vec3::Distance(w.TornadoNode()->Position(), stopped), 0, 1e-4f);
}

// Won (true) or lost with the joystick still held: the tornado stops where it is.
class LevelEndSteeringTest : public SteeringTest, public ::testing::WithParamInterface<bool> {};

// No pointer-up is sent, so the stick still reports a full push and the end of the level alone has
// to halt the agent.
TEST_P(LevelEndSteeringTest, TheTornadoStopsWithTheJoystickStillHeld) {
    Start();
    Push({150, 0});
    w.loop.Step(10);
    // Without this check the test would also pass for a tornado that had never moved.
    ASSERT_GT(agent->Velocity().x, 1);
    if (GetParam())
        tornado->Win();
    else
        tornado->Die();
    w.loop.Step();
    const Engine::Vec3 stopped = w.TornadoNode()->Position();
    w.loop.Step(10);
    EXPECT_NEAR(Engine::Vec3::Distance(w.TornadoNode()->Position(), stopped), 0, 1e-4f);
}

// The parameter false runs the loss through Die and true runs the win through Win.
INSTANTIATE_TEST_SUITE_P(WinAndLoss, LevelEndSteeringTest, ::testing::Bool());

TEST(TornadoBreaking, ClosePiecesAreCapturedFartherOnesSetLoose) {
    TornadoWorld w;
    Vorn::Tornado* t = w.Start();
    Vorn::Fragment* close = w.Piece({0.5f, 0, 0});
    Vorn::Fragment* far = w.Piece({0, 0, 1.5f});
    w.loop.Step();
    t->BreakFragment(close);
    t->BreakFragment(far);
    // The count rises at the capture, while the piece is still in flight, and a piece that is
    // merely set loose does not add to it.
    EXPECT_EQ(w.level->SuckedFragmentCount(), 1);
    EXPECT_EQ(t->currentCapacity, 1);
    EXPECT_TRUE(close->Body()->IsKinematic());
    EXPECT_FALSE(close->Body()->DetectCollisions()) << "a captured piece touches nothing";
    ASSERT_EQ(w.level->BrokenFragments().size(), 1u);
    EXPECT_EQ(w.level->BrokenFragments().front().Get(), far);
    EXPECT_FALSE(far->Body()->IsKinematic()) << "a loose piece is dynamic";
    EXPECT_EQ(far->GetNode()->Parent(), w.gameplay->BrokenGroup());
    EXPECT_NEAR(far->GetNode()->Position().z, 1.5f, 1e-5f) << "keeps its world position";
}

// With a destroy radius of 1 and a suck radius of 2, the three pieces at 1.05, 2.0 and 2.5 stand
// for capture, pull and no effect. The last one changes when few loose pieces remain, so that
// stragglers still come in.
TEST(TornadoSuction, LoosePiecesAreCapturedPulledOrLeftByDistance) {
    for (bool fewLeft : {false, true}) {
        SCOPED_TRACE(fewLeft ? "five loose pieces" : "eight loose pieces");
        TornadoWorld w;
        Vorn::Tornado* t = w.Start();
        t->destroyRadius = 1;
        t->suckRadius = 2;
        t->timeSuck = 10; // keeps the captured piece in flight
        Vorn::Fragment* captured = w.Piece({1.05f, 0, 0});
        Vorn::Fragment* pulled = w.Piece({0, 0, -2.0f});
        Vorn::Fragment* left = w.Piece({-2.5f, 0, 0});
        std::vector<Vorn::Fragment*> all{captured, pulled, left};
        // The fillers bring the total to 5 or 8, on either side of the limit. They lie some 42
        // units away, too far to be captured and upset the count.
        for (int i = 0; i < (fewLeft ? 2 : 5); ++i)
            all.push_back(w.Piece({30, 0, 30.0f + static_cast<float>(i)}));
        // A loose piece has to be dynamic and also be in the level's list, the same state
        // BreakFragment leaves it in. The suction works through that list.
        for (Vorn::Fragment* p : all) {
            p->Activate();
            w.level->BrokenFragments().emplace_back(p);
        }
        w.loop.Step();
        w.loop.Step();
        EXPECT_EQ(w.level->BrokenFragments().size(), all.size() - 1);
        EXPECT_TRUE(captured->Body()->IsKinematic());
        EXPECT_EQ(w.level->SuckedFragmentCount(), 1);
        // The piece lies at z = -2 with the tornado at the origin, so a pull straight inwards is
        // along +z with no sideways part.
        const Vec3 pull = pulled->Body()->Velocity();
        EXPECT_GT(pull.z, 0.1f) << "pulled towards the tornado";
        EXPECT_NEAR(pull.x, 0, 1e-4f);
        const Vec3 v = left->Body()->Velocity();
        if (fewLeft) {
            EXPECT_GT(v.x, 0.1f) << "with at most five loose pieces every one is pulled";
        } else {
            EXPECT_NEAR(v.x, 0, 1e-5f) << "left alone";
        }
    }
}

// Room is the capacity times the multiplier. Ten objects fill 10 x 1 places but leave ten free of
// 10 x 2, so the same load gives both outcomes.
TEST(TornadoSuction, FullTrunkShowsTheNoticeAndSkipsSuction) {
    for (float multiplyCap : {1.0f, 2.0f}) {
        SCOPED_TRACE(multiplyCap);
        TornadoWorld w;
        Vorn::Tornado* t = w.Start();
        w.Load(10);
        t->capacity = 10;
        t->multiplyCap = multiplyCap;
        Vorn::Fragment* near = w.Piece({0.5f, 0, 0});
        near->Activate();
        w.level->BrokenFragments().emplace_back(near);
        w.loop.Step();
        const bool full = multiplyCap == 1.0f;
        EXPECT_EQ(t->fullWarning->ActiveSelf(), full);
        EXPECT_EQ(t->fullArrow->ActiveSelf(), full);
        // The piece is well within reach in both runs. If it stays in the list, the full trunk is
        // what held it back.
        EXPECT_EQ(w.level->BrokenFragments().size(), full ? 1u : 0u);
        if (full) {
            // The arrow looks at the selling spot (10, 0, 3) from the tornado.
            const Vec3 f = t->fullArrow->Forward();
            // Comparing the ratio of x to z leaves out the arrow's length and any tilt, so just
            // its heading over the ground matters.
            EXPECT_NEAR(f.x / f.z, 10.0f / 3.0f, 1e-3f);
        }
    }
}

// One pass can bring more pieces into reach than the trunk has room left for: the trunk takes
// what fits and the rest stays loose, close by, for after the unloading.
TEST(TornadoSuction, ATrunkThatFillsDuringAPassTakesNothingMore) {
    TornadoWorld w;
    Vorn::Tornado* t = w.Start();
    t->capacity = 5;
    t->timeSuck = 10; // the captured pieces stay in flight, and in the count
    w.Load(3);
    std::vector<Vorn::Fragment*> loose;
    for (int i = 0; i < 4; ++i) {
        // The pieces lie between 0.3 and about 0.42 from the centre, all within reach, so the room
        // in the trunk decides how many go in.
        loose.push_back(w.Piece({0.1f * static_cast<float>(i), 0, 0.3f}));
        loose.back()->Activate();
        w.level->BrokenFragments().emplace_back(loose.back());
    }
    w.loop.Step();
    // Three aboard and two of the four captured make 5. The room has to be checked before each
    // piece, because a single check ahead of the pass would let in all four and reach 7.
    EXPECT_EQ(t->currentCapacity, 5);
    EXPECT_TRUE(t->TrunkFull());
    EXPECT_EQ(w.level->BrokenFragments().size(), 2u) << "what did not fit is still loose";
    EXPECT_EQ(w.level->SuckedFragmentCount(), 2);

    // A piece breaking off right beside a full tornado is not captured at once but set loose.
    Vorn::Fragment* close = w.Piece({0.2f, 0, 0});
    t->BreakFragment(close);
    EXPECT_EQ(t->currentCapacity, 5);
    EXPECT_EQ(w.level->BrokenFragments().back().Get(), close);
    EXPECT_FALSE(close->Body()->IsKinematic());
}

// A place follows from its index k: column k % 5, row (k / 5) % 3, layer k / 15. For k = 14 that
// is column 4, row 2, layer 0, so x = -0.4 + 4 x 0.2 = 0.4 and z = 0.2 - 2 x 0.2 = -0.2.
TEST(TornadoTrunk, ObjectsAreStackedRowByRowThenLayerByLayer) {
    TornadoWorld w;
    Vorn::Tornado* t = w.Start();
    // One layer holds 3 x 5 = 15 objects, so the sixteenth is the first to need a second layer.
    w.Load(16);
    ASSERT_EQ(t->goInTrunk.size(), 16u);
    EXPECT_EQ(t->currentCapacity, 16);
    struct Case {
        int k;
        Vec3 want; // s = 0.2, X = 1, Z = 0.6
    };
    const Case cases[] = {
        {0, {-0.4f, 0.1f, 0.2f}},
        {6, {-0.2f, 0.1f, 0.0f}},  // row 1, column 1
        {14, {0.4f, 0.1f, -0.2f}}, // row 2, column 4
        {15, {-0.4f, 0.3f, 0.2f}}, // layer 1, row 0, column 0
    };
    for (const Case& c : cases) {
        Node* o = t->goInTrunk[static_cast<size_t>(c.k)].Get();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->Parent(), t->trunk.Get());
        const Vec3 p = o->LocalPosition();
        EXPECT_NEAR(p.x, c.want.x, 1e-5f) << "k " << c.k;
        EXPECT_NEAR(p.y, c.want.y, 1e-5f) << "k " << c.k;
        EXPECT_NEAR(p.z, c.want.z, 1e-5f) << "k " << c.k;
        EXPECT_FLOAT_EQ(o->LocalScale().x, 0.2f);
        EXPECT_TRUE(o->ActiveSelf());
    }
}

// Objects that land in this vehicle are switched off but stay in the list, so the load and later
// sales work as with the others.
TEST(TornadoTrunk, HoleHidesWhatLandsButCountsIt) {
    TornadoWorld w;
    Vorn::Tornado* t = w.Start({TypeCar::Hole}, TypeCar::Hole);
    w.Load(3);
    ASSERT_EQ(t->goInTrunk.size(), 3u);
    EXPECT_EQ(t->currentCapacity, 3);
    for (const auto& o : t->goInTrunk)
        EXPECT_FALSE(o->ActiveSelf());
}

// The flight takes timeSuck x multiplyPower = 0.5 x 0.8 = 0.4 s, which is 20 steps. The checks
// fall at step 15, still in the air, and at step 21, just landed.
TEST(TornadoFlight, SpiralsInOverTheSuckTimeThenLands) {
    TornadoWorld w;
    Vorn::Tornado* t = w.Start();
    t->timeSuck = 0.5f;
    t->multiplyPower = 0.8f; // 0.4 s
    Vorn::Fragment* piece = w.Piece({0.3f, 0, 0});
    int landed = 0;
    t->SuckFragment(piece, [&] { ++landed; });
    Node* n = piece->GetNode();
    ASSERT_NE(n->Parent(), nullptr);
    EXPECT_TRUE(n->Parent()->IsChildOf(t->listCar[0]->effectParent->GetNode())) << "flies under a spinner";
    // The piece starts level with the destroy radius above its spinner, whatever height it was
    // captured at.
    EXPECT_FLOAT_EQ(n->LocalPosition().y, t->destroyRadius);
    EXPECT_LE(std::fabs(n->LocalPosition().x), 1.5f);
    w.loop.Step(15); // 0.3 s
    EXPECT_EQ(landed, 0);
    EXPECT_GT(n->LocalScale().x, 0);
    w.loop.Step(6);
    EXPECT_EQ(landed, 1);
    // On landing the piece changes parent from the spinner to the trunk, so it stops turning and
    // travels with the vehicle.
    EXPECT_EQ(n->Parent(), t->trunk.Get());
}

// No step is run here: the landing and the callback have to happen inside the SuckFragment call
// itself, for a negative time as well as for zero.
TEST(TornadoFlight, FlightOfNoLengthLandsAtOnce) {
    for (float timeSuck : {0.0f, -0.2f}) {
        SCOPED_TRACE(timeSuck);
        TornadoWorld w;
        Vorn::Tornado* t = w.Start();
        t->timeSuck = timeSuck;
        int landed = 0;
        t->SuckFragment(w.Piece({0.3f, 0, 0}), [&] { ++landed; });
        EXPECT_EQ(landed, 1);
        EXPECT_EQ(t->goInTrunk.size(), 1u);
    }
}

TEST(TornadoBombs, BlinkNearStopFartherAndEndTheLevelWhenSuckedIn) {
    TornadoWorld w;
    // The suck time is set before the start because the tornado takes it over then. At 0.2 s the
    // captured bomb needs 10 steps, and the 12 below cover that.
    w.Tuning().startTimeSuck = 0.2f;
    // Radius 0.1 each: at r + 1.0, r + 1.3 and r + 0.5.
    Vorn::Bomb* blinking = w.Piece<Vorn::Bomb>({1.1f, 0, 0}, nullptr, "Bomb");
    Vorn::Bomb* calm = w.Piece<Vorn::Bomb>({0, 0, -1.4f}, nullptr, "Bomb");
    Vorn::Bomb* captured = w.Piece<Vorn::Bomb>({-0.6f, 0, 0}, nullptr, "Bomb");
    // Alerted by hand so that the tornado has something to switch off. A bomb that was calm from
    // the outset would prove nothing.
    calm->Alert();
    Vorn::Tornado* t = w.Start(); // its first tick
    EXPECT_TRUE(blinking->Alerted());
    EXPECT_FALSE(calm->Alerted());
    // The captured bomb leaves the level's list at once, so a later pass cannot capture it a
    // second time.
    EXPECT_EQ(w.level->Bombs().size(), 2u);
    EXPECT_EQ(w.level->SuckedFragmentCount(), 0) << "a bomb is not counted";
    EXPECT_EQ(t->currentCapacity, 1) << "but it takes a place in the trunk";
    EXPECT_FALSE(t->finished) << "lost only when its flight ends";
    w.loop.Step(12);
    EXPECT_TRUE(t->finished);
    EXPECT_TRUE(t->bombEffect->ActiveSelf());
    ASSERT_EQ(t->goInTrunk.size(), 1u);
    EXPECT_EQ(t->goInTrunk[0].Get(), captured->GetNode());
}

// Both bombs are in the air together, each with its own landing. The first one ends the level, and
// the second must still land without reporting the loss again.
TEST(TornadoBombs, SecondBombDuringTheFirstFlightLosesOnce) {
    TornadoWorld w;
    w.Tuning().startTimeSuck = 0.3f;
    w.Piece<Vorn::Bomb>({0.3f, 0, 0}, nullptr, "Bomb");
    Engine::LogCapture log;
    Vorn::Tornado* t = w.Start(); // the first bomb is in flight
    ASSERT_EQ(w.level->Bombs().size(), 0u);
    // Added to the list by hand, because the bomb is made after the tornado has already started.
    w.level->Bombs().emplace_back(w.Piece<Vorn::Bomb>({0, 0, 0.3f}, nullptr, "Bomb"));
    w.loop.Step(2);
    EXPECT_TRUE(t->goInTrunk.empty());
    EXPECT_EQ(t->currentCapacity, 2);
    w.loop.Step(30);
    EXPECT_EQ(t->goInTrunk.size(), 2u) << "both land";
    EXPECT_EQ(log.CountContaining("Tornado: level lost"), 1);
}

TEST(TornadoWinShare, NextLevelZoneShowsAtTheShareOnceNoStickmanIsLeft) {
    for (bool stickmanLeft : {false, true}) {
        SCOPED_TRACE(stickmanLeft ? "one stickman" : "no stickman");
        TornadoWorld w;
        Vorn::Stickman* stickman =
            stickmanLeft ? w.Piece<Vorn::Stickman>({0, 0, 20}, nullptr, "Stickman") : nullptr;
        Vorn::Tornado* t = w.Start();
        t->timeSuck = 10;
        // Neither a landing nor a full trunk should interfere while 80 pieces are sucked in, hence
        // the long flight and the large capacity.
        t->capacity = 1000;
        // Set after the start, so the stickman is not added on top and the total stays at 100. The
        // zone is due at 80, a share of 0.8.
        w.level->SetFragmentCount(100);
        for (int i = 0; i < 79; ++i)
            t->SuckFragment(w.Piece({0, 5, 0}));
        EXPECT_FALSE(w.next->ActiveSelf());
        t->SuckFragment(w.Piece({0, 5, 0}));
        EXPECT_EQ(w.level->SuckedFragmentCount(), 80);
        EXPECT_EQ(w.next->ActiveSelf(), !stickmanLeft);
        if (!stickmanLeft) continue;
        // Driving up to the stickman captures it through the normal pass. That empties the list
        // but does not itself show the zone; the check comes with the next fragment.
        w.MoveTornado({0, 0, 20});
        w.loop.Step(2);
        EXPECT_EQ(w.level->SuckedFragmentCount(), 81) << "a stickman counts";
        EXPECT_TRUE(w.level->Stickmans().empty());
        EXPECT_FALSE(w.next->ActiveSelf()) << "shown only at the next piece";
        EXPECT_NE(stickman->GetNode(), nullptr);
        t->SuckFragment(w.Piece({0, 5, 20}));
        EXPECT_TRUE(w.next->ActiveSelf());
    }
}

// The win is decided when the stickman lands, not when it is captured. With 2 sucked in before it
// the count is 3 of 3 and the level is won; with 1 it is 2 of 3 and play goes on.
TEST(TornadoWinShare, LastStickmanLandingAfterEverythingWinsAtOnce) {
    for (int suckedBefore : {2, 1}) {
        SCOPED_TRACE(suckedBefore);
        TornadoWorld w;
        w.Tuning().startTimeSuck = 0.2f;
        w.Piece<Vorn::Stickman>({0.2f, 0, 0}, nullptr, "Stickman");
        // Set before the start, which then adds the one stickman to the total.
        w.level->SetFragmentCount(2); // 3 with the stickman
        w.level->SetSuckedFragmentCount(suckedBefore);
        Engine::LogCapture log;
        Vorn::Tornado* t = w.Start(); // captures the stickman
        EXPECT_EQ(w.level->FragmentCount(), 3);
        EXPECT_EQ(w.level->SuckedFragmentCount(), suckedBefore + 1);
        EXPECT_FALSE(t->finished);
        w.loop.Step(12);
        const bool wins = suckedBefore + 1 >= 3;
        EXPECT_EQ(t->finished, wins);
        EXPECT_EQ(log.CountContaining("Tornado: level won"), wins ? 1 : 0);
        // The bomb effect belongs to a loss by bomb, so it stays off whether or not this landing
        // wins.
        EXPECT_FALSE(t->bombEffect->ActiveSelf());
    }
}

} // namespace
} // namespace tornado_test
