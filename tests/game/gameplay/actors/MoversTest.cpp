// Movers: patrolling, spinning, turning about x with its wrap, turning through the poles, facing
// the camera after every update, and scrolling a texture.
#include "game/gameplay/Movers.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/gameplay/actors/ActorsWorld.h"

#include <gtest/gtest.h>

using namespace actors_test;
using Engine::Quat;
using Engine::Vec3;

namespace {

/// Frames of a quarter second make the smoothed frame time exactly 0.25.
constexpr double QUARTER = 0.25;

/// Moves its node by `step` in every per-frame update.
class Mover : public Engine::Component {
public:
    // Added once per frame as it stands; the frame's length plays no part.
    Vec3 step;

protected:
    void OnUpdate() override { GetNode()->SetPosition(GetNode()->Position() + step); }
};

} // namespace

TEST(RotateX, AngleWrapsOnlyPast360) {
    // One frame of 0.25 s at speed 4 adds 1 degree. 359.5 becomes 360.5 and wraps to 0.5, while
    // 359 lands exactly on 360 and stays there. A negative speed turns back: 5 becomes 4.
    struct Case {
        float angle, speed, expected;
    } cases[] = {{359.5f, 4, 0.5f}, {359, 4, 360}, {10, 4, 11}, {5, -4, 4}};
    for (const Case& c : cases) {
        ActorsWorld w(QUARTER);
        auto* r = w.Node("Wheel")->AddComponent<Vorn::RotateX>();
        r->angle = c.angle;
        r->speed = c.speed;
        w.loop.Step();
        EXPECT_FLOAT_EQ(r->angle, c.expected) << "from " << c.angle;
        // Rotations of 360 and 0 degrees are the same, so this shows that the angle reaches the
        // node, while the check of the field above shows the wrap.
        EXPECT_LT(Quat::Angle(r->GetNode()->LocalRotation(), Quat::Euler(c.expected, 0, 0)), 1e-2f)
            << "from " << c.angle;
    }
}

TEST(Rotate, TurnsOnThroughTheUpwardPoint) {
    ActorsWorld w(QUARTER);
    Engine::Node* n = w.Node("Flipper");
    auto* r = n->AddComponent<Vorn::Rotate>();
    // About x, the turn passes 90 degrees, where Euler angles fold over. The results are therefore
    // compared as rotations and not angle by angle.
    r->speed = {90, 0, 0};
    w.loop.Step(6); // 1.5 s at 90 degrees a second
    EXPECT_LT(Quat::Angle(n->LocalRotation(), Quat::Euler(135, 0, 0)), 0.1f);
    w.loop.Step(6);
    EXPECT_LT(Quat::Angle(n->LocalRotation(), Quat::Euler(270, 0, 0)), 0.1f);

    n->SetLocalEulerAngles({0, 30, 0}); // turned by someone else: it goes on from there
    w.loop.Step();
    // One frame adds 22.5 degrees to the rotation found on the node. A running total kept by the
    // component would have gone on from 270 to 292.5 and lost the outside turn.
    EXPECT_LT(Quat::Angle(n->LocalRotation(), Quat::Euler(22.5f, 30, 0)), 0.1f);
}

TEST(RotateBehavior, SpinsByTheSignedTurnAndRestarts) {
    struct Case {
        bool clockWise;
        // Degrees turned after 1 s, half the turn's time: a clockwise turn is 359 degrees, the
        // other way it is -360.
        float halfTurn;
    } cases[] = {{true, 179.5f}, {false, -180}};
    for (const Case& c : cases) {
        ActorsWorld w(QUARTER);
        // Inactive until the direction is set, so the spin starts with the right sign.
        Engine::Node* n = w.loop.World().CreateInactiveNode("Spinner", w.LevelNode());
        // A start other than 0 shows that the turn is added to the node's own rotation.
        n->SetLocalEulerAngles({0, 10, 0});
        n->AddComponent<Vorn::RotateBehavior>()->clockWise = c.clockWise;
        n->SetActive(true);
        w.loop.Step(4); // 1 s of 2
        EXPECT_LT(Quat::Angle(n->LocalRotation(), Quat::Euler(0, 10 + c.halfTurn, 0)), 0.1f) << c.clockWise;
        w.loop.Step(5); // 2.25 s: the second turn began from the start
        // 0.25 s into the second turn is an eighth of it: 44.875 degrees clockwise or -45 the
        // other way. This also proves the direction, since half turns of 180 and -180 look the
        // same.
        EXPECT_LT(Quat::Angle(n->LocalRotation(), Quat::Euler(0, 10 + c.halfTurn / 4, 0)), 0.1f)
            << c.clockWise;
    }
}

