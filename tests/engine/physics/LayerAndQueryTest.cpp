// The layer collision matrix (settings file and run-time changes), queries with layer masks, and
// mesh colliders built from collision meshes.
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace VornTest {
namespace {

using Engine::Vec3;

// Checks which layers meet, first in the parsed settings and then in running scenes, and what
// rays, sphere queries and mesh colliders report. Settings text goes through the parser on its own
// in the table tests, while the matrix tests write a file that the physics system loads when it is
// installed. The remaining scenes change layers or masks directly and judge the result by whether
// a body rests at its expected height or falls far below the ground. Error cases capture the log
// before the faulty input is used, so that the message can be checked too.
struct SettingsCase {
    const char* name;
    const char* text;
    Vec3 gravity;
    bool tornadoMeetsStickman; // layers 11 and 13
    bool obstacleMeetsItself;  // layers 12 and 12
    bool logsError;
    // Last and with a default, so that cases which do not concern sleeping can leave it out.
    float sleepTime = 2.0f;
};

class SettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsTest, SettingsFileIsReadWithDefaultsForWhatIsMissingOrWrong) {
    Engine::LogCapture log;
    Engine::PhysicsSettings s = Engine::PhysicsSettings::Parse(GetParam().text, "Settings/Physics");
    EXPECT_EQ(s.gravity, GetParam().gravity);
    EXPECT_EQ(s.LayersCollide(11, 13), GetParam().tornadoMeetsStickman);
    EXPECT_EQ(s.LayersCollide(13, 11), GetParam().tornadoMeetsStickman) << "the matrix is symmetric";
    EXPECT_EQ(s.LayersCollide(12, 12), GetParam().obstacleMeetsItself);
    // No case lists this pair, so it must keep colliding whatever else the text contains, even
    // when the text cannot be read.
    EXPECT_TRUE(s.LayersCollide(0, 8));
    EXPECT_EQ(s.sleepTime, GetParam().sleepTime);
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Error) > 0, GetParam().logsError);
    if (GetParam().logsError) {
        EXPECT_TRUE(log.Contains("Settings/Physics"));
    }
}

// A bad entry costs only itself: in BadPairSkipped the pair [11,13] still counts although it
// stands between two unusable entries. A bad value falls back to its default, so a gravity with
// two numbers gives -9.81 and a sleep time of 0 gives 2.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsTest,
    ::testing::Values(
        SettingsCase{"Empty", "{}", {0, -9.81f, 0}, true, true, false},
        SettingsCase{"Pairs",
                     R"({"gravity":[0,-20,0],"ignoredLayerPairs":[[13,11],[12,12]]})",
                     {0, -20, 0},
                     false,
                     false,
                     false},
        SettingsCase{"BadPairSkipped",
                     R"({"ignoredLayerPairs":[[11,40],[11,13],"x"]})",
                     {0, -9.81f, 0},
                     false,
                     true,
                     true},
        SettingsCase{"BadGravityKept", R"({"gravity":[1,2]})", {0, -9.81f, 0}, true, true, true},
        SettingsCase{"NotJson", "gravity: down", {0, -9.81f, 0}, true, true, true},
        SettingsCase{"SleepTime", R"({"sleepTime":0.5})", {0, -9.81f, 0}, true, true, false, 0.5f},
        SettingsCase{"NeverSleepingRefused", R"({"sleepTime":0})", {0, -9.81f, 0}, true, true, true},
        SettingsCase{"SleepTimeNotANumber", R"({"sleepTime":"soon"})", {0, -9.81f, 0}, true, true, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PhysicsSettingsFile, ShippedSettingsLoadWithoutErrors) {
    // The capture has to exist before the physics system is installed, because that is when the
    // settings are loaded.
    Engine::LogCapture log;
    TestLoop test;
    Engine::PhysicsWorld* physics = Engine::InstallPhysics(test.loop, test.systems.assets);
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 0);
    // Only the direction is checked, so the shipped strength of gravity can be tuned without
    // touching this test.
    EXPECT_LT(physics->Gravity().y, 0.0f);
}

struct MatrixCase {
    const char* name;
    int bodyLayer;
    int groundLayer;
    bool rests;
};

// Runs the fixture on a settings file of its own, so the result does not depend on the shipped
// layer pairs.
class MatrixTest : public PhysicsTest, public ::testing::WithParamInterface<MatrixCase> {
protected:
    // Static because it is called to build the base class's argument, before the object's own
    // members exist. The directory is static too and so stays in place across all the cases.
    static std::filesystem::path Assets() {
        static TempDir dir;
        dir.Write("Settings/Physics.json", R"({"ignoredLayerPairs": [[11, 12], [13, 13]]})");
        return dir.Path();
    }
    MatrixTest() : PhysicsTest(Assets()) {}
};

