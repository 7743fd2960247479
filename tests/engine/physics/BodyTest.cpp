// Rigid bodies: falling and resting, kinematic and dynamic, forces, activation, hierarchy and
// interpolation.
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <cmath>
#include <functional>

namespace VornTest {
namespace {

using Engine::Vec3;

// Drives rigid bodies through whole frames and checks what the nodes show. A typical test puts
// nodes, colliders and bodies into the fixture's world, lets game time pass, then compares node
// pose, velocity and sleep state with a value worked out from the scene. Data flows both ways:
// dynamic bodies write their pose to their nodes, while kinematic bodies are moved by setting the
// node's position. Several checks come straight after a change with no step between, so the change
// itself must take effect at once.
std::vector<Vec3> UnitCubePoints() {
    std::vector<Vec3> p;
    // Bit 0 of i picks the sign of x, bit 1 of y and bit 2 of z, so corner 5 (binary 101) is (0.5,
    // -0.5, 0.5). The index list below depends on this order.
    for (int i = 0; i < 8; ++i)
        p.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    return p;
}

// Two triangles per face, as indices into UnitCubePoints. The first pair, 0 2 1 and 1 2 3, uses
// the four corners with bit 2 clear and so covers the face at z = -0.5.
std::vector<int32_t> UnitCubeTriangles() {
    return {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
            2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
}

struct RestCase {
    const char* name;
    std::function<void(Engine::Node&)> addCollider;
    // Height of the node's origin at rest, not of the shape's underside. The ground's top is at 0,
    // so this is the distance from the origin down to the lowest point of the shape.
    float restHeight;
};

class RestTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestTest, FallingBodyComesToRestOnTheGround) {
    Ground();
    Engine::Node* n = Node("Faller", {1, 3, -2});
    GetParam().addCollider(*n);
    auto* body = n->AddComponent<Engine::Rigidbody>();
    // Without this the capsule could tip over and lie at 0.25 instead of standing at 0.75, and the
    // sphere could roll away from x = 1.
    body->SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);

