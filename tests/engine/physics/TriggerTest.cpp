// Trigger colliders: enter, stay once per physics step, exit, delivered to both sides, and exit
// when either side leaves the world while touching.
#include "tests/engine/physics/PhysicsFixture.h"

#include <functional>

namespace VornTest {
namespace {

using Engine::Vec3;

// A static trigger zone and a kinematic mover, each with a log of the trigger hooks it receives,
// form the scene that most of these tests share. Build leaves the two apart; a test then moves the
// mover by setting its position, steps the loop so that physics notices, and reads the logs. Both
// logs are checked because each side must hear about the pair on its own. The remaining tests
// build their own scenes for a trigger on a child node and for a sleeping body.
struct TriggerScene {
    void Build(PhysicsTest& t) {
        zone = t.Node("Zone");
        zone->SetTag("Sell");
        zoneCollider = zone->AddComponent<Engine::BoxCollider>();
        zoneCollider->SetSize({2, 2, 2});
        zoneCollider->SetIsTrigger(true);
        zoneLog = LogTriggers(*zone);

        // The zone spans -1 to 1 on each axis and the mover starts at -5, so no enter is logged
        // until a test moves it in.
        mover = t.Node("Mover", {-5, 0, 0});
        mover->SetTag("Player");
        moverCollider = mover->AddComponent<Engine::BoxCollider>();
        moverCollider->SetSize({0.5f, 0.5f, 0.5f});
        // Kinematic, so gravity and contacts leave it where the test puts it. The body also makes
        // the pair reportable, as two static colliders are not reported.
        mover->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
        moverLog = LogTriggers(*mover);
    }

    Engine::Node* zone = nullptr;
    Engine::BoxCollider* zoneCollider = nullptr;
    // Shared with the logging component, so it stays readable after the zone is destroyed.
    std::shared_ptr<TriggerLog::Record> zoneLog;
    Engine::Node* mover = nullptr;
    Engine::BoxCollider* moverCollider = nullptr;
    std::shared_ptr<TriggerLog::Record> moverLog;
};

class StepsPerFrameTest : public PhysicsTest, public ::testing::WithParamInterface<int> {
protected:
    // A frame lasting several fixed steps runs that many steps: with a parameter of 3, each frame
    // covers 0.06 s. This separates reports made once per step from reports made once per frame.
    StepsPerFrameTest()
        : PhysicsTest(VORN_ASSETS_DIR, Engine::FIXED_DELTA_TIME * static_cast<float>(GetParam())) {}
};

TEST_P(StepsPerFrameTest, TriggerReportsEnterStayOncePerStepAndExitToBothSides) {
    const int stepsPerFrame = GetParam();
    TriggerScene s;
    s.Build(*this);
    Ground(); // a static collider inside the static zone: never reported

    test.Step(3);
    s.mover->SetPosition({0.5f, 0, 0});
    // Read before the frame runs, so the next step is the first to see the mover inside.
    const uint64_t firstInside = physics->StepCount() + 1;
    test.Step(4);
    s.mover->SetPosition({5, 0, 0});
    test.Step(3);

    // Four frames inside at 3 steps each give 12 steps: one enter, 11 stays, then the exit in the
    // first step outside, so 13 entries. At 1 step per frame there are 5.
    const int inside = 4 * stepsPerFrame;
    for (const auto& log : {s.zoneLog, s.moverLog}) {
        // Must stop the test on failure, because the reads below index into the entries by this
        // count.
        ASSERT_EQ(log->entries.size(), static_cast<size_t>(inside + 1));
        EXPECT_EQ(log->entries.front().kind, 'E');
        EXPECT_EQ(log->entries.front().step, firstInside);
        for (int i = 1; i < inside; ++i) {
            EXPECT_EQ(log->entries[static_cast<size_t>(i)].kind, 'S');
            EXPECT_EQ(log->entries[static_cast<size_t>(i)].step, firstInside + static_cast<uint64_t>(i));
        }
        EXPECT_EQ(log->entries.back().kind, 'X');
        EXPECT_EQ(log->entries.back().step, firstInside + static_cast<uint64_t>(inside));
    }
    EXPECT_EQ(s.zoneLog->entries.front().other, "Mover");
    EXPECT_EQ(s.zoneLog->entries.front().otherTag, "Player");
    EXPECT_EQ(s.moverLog->entries.front().other, "Zone");
    EXPECT_EQ(s.moverLog->entries.front().otherTag, "Sell");
}

INSTANTIATE_TEST_SUITE_P(Frames, StepsPerFrameTest, ::testing::Values(1, 3));

struct RemovalCase {
    const char* name;
    std::function<void(TriggerScene&)> act;
    bool zoneSideHears; // the zone's own components get the exit
    bool moverSideHears;
};

class RemovalTest : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalTest, LeavingTheWorldWhileTouchingEndsThePairOnce) {
    TriggerScene s;
    s.Build(*this);
    s.mover->SetPosition({0, 0, 0});
    test.Step(3);
    // Without a touching pair the removal would have nothing to end, and the checks below would
    // mean little.
    ASSERT_EQ(s.moverLog->Count('E'), 1);