TEST_P(MatrixTest, LayerMatrixFromTheSettingsFileDecidesWhatCollides) {
    Ground(GetParam().groundLayer);
    Engine::Rigidbody* body = Box("Body", {0, 2, 0});
    // The layer is set after the collider and body were added but before any step, so it must
    // reach a body that is already set up.
    body->GetNode()->SetLayer(GetParam().bodyLayer);
    // With nothing in the way, 1.5 s of falling covers about 11 m. The two outcomes, 0.5 and far
    // below -1, cannot be confused.
    Run(1.5);
    if (GetParam().rests) {
        EXPECT_NEAR(body->GetNode()->Position().y, 0.5f, 0.05f);
    } else {
        EXPECT_LT(body->GetNode()->Position().y, -1.0f);
    }
}

// The ignored pair 11 and 12 is tried both ways round. Layers 13 and 12 each appear in an ignored
// pair, but not together, so that body must still rest.
INSTANTIATE_TEST_SUITE_P(Pairs, MatrixTest,
                         ::testing::Values(MatrixCase{"TornadoOnObstacle", 11, 12, false},
                                           MatrixCase{"ObstacleOnTornado", 12, 11, false},
                                           MatrixCase{"StickmanOnStickman", 13, 13, false},
                                           MatrixCase{"StickmanOnObstacle", 13, 12, true},
                                           MatrixCase{"DefaultOnDefault", 0, 0, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PhysicsTest, ChangingTheMatrixAtRunTimeAffectsBodiesAlreadyTouching) {
    Ground(12);
    Engine::Rigidbody* body = Box("Body", {0, 0.5f, 0});
    body->GetNode()->SetLayer(13);
    Run(3.0);
    // A precondition of the test: the body has to be asleep, so that the matrix change alone must
    // wake it and drop the contact it rests on.
    ASSERT_TRUE(body->IsSleeping());
    physics->SetLayersCollide(13, 12, false);
    Run(1.0);
    EXPECT_LT(body->GetNode()->Position().y, -1.0f);
}

TEST_F(PhysicsTest, ChangingANodesLayerRefiltersItsBody) {
    physics->SetLayersCollide(8, 0, false);
    Ground(0);
    Engine::Rigidbody* body = Box("Body", {0, 0.5f, 0});
    Run(1.0);
    // The body has been lying on the ground in layer 0, which does collide. Moving its node to
    // layer 8 must end that contact without the body being built anew by the test.
    body->GetNode()->SetLayer(8);
    Run(1.0);
    EXPECT_LT(body->GetNode()->Position().y, -1.0f);
}

TEST_F(PhysicsTest, RaycastHonoursLayerMaskAndTriggers) {
    Engine::Node* high = Node("High", {0, 3, 0});
    high->SetLayer(8);
    high->AddComponent<Engine::BoxCollider>();
    Engine::Node* zone = Node("Zone", {0, 5, 0});
    auto* trigger = zone->AddComponent<Engine::BoxCollider>();
    // The trigger's top is at 5.5, above the other box at 3.5. It is therefore the nearest hit as
    // soon as triggers are asked for.
    trigger->SetIsTrigger(true);
    Ground(0);

    Engine::RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->GetNode(), high) << "triggers are skipped unless asked for";
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    ASSERT_TRUE(physics->Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, Engine::ALL_LAYERS,
                                 Engine::QueryTriggers::Collide));
    EXPECT_EQ(hit.collider, trigger);
    // All bits but that of layer 8 are set, so the ray passes the high box and reaches the ground.
    ASSERT_TRUE(physics->Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, ~(1u << 8)));
    EXPECT_EQ(hit.collider->GetNode()->Name(), "Ground");
    // The high box's top is 6.5 away, just beyond this reach of 6.
    EXPECT_FALSE(physics->Raycast({0, 10, 0}, {0, -1, 0}, hit, 6.0f)) << "out of reach";
    EXPECT_FALSE(physics->Raycast({0, 10, 0}, {0, 0, 0}, hit)) << "no direction, no hit";

    // The hits are expected nearest first, 6.5 before 10, and the trigger is left out here as
    // well.
    std::vector<Engine::RaycastHit> all = physics->RaycastAll({0, 10, 0}, {0, -1, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->GetNode(), high);
    EXPECT_EQ(all[1].collider->GetNode()->Name(), "Ground");
}