    // Half a second of free fall covers about 1.2 m, from 3 to roughly 1.8. The lowest reaching
    // shape extends 1.1 below its origin, so none has touched the ground yet.
    Run(0.5);
    EXPECT_LT(n->Position().y, 2.5f) << "it falls";
    Run(2.5);
    EXPECT_NEAR(n->Position().y, GetParam().restHeight, 0.03f);
    EXPECT_NEAR(n->Position().x, 1.0f, 1e-3f);
    EXPECT_LT(body->Velocity().Length(), 0.05f);
    // Falling asleep needs an unbroken spell at rest, so this wait is much longer than the fall.
    // The height is checked again afterwards because the node must not be left on an earlier pose
    // once the body stops moving.
    Run(3.0);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_NEAR(n->Position().y, GetParam().restHeight, 0.03f) << "the node shows where it fell asleep";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RestTest,
    ::testing::Values(
        RestCase{"Box",
                 [](Engine::Node& n) {
                     n.AddComponent<Engine::BoxCollider>()->SetSize({1, 0.4f, 1});
                 },
                 0.2f},
        RestCase{"Sphere", [](Engine::Node& n) { n.AddComponent<Engine::SphereCollider>()->SetRadius(0.3f); },
                 0.3f},
        RestCase{"UprightCapsule",
                 [](Engine::Node& n) {
                     auto* c = n.AddComponent<Engine::CapsuleCollider>();
                     c->SetRadius(0.25f);
                     // The height includes both round caps: the expected 0.75 is half of 1.5, with
                     // no radius added.
                     c->SetHeight(1.5f);
                 },
                 0.75f},
        RestCase{"ConvexMesh",
                 [](Engine::Node& n) {
                     auto* m = n.AddComponent<Engine::MeshCollider>();
                     m->SetConvex(true);
                     m->SetMesh(UnitCubePoints(), UnitCubeTriangles());
                 },
                 0.5f},
        RestCase{"OffsetChildBox",
                 [](Engine::Node& n) {
                     // The collider sits on a child node without a body of its own, so it has to
                     // count as part of the parent's body. Its underside is 1 + 0.1 below the
                     // parent, which gives 1.1.
                     Engine::Node* child = n.GetWorld()->CreateNode("Foot", &n);
                     child->SetLocalPosition({0, -1, 0});
                     child->AddComponent<Engine::BoxCollider>()->SetSize({1, 0.2f, 1});
                 },
                 1.1f},
        RestCase{"ScaledBox",
                 [](Engine::Node& n) {
                     // The box keeps its default unit size, so only the node's scale shapes it:
                     // half of 1 times 0.5 is 0.25.
                     n.SetLocalScale({2, 0.5f, 2});
                     n.AddComponent<Engine::BoxCollider>();
                 },
                 0.25f}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PhysicsTest, KinematicPieceStaysPutUntilMadeDynamic) {
    Ground();
    Engine::Rigidbody* piece = Box("Piece", {0, 2, 0}, true);
    // The two boxes overlap by 0.4 along x, so the landing is off centre and would tilt or shove
    // the piece if it could be moved.
    Box("Neighbour", {0.6f, 4, 0}); // lands on the piece and must not move it
    Run(2.0);
    // Compared exactly, without a tolerance: a kinematic body may not drift even by a rounding
    // error.
    EXPECT_EQ(piece->GetNode()->Position(), Vec3(0, 2, 0));
    EXPECT_EQ(piece->Velocity(), Vec3());

    piece->SetIsKinematic(false);
    // Falling freely for 0.3 s covers about 0.44 m, which takes the piece from 2 to about 1.56. A
    // body that stayed asleep after the switch would still be at 2.
    Run(0.3);
    EXPECT_LT(piece->GetNode()->Position().y, 1.8f);
    Run(2.0);
    EXPECT_NEAR(piece->GetNode()->Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, APieceCarriedAroundWithoutCollisionsIsMissedByRaysAndFallsFromWhereItWasLeft) {
    // A captured piece: kinematic, detecting nothing, moved by its node while it flies and rides.
    Ground();
    Engine::Rigidbody* piece = Box("Piece", {0, 3, 0}, true);
    piece->SetDetectCollisions(false);
    Run(0.1);
    for (int i = 1; i <= 20; ++i) {
        // One move of 0.2 m per 0.02 s step is a speed of 10 m/s, ending at x = 4.
        piece->GetNode()->SetPosition({0.2f * static_cast<float>(i), 3, 0});
        Run(0.02);
    }
    Engine::RaycastHit hit;
    ASSERT_TRUE(HitsDown({4, 5, 0}, &hit));
    EXPECT_NE(hit.rigidbody, piece) << "rays pass through it to the ground";
    EXPECT_EQ(piece->GetNode()->Position(), Vec3(4, 3, 0));

    // Set loose again (sold, thrown at death): it falls from where its node was left.
    piece->SetIsKinematic(false);
    piece->SetDetectCollisions(true);
    // The drop from 3 to 0.5 takes about 0.7 s. Had the 10 m/s of the carrying been kept, the
    // piece would land some 7 m further on, far outside the tolerance on x.
    Run(2.0);
    EXPECT_NEAR(piece->GetNode()->Position().x, 4.0f, 0.05f) << "no momentum from being carried";
    EXPECT_NEAR(piece->GetNode()->Position().y, 0.5f, 0.05f);
    ASSERT_TRUE(HitsDown({4, 5, 0}, &hit));
    EXPECT_EQ(hit.rigidbody, piece);
}

TEST_F(PhysicsTest, MovingAKinematicNodeMovesItsBody) {
    Engine::Rigidbody* platform = Box("Platform", {0, 0, 0}, true);
    Run(0.1);
    EXPECT_TRUE(HitsDown({0, 5, 0}));
    // No step runs between the move and the rays, so the queries themselves have to see the node's
    // new place. There is no ground in this scene, which is why a ray at the old place hits
    // nothing.
    platform->GetNode()->SetPosition({6, 0, 0});
    EXPECT_FALSE(HitsDown({0, 5, 0}));
    Engine::RaycastHit hit;
    ASSERT_TRUE(HitsDown({6, 5, 0}, &hit));
    EXPECT_EQ(hit.rigidbody, platform);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicBodiesAside) {
    Ground();
    Engine::Rigidbody* pusher = Box("Pusher", {-2, 0.5f, 0}, true);
    Engine::Rigidbody* crate = Box("Crate", {0, 0.5f, 0});
    for (int i = 0; i < 100; ++i) {
        // The pusher moves at 2 m/s. Its front face starts 1 m from the crate, meets it after
        // about 25 steps and ends at x = 2.46, so a crate pushed ahead of it is well past 1.5.
        pusher->GetNode()->SetPosition({-2 + 0.04f * static_cast<float>(i), 0.5f, 0});
        test.Step();
    }
    EXPECT_GT(crate->GetNode()->Position().x, 1.5f);
}

TEST_F(PhysicsTest, KinematicBodiesSleepAtRestAndWakeToPushWhatTheyTouch) {
    Ground();
    // The pusher's front face is at -0.7 and the crate's side at -0.5. The gap of 0.2 lets both
    // settle without touching, while the rider starts exactly on top of the lift.
    Engine::Rigidbody* pusher = Box("Pusher", {-1.2f, 0.5f, 0}, true);
    Engine::Rigidbody* lift = Box("Lift", {6, 0.5f, 0}, true);
    Engine::Rigidbody* crate = Box("Crate", {0, 0.5f, 0});
    Engine::Rigidbody* rider = Box("Rider", {6, 1.5f, 0});
    Run(3.0);
    // Nothing moves: the kinematic bodies sleep from their second step on, the crates settle.
    for (Engine::Rigidbody* b : {pusher, lift, crate, rider})
        EXPECT_TRUE(b->IsSleeping()) << b->GetNode()->Name();

    // A sleeping pusher that starts to move wakes, and wakes and pushes the sleeping crate.
    for (int i = 1; i <= 60; ++i) {
        // Counting from 1 makes the very first step see a changed position. With 0 the pusher
        // would still be at its old place for one step and could rightly stay asleep.
        pusher->GetNode()->SetPosition({-1.2f + 0.04f * static_cast<float>(i), 0.5f, 0});
        test.Step();
        EXPECT_FALSE(pusher->IsSleeping()) << "step " << i;
    }
    EXPECT_GT(crate->GetNode()->Position().x, 1.5f);
    // The lift rises under a sleeping box and carries it up.
    for (int i = 1; i <= 25; ++i) {
        // The lift rises 1 m in 25 steps, so its top goes from 1 to 2 and the rider's centre from
        // 1.5 to 2.5. The upper bound catches a rider thrown off the lift rather than carried.
        lift->GetNode()->SetPosition({6, 0.5f + 0.04f * static_cast<float>(i), 0});
        test.Step();
    }
    EXPECT_GT(rider->GetNode()->Position().y, 2.3f);
    EXPECT_LT(rider->GetNode()->Position().y, 2.6f);
    // Still again: both sleep after the one step that sees them at rest.
    test.Step(2);
    EXPECT_TRUE(pusher->IsSleeping());
    EXPECT_TRUE(lift->IsSleeping());
    EXPECT_NEAR(pusher->Velocity().x, 0.0f, 1e-6f);
}

struct ForceCase {
    Engine::ForceMode mode;
    float expectedSpeed; // after one step, mass 2, input 10 along x
};

class ForceTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceTest, ForceModesChangeVelocityAsDefined) {
    Engine::Rigidbody* body = Box("Body", {0, 10, 0});
    body->SetUseGravity(false);
    // A mass other than 1 is what tells the modes apart: Force gives 0.1 m/s where Acceleration
    // gives 0.2, and Impulse gives 5 where VelocityChange gives 10.
    body->SetMass(2);
    body->SetAngularDrag(0);
    body->AddForce({10, 0, 0}, GetParam().mode);
    test.Step();
    EXPECT_NEAR(body->Velocity().x, GetParam().expectedSpeed, 1e-4f);
    EXPECT_NEAR(body->Velocity().y, 0.0f, 1e-6f);
    // No force is added before this second step. A Force input that stayed in place would raise
    // the speed from 0.1 to 0.2.
    test.Step();
    EXPECT_NEAR(body->Velocity().x, GetParam().expectedSpeed, 1e-4f) << "continuous forces last one step";
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceTest,
                         ::testing::Values(ForceCase{Engine::ForceMode::Force, 10.0f / 2 * 0.02f},
                                           ForceCase{Engine::ForceMode::Acceleration, 10.0f * 0.02f},
                                           ForceCase{Engine::ForceMode::Impulse, 10.0f / 2},
                                           ForceCase{Engine::ForceMode::VelocityChange, 10.0f}));

TEST_F(PhysicsTest, VelocitySetBeforeTheBodyIsBuiltIsKept) {
    Engine::Node* n = Node("Thrown", {0, 10, 0});
    auto* body = n->AddComponent<Engine::Rigidbody>();
    // The velocity is given while the node has no collider yet, and must survive the collider
    // being added. At 3 m/s, one second then ends at x = 3.
    body->SetVelocity({3, 0, 0});
    n->AddComponent<Engine::BoxCollider>();
    body->SetUseGravity(false);
    Run(1.0);
    EXPECT_NEAR(n->Position().x, 3.0f, 0.01f);
    EXPECT_NEAR(n->Position().y, 10.0f, 1e-4f);
}

TEST_F(PhysicsTest, DeactivatedNodeLeavesTheWorldAndComesBackWhenReactivated) {
    Ground();
    Engine::Node* wall = Node("Shelf", {0, 2, 0});
    // The shelf's top is at 2.1, so a unit crate rests on it with its centre at 2.6.
    wall->AddComponent<Engine::BoxCollider>()->SetSize({4, 0.2f, 4});
    Engine::Rigidbody* crate = Box("Crate", {0, 4, 0});
    Run(2.0);
    EXPECT_NEAR(crate->GetNode()->Position().y, 2.6f, 0.03f) << "resting on the shelf";

    wall->SetActive(false);
    EXPECT_FALSE(wall->GetComponent<Engine::BoxCollider>()->InWorld());
    Run(2.0);
    EXPECT_NEAR(crate->GetNode()->Position().y, 0.5f, 0.03f) << "the shelf is gone; the sleeping crate falls";

    // Counted after the shelf has gone, so the difference below comes from the crate alone.
    const int bodies = physics->BodyCount();
    crate->GetNode()->SetActive(false);
    EXPECT_EQ(physics->BodyCount(), bodies - 1);
    // The node is moved while its body is out of the world. On return the body must start from
    // here, 0.4 above its place on the shelf. Coming back at its old height of 0.5 would leave it
    // under the shelf.
    crate->GetNode()->SetPosition({0, 3, 0});
    Run(1.0);
    EXPECT_EQ(crate->GetNode()->Position(), Vec3(0, 3, 0)) << "an inactive body does not move";
    Engine::RaycastHit hit;
    ASSERT_TRUE(HitsDown({0, 10, 0}, &hit));
    EXPECT_NE(hit.rigidbody, crate);

    wall->SetActive(true);
    crate->GetNode()->SetActive(true);
    EXPECT_EQ(crate->Velocity(), Vec3()) << "it comes back at rest";
    Run(2.0);
    EXPECT_NEAR(crate->GetNode()->Position().y, 2.6f, 0.03f) << "both came back where their nodes are";
}

TEST_F(PhysicsTest, DisabledColliderIsOutOfTheWorld) {
    Engine::BoxCollider* ground = Ground();
    Engine::Rigidbody* crate = Box("Crate", {0, 1, 0});
    Run(1.0);
    // Only the component is switched off and the node stays active. The crate then drops almost 5
    // m in the next second.
    ground->SetEnabled(false);
    Run(1.0);
    EXPECT_LT(crate->GetNode()->Position().y, -1.0f);
}

TEST_F(PhysicsTest, ReparentedBodyKeepsItsWorldPose) {
    Ground();
    Engine::Rigidbody* crate = Box("Crate", {2, 0.5f, 3});
    Run(1.0);
    const Vec3 before = crate->GetNode()->Position();

    Engine::Node* holder = Node("Holder", {10, 5, -4});
    holder->SetRotation(Engine::Quat::Euler(0, 30, 0));
    holder->SetLocalScale({1.5f, 1.5f, 1.5f});
    // The holder is moved, turned and scaled, so the crate's local pose has to change for its
    // world pose to stay the same. The settled position taken beforehand is the reference.
    crate->GetNode()->SetParent(holder, true);
    Run(1.0);
    EXPECT_LT(Vec3::Distance(crate->GetNode()->Position(), before), 0.01f);

    holder->SetPosition({10, 6, -4}); // moving the parent carries the dynamic body along
    // One step is enough: the crate is lifted from 0.5 to 1.5 and has had time to fall only a few
    // millimetres.
    Run(0.02);
    EXPECT_GT(crate->GetNode()->Position().y, 1.2f);
}

TEST_F(PhysicsTest, CollidersFollowTheirNodesWorldScale) {
    Engine::Node* holder = Node("Holder");
    holder->SetLocalScale({2, 2, 2});
    Engine::Node* block = Node("Block", {0, 0, 0}, holder);
    block->AddComponent<Engine::BoxCollider>();
    Engine::RaycastHit hit;
    ASSERT_TRUE(HitsDown({0, 5, 0}, &hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);

    // The scale changes after the collider has already been hit once, and no step follows. The
    // box's top must move from 1.0 to 1.5 for the very next ray.
    holder->SetLocalScale({3, 3, 3});
    ASSERT_TRUE(HitsDown({0, 5, 0}, &hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
}

TEST_F(PhysicsTest, DynamicBodiesWriteTheirPoseBackToTheirNodes) {
    Engine::Node* holder = Node("Holder", {5, 0, 0});
    holder->SetRotation(Engine::Quat::Euler(0, 90, 0));
    // The position is in world space even though the node has a parent. The parent is shifted and
    // turned, so a pose written back as if it were local would put the ball elsewhere.
    Engine::Node* n = Node("Ball", {5, 10, 0}, holder);
    n->AddComponent<Engine::SphereCollider>();
    auto* body = n->AddComponent<Engine::Rigidbody>();
    Run(0.5);
    EXPECT_LT(Vec3::Distance(n->Position(), body->Position()), 1e-4f);
    // The formula gives a fall of 1.226 m. Stepping that updates velocity before position gives
    // 1.275 m over 25 steps, so the tolerance of 0.05 is nearly used up; a longer run needs a
    // wider one.
    EXPECT_NEAR(n->Position().y, 10.0f - 0.5f * 9.81f * 0.5f * 0.5f, 0.05f);
}

TEST_F(PhysicsTest, SleepingBodyWakesWhenPushed) {
    Ground();
    Engine::Rigidbody* crate = Box("Crate", {0, 0.5f, 0});
    Run(3.0);
    ASSERT_TRUE(crate->IsSleeping());
    // The push must wake the body by itself, as the next check comes before any step. Starting at
    // 5 m/s, it rises about 0.8 m in 0.2 s.
    crate->AddForce({0, 5, 0}, Engine::ForceMode::VelocityChange);
    EXPECT_FALSE(crate->IsSleeping());
    Run(0.2);
    EXPECT_GT(crate->GetNode()->Position().y, 1.0f);
}

TEST(PhysicsSleepTime, EachWorldLetsItsRestingBodiesSleepAfterItsOwnSleepTime) {
    // Two worlds in one process, stepped in turn: Bullet keeps the time in one global, which
    // must not let one world's setting leak into the other.
    TempDir quick, standard;
    quick.Write("Settings/Physics.json", R"({"sleepTime": 0.5})");
    standard.Write("Settings/Physics.json", "{}");
    struct Run {
        explicit Run(const std::filesystem::path& assets) : test(assets, Engine::FIXED_DELTA_TIME) {
            Engine::InstallPhysics(test.loop, test.systems.assets);
            test.Step(); // the first frame has no elapsed time
            Engine::Node* ground = test.World().CreateNode("Ground");
            ground->SetPosition({0, -0.5f, 0});
            ground->AddComponent<Engine::BoxCollider>()->SetSize({40, 1, 40});
            Engine::Node* n = test.World().CreateNode("Crate");
            n->SetPosition({0, 0.5f, 0});
            n->AddComponent<Engine::BoxCollider>();
            crate = n->AddComponent<Engine::Rigidbody>();
        }
        TestLoop test;
        Engine::Rigidbody* crate = nullptr;
    };
    // Both worlds exist before either is stepped, and b is set up last. A sleep time held in
    // common would therefore give a the two seconds of b, and a would still be awake at 0.8 s.
    Run a(quick.Path()), b(standard.Path());
    auto stepBoth = [&](double seconds) {
        // Rounded rather than cut off, since 0.3 / 0.02 may come out just below 15 and would lose
        // a step.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / Engine::FIXED_DELTA_TIME)); ++i) {
            a.test.Step();
            b.test.Step();
        }
    };
    stepBoth(0.3);
    EXPECT_FALSE(a.crate->IsSleeping()) << "before its half second at rest";
    stepBoth(0.5);
    EXPECT_TRUE(a.crate->IsSleeping()) << "half a second at rest";
    EXPECT_FALSE(b.crate->IsSleeping()) << "the default is two seconds";
    // Brings the total to 2.4 s, past the default of two seconds.
    stepBoth(1.6);
    EXPECT_TRUE(b.crate->IsSleeping());
}

TEST_F(PhysicsTest, SameSceneGivesTheSameResult) {
    // Each call builds and destroys its own loop, so the second run cannot inherit anything from
    // the first.
    auto simulate = [] {
        TestLoop run;
        Engine::InstallPhysics(run.loop, run.systems.assets);
        Engine::Node* ground = run.World().CreateNode("Ground");
        ground->SetPosition({0, -0.5f, 0});
        ground->AddComponent<Engine::BoxCollider>()->SetSize({20, 1, 20});
        std::vector<Engine::Node*> pile;
        for (int i = 0; i < 30; ++i) {
            Engine::Node* n = run.World().CreateNode("Piece");
            // Boxes of 0.4 spaced 0.45 apart in height start without overlapping. The sideways
            // offsets repeat every 5 and every 3 pieces, so the column topples into an uneven pile
            // with many contacts.
            n->SetPosition({0.13f * static_cast<float>(i % 5), 1.0f + 0.45f * static_cast<float>(i),
                            0.07f * static_cast<float>(i % 3)});
            n->SetLocalScale({0.4f, 0.4f, 0.4f});
            n->AddComponent<Engine::BoxCollider>();
            n->AddComponent<Engine::Rigidbody>();
            pile.push_back(n);
        }
        run.Step(150);
        std::vector<float> out;
        for (Engine::Node* n : pile)
            for (float v : {n->Position().x, n->Position().y, n->Position().z, n->Rotation().w})
                out.push_back(v);
        return out;
    };
    std::vector<float> first = simulate();
    // Floats are compared exactly. Anything that varies between runs, such as the order in which
    // contacts are solved, would show up here.
    EXPECT_EQ(first, simulate());
}

// Frames of 1/60 s against steps of 0.02 s: six frames span five steps, so now and then a frame
// runs no step and most frame times fall between two steps.
class InterpolationTest : public PhysicsTest {
protected:
    InterpolationTest() : PhysicsTest(VORN_ASSETS_DIR, 1.0 / 60.0) {}
};

TEST_F(InterpolationTest, NodeShowsThePoseBetweenStepsForTheFramesTime) {
    struct Mover {
        Engine::Rigidbody* body;
        Engine::Node* node;
    };
    auto make = [&](const char* name, float z, bool interpolate) {
        Engine::Rigidbody* b = Box(name, {0, 5, z});
        b->SetUseGravity(false);
        b->SetAngularDrag(0);
        b->SetInterpolation(interpolate ? Engine::RigidbodyInterpolation::Interpolate
                                        : Engine::RigidbodyInterpolation::None);
        b->SetVelocity({1, 0, 0});
        return Mover{b, b->GetNode()};
    };
    Mover smooth = make("Smooth", 0, true);
    Mover plain = make("Plain", 3, false);
    const double dt = Engine::FIXED_DELTA_TIME;
    double startTime = -1; // game time at which both were at x = 0
    int checked = 0;
    for (int frame = 0; frame < 40; ++frame) {
        test.Step();
        const double t = Engine::Time::GameTime();
        // The small addition keeps a time that is a whole number of steps, but stored slightly
        // low, from being rounded down a step too far. A time of 0.05 gives 0.04.
        const double lastStep = std::floor((t + 1e-7) / dt) * dt;
        const float stepped = plain.body->Position().x;
        EXPECT_NEAR(plain.node->Position().x, stepped, 1e-5f);
        EXPECT_NEAR(smooth.body->Position().x, stepped, 1e-5f) << "the simulation uses the real pose";
        if (stepped <= 0) continue;
        // At 1 m/s the distance covered equals the time since the start, so subtracting it gives
        // the moment both were at x = 0.
        if (startTime < 0) startTime = lastStep - stepped;
        // With a start at 0.02 and a frame at 0.05, the last step was at 0.04. The node shows the
        // pose of 0.03, halfway between the last two steps, which is x = 0.01.
        EXPECT_NEAR(smooth.node->Position().x, static_cast<float>(t - dt - startTime), 1e-4f)
            << "frame " << frame << ": the node shows the pose one step behind the frame's time";
        ++checked;
    }
    // Frames before the first movement are skipped, so this makes sure the loop did not pass by
    // checking next to nothing.
    EXPECT_GT(checked, 30);
}

} // namespace
} // namespace VornTest