    GetParam().act(s);
    // Several more frames give a repeated exit or a fresh enter time to show up.
    test.Step(5);

    // The action may have destroyed a node or collider, so from here only the logs are read, not
    // the scene's pointers.
    EXPECT_EQ(s.moverLog->Count('X'), GetParam().moverSideHears ? 1 : 0);
    EXPECT_EQ(s.zoneLog->Count('X'), GetParam().zoneSideHears ? 1 : 0);
    for (const auto& log : {s.zoneLog, s.moverLog}) {
        if (log->entries.empty()) continue;
        EXPECT_EQ(log->Count('E'), 1) << "no second enter";
        // A side that hears no exit may end on any earlier entry, so the order is checked only
        // where an exit came.
        if (log->Count('X') == 1) {
            EXPECT_EQ(log->entries.back().kind, 'X') << "nothing after the exit";
        }
    }
}

// Losing only a collider, or the body's collision detection, leaves both nodes active, so both
// logs get the exit. Deactivating or destroying a whole node silences its own log, and only the
// other side hears.
INSTANTIATE_TEST_SUITE_P(
    Ways, RemovalTest,
    ::testing::Values(
        RemovalCase{"DisableZoneCollider", [](TriggerScene& s) { s.zoneCollider->SetEnabled(false); }, true,
                    true},
        RemovalCase{"DeactivateZone", [](TriggerScene& s) { s.zone->SetActive(false); }, false, true},
        RemovalCase{"DestroyZone", [](TriggerScene& s) { s.zone->GetWorld()->Destroy(s.zone); }, false, true},
        RemovalCase{"DestroyMoverCollider",
                    [](TriggerScene& s) { s.mover->GetWorld()->Destroy(s.moverCollider); }, true, true},
        RemovalCase{"DeactivateMover", [](TriggerScene& s) { s.mover->SetActive(false); }, true, false},
        RemovalCase{
            "MoverStopsDetectingCollisions",
            [](TriggerScene& s) { s.mover->GetComponent<Engine::Rigidbody>()->SetDetectCollisions(false); },
            true, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PhysicsTest, TriggerOnAChildOfABodyReportsToTheBodyNodeToo) {
    Engine::Node* tornado = Node("Tornado", {-4, 0.5f, 0});
    tornado->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    auto tornadoLog = LogTriggers(*tornado);
    // The position is in world space even with a parent, so the child sits at the parent's centre.
    // The parent has a body but no collider of its own.
    Engine::Node* suction = Node("Suction", {-4, 0.5f, 0}, tornado);
    auto* volume = suction->AddComponent<Engine::SphereCollider>();
    volume->SetIsTrigger(true);
    volume->SetRadius(1);
    auto suctionLog = LogTriggers(*suction);

    // No body here: the pair is reported because the trigger's side has one.
    Engine::Node* bill = Node("Bill", {0, 0.1f, 0});
    bill->SetTag("Money");
    bill->AddComponent<Engine::BoxCollider>()->SetSize({0.5f, 0.2f, 0.3f});
    auto billLog = LogTriggers(*bill);

    test.Step(2);
    EXPECT_EQ(volume->AttachedRigidbody(), tornado->GetComponent<Engine::Rigidbody>());
    // Only the parent is moved, and the child's sphere has to follow it onto the bill.
    tornado->SetPosition({0, 0.5f, 0});
    test.Step(2);
    for (const auto& log : {tornadoLog, suctionLog}) {
        ASSERT_FALSE(log->entries.empty());
        EXPECT_EQ(log->entries[0].kind, 'E');
        EXPECT_EQ(log->entries[0].otherTag, "Money");
    }
    ASSERT_FALSE(billLog->entries.empty());
    // The other side is named after the node that holds the collider, not the node that holds the
    // body.
    EXPECT_EQ(billLog->entries[0].other, "Suction");
}

TEST_F(PhysicsTest, BodyAsleepInsideATriggerIsStillReported) {
    Ground();
    Engine::Node* zone = Node("Zone", {0, 0.5f, 0});
    auto* trigger = zone->AddComponent<Engine::BoxCollider>();
    trigger->SetSize({3, 1, 3});
    trigger->SetIsTrigger(true);
    auto log = LogTriggers(*zone);
    Engine::Rigidbody* crate = Box("Crate", {0, 0.5f, 0});
    Run(4.0);
    // Ensures that the stays counted next come from a body at rest, not from one still settling.
    ASSERT_TRUE(crate->IsSleeping());
    const int stays = log->Count('S');
    Run(0.2);
    // 0.2 s is 10 steps of 0.02 s, with one stay each. The ground touches the zone's lower face
    // too, but both are static, so it adds none.
    EXPECT_EQ(log->Count('S'), stays + 10);
    EXPECT_EQ(log->Count('X'), 0);
}

} // namespace
} // namespace VornTest