TEST(PatrolBehavior, GoesToTheOffsetAndBackAndStopsWithItsNode) {
    ActorsWorld w(QUARTER);
    const size_t baseline = w.Tweens();
    Engine::Node* n = w.loop.World().CreateInactiveNode("Guard", w.LevelNode());
    n->SetLocalPosition({1, 0, 0});
    // An offset and not a place: from (1, 0, 0) the far end is (5, 0, 2).
    n->AddComponent<Vorn::PatrolBehavior>()->Destination = {4, 0, 2};
    n->SetActive(true);
    // One sample per second. Each leg takes 2 s, so the fourth sample is back at the start and the
    // fifth is on the second round.
    const Vec3 expected[] = {{3, 0, 1}, {5, 0, 2}, {3, 0, 1}, {1, 0, 0}, {3, 0, 1}};
    for (const Vec3& e : expected) {
        w.loop.Step(4); // each second: half-way (in-out cubic), the far end, half-way back...
        EXPECT_NEAR(n->LocalPosition().x, e.x, 1e-3f);
        EXPECT_NEAR(n->LocalPosition().z, e.z, 1e-3f);
    }
    // After more than a full round there is still one tween, so going back and repeating add none.
    EXPECT_EQ(w.Tweens(), baseline + 1);
    w.loop.World().Destroy(n);
    w.loop.Step();
    EXPECT_EQ(w.Tweens(), baseline);
}

TEST(LookAtCam, FacesTheGameplayCameraWhereItIsAfterTheUpdates) {
    ActorsWorld w(QUARTER);
    Engine::Node* camNode = w.loop.World().CreateNode("Camera");
    camNode->SetPosition({0, 0, 10});
    w.gameplay->camera = camNode->AddComponent<Engine::Camera>();
    camNode->AddComponent<Mover>()->step = {10, 0, -10}; // ends each frame's updates elsewhere
    Engine::Node* sign = w.Node("Sign");
    auto* look = sign->AddComponent<Vorn::LookAtCam>();
    w.loop.Step(); // the camera is now at (10, 0, 0)
    EXPECT_EQ(look->cam.Get(), w.gameplay->Camera());
    const Vec3 f = sign->Forward();
    // The camera is now on +x. Turning before the camera moved would have left the sign facing +z.
    EXPECT_NEAR(f.x, 1, 1e-3f);
    EXPECT_NEAR(f.z, 0, 1e-3f);
}

TEST(LookAtCam, WithoutACameraItWarnsAndStaysPut) {
    ActorsWorld w(QUARTER);
    Engine::LogCapture log;
    Engine::Node* sign = w.Node("Blind sign");
    // A turned start makes it visible if the missing camera reset the rotation.
    sign->SetLocalEulerAngles({0, 40, 0});
    sign->AddComponent<Vorn::LookAtCam>();
    w.loop.Step(2);
    EXPECT_TRUE(log.Contains("'Blind sign': no gameplay camera"));
    EXPECT_LT(Quat::Angle(sign->LocalRotation(), Quat::Euler(0, 40, 0)), 1e-3f);
}

TEST(OffsetTxt, ScrollsItsOwnMaterialWithGameTime) {
    ActorsWorld w(QUARTER);
    Engine::Node* belt = w.Node("Belt");
    auto* renderer = belt->AddComponent<Engine::MeshRenderer>();
    auto shared = Engine::Material::Create(nullptr);
    renderer->SetSharedMaterial(shared);
    auto* scroll = belt->AddComponent<Vorn::OffsetTxt>();
    w.loop.Step(3);
    ASSERT_TRUE(scroll->mat);
    EXPECT_EQ(scroll->rend.Get(), renderer);
    EXPECT_NE(scroll->mat, shared) << "the renderer's own copy";
    // The offset follows the game clock itself and not the time since the component was added:
    // half a unit per second, so 0.75 s gives 0.375.
    const float expected = static_cast<float>(Engine::Time::GameTime()) * 0.5f;
    EXPECT_FLOAT_EQ(scroll->mat->GetTextureOffset("_MainTex").y, expected);
    EXPECT_FLOAT_EQ(scroll->mat->GetTextureOffset("_MainTex").x, 0);
    // Anything else drawn with the shared material does not scroll.
    EXPECT_EQ(shared->GetTextureOffset("_MainTex"), Engine::Vec2());
}