TEST_F(PhysicsTest, OverlapSphereFindsCollidersWithinReachOnMaskedLayers) {
    auto place = [&](const char* name, Vec3 p, int layer) {
        Engine::Node* n = Node(name, p);
        n->SetLayer(layer);
        n->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
        return n;
    };
    // The centre lies outside the query radius of 1, but the surface comes as near as 0.7. It
    // counts as found, so reach is measured to the shape and not to its centre.
    place("Near", {1.2f, 0, 0}, 13);
    place("Far", {3, 0, 0}, 13);
    place("OtherLayer", {0, 1.2f, 0}, 8);
    auto names = [](const std::vector<Engine::Collider*>& found) {
        std::vector<std::string> out;
        for (auto* c : found)
            out.push_back(c->GetNode()->Name());
        // Sorted by name so that the checks do not depend on the order in which the query returns
        // colliders.
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(physics->OverlapSphere({0, 0, 0}, 1.0f)),
              (std::vector<std::string>{"Near", "OtherLayer"}));
    EXPECT_EQ(names(physics->OverlapSphere({0, 0, 0}, 1.0f, 1u << 13)), (std::vector<std::string>{"Near"}));
    // The nearest surfaces are 0.7 away, so a radius of 0.5 touches nothing.
    EXPECT_TRUE(physics->OverlapSphere({0, 0, 0}, 0.5f).empty());
}

TEST_F(PhysicsTest, StaticMeshColliderCarriesBodies) {
    Engine::Node* floor = Node("Floor");
    // The mesh spans only -1 to 1 by itself, so the crate at (5, 5) is held up only if the node's
    // scale is applied. That spot also lies on the edge shared by the two triangles.
    floor->SetLocalScale({10, 1, 10});
    floor->AddComponent<Engine::MeshCollider>()->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}},
                                                         {0, 2, 1, 0, 3, 2});
    Engine::Rigidbody* crate = Box("Crate", {5, 2, 5});
    Run(2.0);
    EXPECT_NEAR(crate->GetNode()->Position().y, 0.5f, 0.05f);
}

struct BadMeshCase {
    const char* name;
    std::vector<Vec3> positions;
    std::vector<int32_t> indices;
    // A part of the expected message rather than the whole, so its wording can change around it.
    const char* complaint;
};

class BadMeshTest : public PhysicsTest, public ::testing::WithParamInterface<BadMeshCase> {};

TEST_P(BadMeshTest, UnusableMeshIsReportedAndCollidesWithNothing) {
    Engine::LogCapture log;
    Engine::Node* floor = Node("BrokenFloor");
    // There is no other ground in this scene, so a crate that falls proves the mesh gave no
    // collision at all. The log must name the node as well as the reason.
    floor->AddComponent<Engine::MeshCollider>()->SetMesh(GetParam().positions, GetParam().indices);
    Engine::Rigidbody* crate = Box("Crate", {0, 1, 0});
    Run(1.0);
    EXPECT_LT(crate->GetNode()->Position().y, -1.0f);
    EXPECT_TRUE(log.Contains("BrokenFloor"));
    EXPECT_TRUE(log.Contains(GetParam().complaint));
}

// Three positions allow the indices 0 to 2, so 3 is the first one out of range and -1 is refused
// in the same way.
INSTANTIATE_TEST_SUITE_P(
    Meshes, BadMeshTest,
    ::testing::Values(
        BadMeshCase{"NoPositions", {}, {0, 1, 2}, "no positions"},
        BadMeshCase{"PartialTriangle", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}, "not whole triangles"},
        BadMeshCase{"IndexOutOfRange", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}, "outside"},
        BadMeshCase{"NegativeIndex", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, -1, 2}, "outside"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PhysicsTest, NonConvexMeshOnADynamicBodyCollidesAsItsHull) {
    Engine::LogCapture log;
    Ground();
    Engine::Node* n = Node("Wedge", {0, 2, 0});
    // A pyramid with its base at -0.5, so it rests with its origin at 0.5. Its hull has the same
    // shape, and the log message is what shows that the hull was used.
    n->AddComponent<Engine::MeshCollider>()->SetMesh({{-0.5f, -0.5f, -0.5f},
                                                      {0.5f, -0.5f, -0.5f},
                                                      {0.5f, -0.5f, 0.5f},
                                                      {-0.5f, -0.5f, 0.5f},
                                                      {0, 0.5f, 0}},
                                                     {0, 1, 2, 0, 2, 3, 0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0});
    // Added after the mesh, which was set without being marked convex, so the switch to a hull has
    // to happen once the node gets a dynamic body.
    n->AddComponent<Engine::Rigidbody>();
    Run(2.0);
    EXPECT_NEAR(n->Position().y, 0.5f, 0.05f);
    EXPECT_TRUE(log.Contains("convex hull"));
}

} // namespace
} // namespace VornTest
