// Navigation: building surfaces from colliders or other geometry sources, agents driven by a
// velocity or a destination, staying on the mesh, following their nodes, and wandering actors.
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/WanderBehavior.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace VornTest {
namespace {

using Engine::Vec3;

// FloorAndWall puts its wall on this layer and its floor on layer 0, so a mask that clears bit 12
// drops the wall and keeps the floor.
constexpr int OBSTACLE_LAYER = 12;

// Shared stage for the navigation tests: a level node carrying a surface that has no mesh yet. A
// test adds geometry under the level, sets the surface's options, calls BuildNavMesh and then
// drives agents frame by frame. The options and the geometry take effect at the next build, so a
// change after it needs another call.
class NavTest : public ::testing::Test {
public:
    // The frame time equals the fixed step, so frame counts turn directly into seconds: 25 frames
    // are 0.5 s.
    NavTest() : test(VORN_ASSETS_DIR, Engine::FIXED_DELTA_TIME) {
        Engine::InstallPhysics(test.loop, test.systems.assets);
        nav = Engine::InstallNavigation(test.loop);
        level = test.World().CreateNode("Level");
        surface = level->AddComponent<Engine::NavMeshSurface>();
        test.Step();
    }

    /// A static box below the level, by its centre and size.
    Engine::Node* Block(const char* name, Vec3 centre, Vec3 size, int layer = 0) {
        // The node hangs under the level, which carries the surface. The level itself is not moved
        // from where it was created, so the centre reads as a world position.
        Engine::Node* n = test.World().CreateNode(name, level);
        n->SetPosition(centre);
        n->SetLayer(layer);
        n->AddComponent<Engine::BoxCollider>()->SetSize(size);
        return n;
    }
    /// A 20 x 20 floor with its top at height 0, and a wall across x = 3 from z = -10 to `wallEnd`.
    void FloorAndWall(float wallEnd = 10) {
        // A box 1 high centred at -0.5 has its top face at height 0.
        Block("Floor", {0, -0.5f, 0}, {20, 1, 20});
        // Centre and length both follow from the two ends. With wallEnd 6 the centre is z = -2 and
        // the length 16, so the wall runs from -10 to 6 and leaves a gap of 4. With 10 it cuts the
        // floor in two. Its faces are at x = 2.5 and 3.5.
        Block("Wall", {3, 1, (wallEnd - 10) / 2}, {1, 2, wallEnd + 10}, OBSTACLE_LAYER);
    }
    // Makes an agent on a node outside the level. The position is set before the component is
    // added, so the agent starts out at that place. Avoidance is off so that the motion depends on
    // the velocity or path alone; the wandering test turns it back on.
    Engine::NavMeshAgent* Agent(const char* name, Vec3 at) {
        Engine::Node* n = test.World().CreateNode(name);
        n->SetPosition(at);
        auto* agent = n->AddComponent<Engine::NavMeshAgent>();
        agent->SetAvoidance(false);
        return agent;
    }
    /// Sets the velocity each frame for `frames` frames of 0.02 s.
    void DriveFor(Engine::NavMeshAgent* agent, Vec3 velocity, int frames) {
        // The velocity is set before the step, so the first frame already counts: 10 frames at
        // speed 4 cover 4 * 0.2 = 0.8.
        for (int i = 0; i < frames; ++i) {
            agent->SetVelocity(velocity);
            test.Step();
        }
    }

    TestLoop test;
    Engine::NavWorld* nav = nullptr;
    Engine::Node* level = nullptr;
    Engine::NavMeshSurface* surface = nullptr;
};

// One drive from the origin, along +x, -x or +z. The limit 2.5 is the near face of the wall, 3 -
// 0.5, and 10 is half the floor's width.
struct BoundaryCase {
    const char* name;
    Vec3 velocity;
    float axisLimit; // the coordinate along the drive the agent must stop short of
};

class BoundaryTest : public NavTest, public ::testing::WithParamInterface<BoundaryCase> {};

// Positions are projected on the drive direction, so the same checks serve each axis and sign;
// driving along -x also gives a growing positive distance.
TEST_P(BoundaryTest, AgentDrivenByAVelocityStopsAtTheBoundary) {
    FloorAndWall();
    ASSERT_TRUE(surface->BuildNavMesh());
    Engine::NavMeshAgent* agent = Agent("Tornado", {0, 0, 0});
    ASSERT_TRUE(agent->IsOnNavMesh());
    const Vec3 v = GetParam().velocity;
    const Vec3 dir = v.Normalized();

    DriveFor(agent, v, 10);
    // Ten frames are 0.2 s, so the agent must be 0.8 along at speed 4, or 0.6 at speed 3. The
    // tolerance of 0.01 is far below one frame's travel, so a build-up of speed or a lost frame
    // would fail here.
    EXPECT_NEAR(Vec3::Dot(agent->GetNode()->Position(), dir), v.Length() * 0.2f, 0.01f)
        << "the velocity takes effect at once";
    // Together with the first ten frames this is 4.2 s, enough for 16.8 or 12.6 units, which is
    // beyond each limit; the boundary has to be what ends the motion.
    DriveFor(agent, v, 200);
    const Vec3 stopped = agent->GetNode()->Position();
    const float along = Vec3::Dot(stopped, dir);
    // With the next check this forms a band: 1.5 to 2.2 for the wall, 9.0 to 9.7 for the floor's
    // edges.
    EXPECT_LT(along, GetParam().axisLimit - 0.3f) << "kept its radius from the boundary";
    EXPECT_GT(along, GetParam().axisLimit - 1.0f) << "but went as far as it could";
    EXPECT_NEAR(stopped.y, 0.0f, 0.15f) << "on the floor";
    DriveFor(agent, v, 50);
    EXPECT_LT(Vec3::Distance(agent->GetNode()->Position(), stopped), 0.02f)
        << "still pressing, still stopped";

    // One frame away from the boundary sets the agent moving again, so the zero velocity that
    // follows has a real motion to stop.
    DriveFor(agent, -v, 1);
    const Vec3 back = agent->GetNode()->Position();
    DriveFor(agent, {}, 10);
    EXPECT_LT(Vec3::Distance(agent->GetNode()->Position(), back), 1e-3f)
        << "a zero velocity stops it at once";
}

INSTANTIATE_TEST_SUITE_P(Boundaries, BoundaryTest,
                         ::testing::Values(BoundaryCase{"Wall", {4, 0, 0}, 2.5f},
                                           BoundaryCase{"FloorEdge", {-4, 0, 0}, 10.0f},
                                           BoundaryCase{"Diagonal", {0, 0, 3}, 10.0f}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct MaskCase {
    const char* name;
    uint32_t mask;
    bool blocked;
};

class MaskTest : public NavTest, public ::testing::WithParamInterface<MaskCase> {};

// The agent is driven for 2 s at speed 4, which is 8 units: past the wall when the mask leaves it
// out, yet still short of the floor's edge at 10. Its side of x = 2.5 therefore tells whether the
// wall counted.
TEST_P(MaskTest, LayerMaskDecidesWhichGeometryCounts) {
    FloorAndWall();
    surface->SetLayerMask(GetParam().mask);
    ASSERT_TRUE(surface->BuildNavMesh());
    Engine::NavMeshAgent* agent = Agent("Runner", {0, 0, 0});
    DriveFor(agent, {4, 0, 0}, 100);
    EXPECT_EQ(agent->GetNode()->Position().x < 2.5f, GetParam().blocked);
}

// The second mask has each bit set except bit 12, so the floor on layer 0 still gives a mesh and
// the build succeeds in both cases.
INSTANTIATE_TEST_SUITE_P(Masks, MaskTest,
                         ::testing::Values(MaskCase{"All", Engine::ALL_LAYERS, true},
                                           MaskCase{"WithoutObstacles", ~(1u << OBSTACLE_LAYER), false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class PartitionTest : public NavTest, public ::testing::WithParamInterface<Engine::NavPartition> {};

// Runs the same query and walk for each way of partitioning the mesh, since the choice must not
// change whether a route is found.
TEST_P(PartitionTest, AgentWalksToADestinationAroundAWall) {
    FloorAndWall(6); // a gap from z = 6 to 10
    surface->SetPartition(GetParam());
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_GT(surface->PolygonCount(), 0);
    // The straight line from start to goal crosses the wall, so the path needs at least one
    // turning point between its two ends, hence three corners or more.
    const std::vector<Vec3> corners = surface->FindPath({0, 0, 0}, {6, 0, 0});
    ASSERT_GE(corners.size(), 3u) << "the path turns round the end of the wall";
    for (const Vec3& c : corners)
        EXPECT_FALSE(c.x > 2.4f && c.x < 3.6f && c.z < 6.0f) << "not through the wall";

    Engine::NavMeshAgent* agent = Agent("Walker", {0, 0, 0});
    agent->SetSpeed(5);
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    EXPECT_TRUE(agent->HasPath());
    test.Step(20);
    // After 0.4 s at speed 5 the agent has gone at most 2 units, and the straight line to the goal
    // is no longer than 6. A larger value shows that the distance is measured along the way round.
    EXPECT_GT(agent->RemainingDistance(), 6.0f);
    // Eight seconds at speed 5 allow 40 units, well over the detour of roughly 14, so the agent
    // has time to arrive and drop its path.
    test.Step(400);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_LT(Vec3::Distance(agent->GetNode()->Position(), {6, 0, 0}), 0.2f);
    EXPECT_LT(agent->Velocity().Length(), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Partitions, PartitionTest,
                         ::testing::Values(Engine::NavPartition::Watershed, Engine::NavPartition::Monotone));

TEST_F(NavTest, AgentGoesAndComesBackWithItsNode) {
    FloorAndWall();
    ASSERT_TRUE(surface->BuildNavMesh());
    Engine::NavMeshAgent* agent = Agent("Actor", {-2, 0, 0});
    DriveFor(agent, {2, 0, 0}, 25);
    ASSERT_EQ(nav->AgentsOnMeshCount(), 1);

    // Hiding the node removes the agent at once; the count is read with no step in between.
    agent->GetNode()->SetActive(false);
    EXPECT_EQ(nav->AgentCount(), 0);
    const Vec3 parked = agent->GetNode()->Position();
    test.Step(20);
    EXPECT_EQ(agent->GetNode()->Position(), parked);

    // The node is moved while its agent is out of the world, so on return the agent must take the
    // node's new place and not the one it left. It is on the mesh again before the next step.
    agent->GetNode()->SetPosition({-5, 0, -5});
    agent->GetNode()->SetActive(true);
    EXPECT_TRUE(agent->IsOnNavMesh());
    DriveFor(agent, {0, 0, 2}, 25);
    EXPECT_NEAR(agent->GetNode()->Position().x, -5.0f, 0.05f);
    // Half a second at speed 2 is one unit, from z = -5 to -4.
    EXPECT_NEAR(agent->GetNode()->Position().z, -4.0f, 0.05f);
}

TEST_F(NavTest, MovingTheNodeByHandPutsTheAgentThere) {
    FloorAndWall();
    ASSERT_TRUE(surface->BuildNavMesh());
    Engine::NavMeshAgent* agent = Agent("Actor", {-2, 0, 0});
    // Lets the agent run once at its old place, so that the move below is a change made to a
    // running agent.
    test.Step();
    // The new place lies behind a wall that spans the whole floor, where the agent could not have
    // walked, and 0.3 above the floor, so that snapping down to the mesh can be seen.
    agent->GetNode()->SetPosition({6, 0.3f, 4});
    DriveFor(agent, {0, 0, 1}, 25);
    EXPECT_NEAR(agent->GetNode()->Position().x, 6.0f, 0.05f);
    EXPECT_NEAR(agent->GetNode()->Position().z, 4.5f, 0.05f);
    EXPECT_NEAR(agent->GetNode()->Position().y, 0.0f, 0.15f) << "snapped to the mesh";
}

TEST_F(NavTest, AgentsJoinAMeshBuiltAfterThemAndStayOnItWhenRebuilt) {
    Block("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Engine::NavMeshAgent* agent = Agent("Early", {0, 0, 0});
    // The velocity is given once and not repeated in this test, so the later motion shows that the
    // agent remembers it through both builds.
    agent->SetVelocity({3, 0, 0});
    test.Step(5);
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_EQ(agent->GetNode()->Position(), Vec3(0, 0, 0));

    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_TRUE(agent->IsOnNavMesh());
    test.Step(25);
    // The 25 frames since the build give 0.5 s * 3 = 1.5. Had the five frames without a mesh been
    // made up for, it would be 1.8.
    EXPECT_NEAR(agent->GetNode()->Position().x, 1.5f, 0.1f) << "it kept the velocity it was given";

    // The near face is at x = 3.5. The 100 frames that follow would carry the agent 6 units
    // further, to about 7.5, if it still used the old mesh.
    Block("NewWall", {4, 1, 0}, {1, 2, 20});
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_TRUE(agent->IsOnNavMesh());
    test.Step(100);
    EXPECT_LT(agent->GetNode()->Position().x, 3.5f) << "the rebuilt mesh has the new wall";
    EXPECT_GT(agent->GetNode()->Position().x, 2.5f);
}

/// Geometry from a broken source: its second triangle names a vertex it never added.
class BrokenSource : public Engine::Component, public Engine::NavGeometrySource {
public:
    void AppendNavTriangles(std::vector<Vec3>& positions, std::vector<int32_t>& indices) const override {
        // Sources append to lists that may already hold vertices, so the indices have to start
        // from the current count.
        auto base = static_cast<int32_t>(positions.size());
        for (Vec3 p : {Vec3{-5, 0, -5}, Vec3{5, 0, -5}, Vec3{5, 0, 5}})
            positions.push_back(p);
        // The three vertices added are base to base + 2, so base + 3 is one past the end. With
        // empty lists that is vertex 3 of 3, the wording the test expects in the log.
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

struct BadBuildCase {
    const char* name;
    std::function<void(Engine::NavMeshSurface&)> spoil;
    const char* complaint;
};

class BadBuildTest : public NavTest, public ::testing::WithParamInterface<BadBuildCase> {};

// The surface is built successfully first, so the failure afterwards comes from the one thing
// `spoil` changed, and the test can see that a failed build takes the earlier mesh away from both
// the surface and its agent.
TEST_P(BadBuildTest, SurfaceThatCannotBuildSaysWhyAndHasNoMesh) {
    Engine::LogCapture log;
    Block("Floor", {0, -0.5f, 0}, {20, 1, 20});
    ASSERT_TRUE(surface->BuildNavMesh());
    Engine::NavMeshAgent* agent = Agent("Actor", {0, 0, 0});
    ASSERT_TRUE(agent->IsOnNavMesh());
    const Vec3 parked = agent->GetNode()->Position();

    GetParam().spoil(*surface);
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_FALSE(surface->HasNavMesh());
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_TRUE(log.Contains("Level"));
    EXPECT_TRUE(log.Contains(GetParam().complaint));
    // At speed 1 these ten frames would move an agent on a mesh by 0.2.
    DriveFor(agent, {1, 0, 0}, 10);
    EXPECT_EQ(agent->GetNode()->Position(), parked) << "off the mesh nothing moves it";
}

// Each case breaks one input. Cells of 0.001 on a 20 x 20 floor would mean 20,000 x 20,000
// columns, and a radius of 11 is more than the 10 from the floor's centre to its edge, so no place
// is left to stand.
INSTANTIATE_TEST_SUITE_P(
    Causes, BadBuildTest,
    ::testing::Values(
        BadBuildCase{"NoGeometryOnMask", [](Engine::NavMeshSurface& s) { s.SetLayerMask(1u << 20); },
                     "no geometry"},
        BadBuildCase{"ZeroCellSize", [](Engine::NavMeshSurface& s) { s.SetCellSize(0); }, "cellSize"},
        BadBuildCase{"TinyCellsForTheLevel", [](Engine::NavMeshSurface& s) { s.SetCellSize(0.001f); },
                     "larger cellSize"},
        BadBuildCase{"TooSteep", [](Engine::NavMeshSurface& s) { s.SetMaxSlope(95); }, "maxSlope"},
        BadBuildCase{"AgentTooWideForTheFloor", [](Engine::NavMeshSurface& s) { s.SetAgentRadius(11); },
                     "no walkable"},
        BadBuildCase{
            "SourceNamesAVertexItDoesNotHave",
            [](Engine::NavMeshSurface& s) {
                // The broken source goes under the surface's own node. Switching to render meshes
                // then leaves the collider floor out, so the source's vertices are the first in
                // the list.
                s.GetNode()->GetWorld()->CreateNode("Broken", s.GetNode())->AddComponent<BrokenSource>();
                s.SetUseGeometry(Engine::NavCollectGeometry::RenderMeshes);
            },
            "names vertex 3 of 3"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

/// A stand-in for a render mesh: one floor quad of the given half size.
class QuadSource : public Engine::Component, public Engine::NavGeometrySource {
public:
    // The corners pass through the node's transform, so the quad lies where its node is. The two
    // triangles share the diagonal from base to base + 2.
    void AppendNavTriangles(std::vector<Vec3>& positions, std::vector<int32_t>& indices) const override {
        auto base = static_cast<int32_t>(positions.size());
        for (Vec3 p :
             {Vec3{-half, 0, -half}, Vec3{half, 0, -half}, Vec3{half, 0, half}, Vec3{-half, 0, half}})
            positions.push_back(GetNode()->TransformPoint(p));
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    float half = 5;
};

TEST_F(NavTest, SurfaceCollectsTheGeometryKindItIsSetTo) {
    Engine::Node* floor = test.World().CreateNode("Rendered", level);
    floor->AddComponent<QuadSource>();
    // This collider covers x = 18 to 22, well away from the quad's -5 to 5, so a sample point near
    // one cannot find the other.
    Block("SmallCollider", {20, -0.5f, 0}, {4, 1, 4});

    surface->SetUseGeometry(Engine::NavCollectGeometry::RenderMeshes);
    ASSERT_TRUE(surface->BuildNavMesh());
    Vec3 p;
    EXPECT_TRUE(surface->SamplePosition({4, 0, 4}, 0.5f, p));
    EXPECT_FALSE(surface->SamplePosition({20, 0, 0}, 0.5f, p));
    // Two triangles are just the quad's, so the box collider added none.
    EXPECT_EQ(surface->TriangleCount(), 2);

    surface->SetUseGeometry(Engine::NavCollectGeometry::PhysicsColliders);
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_FALSE(surface->SamplePosition({4, 0, 4}, 0.5f, p));
    EXPECT_TRUE(surface->SamplePosition({20, 0, 0}, 0.5f, p));
}

// Runs four wanderers for 1500 frames, 30 s, and checks each frame that they stay on the floor and
// out of the wall while walks and pauses are counted.
TEST_F(NavTest, WanderersWalkToReachablePointsNearHomeAndPause) {
    FloorAndWall(6);
    ASSERT_TRUE(surface->BuildNavMesh());
    struct Actor {
        Engine::NavMeshAgent* agent;
        Engine::WanderBehavior* wander;
        int stillFrames = 0, longestStill = 0, walks = 0;
        bool walking = false;
    };
    std::vector<Actor> actors;
    for (int i = 0; i < 4; ++i) {
        // The starts are x = -6, -4, -2 and 0, all on the near side of the wall.
        Engine::NavMeshAgent* agent = Agent("Stickman", {-6.0f + 2.0f * static_cast<float>(i), 0, -3});
        agent->SetAvoidance(true);
        auto* wander = agent->GetNode()->AddComponent<Engine::WanderBehavior>();
        wander->SetRadius(5);
        wander->SetPauses(0.5f, 1.0f);
        actors.push_back({agent, wander});
    }
    for (int frame = 0; frame < 1500; ++frame) {
        test.Step();
        for (Actor& a : actors) {
            const Vec3 p = a.agent->GetNode()->Position();
            ASSERT_NEAR(p.y, 0.0f, 0.15f);
            ASSERT_LT(std::fabs(p.x), 10.0f);
            ASSERT_LT(std::fabs(p.z), 10.0f);
            ASSERT_FALSE(p.x > 2.4f && p.x < 3.6f && p.z < 6.0f) << "inside the wall";
            // A walk is counted on the frame where Walking turns true, by comparing with the value
            // kept from the frame before; counting each walking frame would make the total
            // meaningless.
            if (a.wander->Walking() && !a.walking) {
                ++a.walks;
                EXPECT_LT(Vec3::Distance(a.agent->Destination(), a.wander->Home()), 5.0f + 0.01f);
            }
            a.walking = a.wander->Walking();
            // A run of still frames grows until the agent moves and then starts again from 0, so
            // the longest run measures one pause and not their sum.
            a.stillFrames = a.agent->Velocity().Length() < 0.01f ? a.stillFrames + 1 : 0;
            a.longestStill = std::max(a.longestStill, a.stillFrames);
        }
    }
    for (const Actor& a : actors) {
        EXPECT_GE(a.walks, 3) << "picks one destination after another";
        // The shortest pause is 0.5 s, or 25 frames; asking for 20 leaves room for slowing down
        // and setting off.
        EXPECT_GE(a.longestStill, 20) << "pauses of at least half a second";
    }
}

} // namespace
} // namespace VornTest
