// Stickmen: following the agent only during play, running and standing animations with one draw
// per change, facing the way they run, and dying.
#include "game/gameplay/Stickman.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "tests/game/gameplay/actors/ActorsWorld.h"

#include <gtest/gtest.h>

#include <set>

using namespace actors_test;
using Engine::Vec3;

namespace {

/// Every state a stickman is put into, each one a one-second loop that moves nothing.
std::shared_ptr<Engine::AnimationSet> StickmanStates() {
    auto set = std::make_shared<Engine::AnimationSet>();
    for (const char* s : {"Idle", "Running"})
        for (int i = 1; i <= Vorn::STICKMAN_VARIANTS; ++i) {
            // Just the name is filled in; length and looping stay at the clip's defaults. The
            // names have to match those the stickman plays, "Idle-1" to "Running-4".
            Engine::AnimationClip clip;
            clip.name = Engine::Str(s, "-", i);
            set->Add(clip);
        }
    return set;
}

struct TestStickman {
    Vorn::Stickman* stickman;
    Engine::Rigidbody* body;
    Engine::Node* model;
    Engine::Animator* animator;
    // The stickman has no agent after dying or without a template, so this gives null and the
    // tests can check for it.
    Engine::Node* Agent() const { return stickman->Agent() ? stickman->Agent()->GetNode() : nullptr; }
};

/// A stickman at `at` with a weightless, frictionless body, running at 3 after an agent that
/// stands wherever the test puts it.
TestStickman MakeStickman(ActorsWorld& w, Vec3 at, const char* name = "Stickman", bool withAgent = true) {
    // Inactive while it is put together: on activation the stickman reads its fields and makes its
    // agent, so links set later would come too late.
    Engine::Node* node = w.loop.World().CreateInactiveNode(name, w.LevelNode());
    node->SetPosition(at);
    node->AddComponent<Engine::SphereCollider>()->SetRadius(0.2f);
    auto* body = node->AddComponent<Engine::Rigidbody>();
    // Without gravity, velocities that the tests set or expect are not changed by falling.
    body->SetUseGravity(false);
    Engine::Node* model = w.loop.World().CreateNode("Model", node);
    auto* animator = model->AddComponent<Engine::Animator>();
    animator->SetController(StickmanStates());
    auto* s = node->AddComponent<Vorn::Stickman>();
    s->body = body;
    s->animator = animator;
    s->model = model;
    s->speed = 3;
    // Without the template no agent is made, which the last test relies on. The walker has no
    // wander behaviour, so it does not set off by itself.
    if (withAgent)
        s->agentTemplate = ActorsWorld::LayoutOf(R"({ "nodes": [ { "name": "Walker", "components": [
            { "type": "NavMeshAgent", "avoidance": false } ] } ] })");
    node->SetActive(true);
    return {s, body, model, animator};
}

void ExpectNear(Vec3 a, Vec3 b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

} // namespace

TEST(Stickman, AgentCopyStandsUnderTheControllerWhereTheStickmanIs) {
    ActorsWorld w;
    TestStickman t = MakeStickman(w, {2, 0.5f, -3}, "Runner");
    // No frame has run yet: the agent exists as soon as the stickman is active.
    ASSERT_TRUE(t.Agent());
    EXPECT_EQ(t.Agent()->Parent(), w.gameplay->GetNode());
    EXPECT_EQ(t.Agent()->Name(), "Runner agent");
    ExpectNear(t.Agent()->Position(), {2, 0.5f, -3}, 1e-4f, "agent position");
    w.loop.Step();
    EXPECT_EQ(t.stickman->State(), Vorn::StickmanState::Idle) << "idle before the first frame";
    // rfind from position 0 tests for a prefix. The variant is drawn at random, so the number
    // after the dash is left open.
    EXPECT_EQ(t.animator->CurrentStateName().rfind("Idle-", 0), 0u) << t.animator->CurrentStateName();
}

TEST(Stickman, RunsAfterAFarAgentOnlyDuringPlay) {
    ActorsWorld w;
    TestStickman t = MakeStickman(w, {0, 0.5f, 0});
    w.loop.Step();
    t.Agent()->SetPosition({5, 0.5f, 0});
    // The agent is already far enough away to be followed, so standing still here is due to play
    // not having begun.
    w.loop.Step(3);
    ExpectNear(t.body->Velocity(), {}, 1e-4f, "no following before play");

    w.StartPlay();
    w.loop.Step();
    // The way to the agent is (5, 0, 0), of unit direction (1, 0, 0), and times the speed 3 that
    // gives (3, 0, 0).
    ExpectNear(t.body->Velocity(), {3, 0, 0}, 1e-3f, "speed along the unit direction to the agent");
    ExpectNear(t.stickman->v, {3, 0, 0}, 1e-3f, "v keeps the velocity given");
    EXPECT_EQ(t.stickman->State(), Vorn::StickmanState::Running);
    // A yaw of 0 looks along +z, so running along +x is a quarter turn.
    EXPECT_NEAR(t.model->LocalEulerAngles().y, 90, 0.1f) << "faces +x";
    EXPECT_NEAR(t.model->LocalEulerAngles().x, 0, 1e-3f);
    EXPECT_NEAR(t.model->LocalEulerAngles().z, 0, 1e-3f);
}

TEST(Stickman, CloseToItsAgentKeepsItsVelocityAndRunsWhileItMoves) {
    ActorsWorld w;
    TestStickman t = MakeStickman(w, {0, 0.5f, 0});
    w.StartPlay();
    w.loop.Step();
    t.Agent()->SetPosition({0.8f, 0.5f, 0});
    // At right angles to the direction of the agent, so the facing tells the two apart: 0 for the
    // way it moves, 90 for the agent.
    t.body->SetVelocity({0, 0, 2});
    w.loop.Step();
    ExpectNear(t.body->Velocity(), {0, 0, 2}, 1e-3f, "0.8 away: no new velocity");
    EXPECT_EQ(t.stickman->State(), Vorn::StickmanState::Running) << "still moving at 2";
    EXPECT_NEAR(t.model->LocalEulerAngles().y, 0, 0.1f) << "faces the way it moves, not the agent";

    t.body->SetVelocity({0, 0, 0.5f});
    // Given a spin on purpose, to see that going idle takes it away.
    t.body->SetAngularVelocity({0, 3, 0});
    w.loop.Step();
    EXPECT_EQ(t.stickman->State(), Vorn::StickmanState::Idle) << "slower than 1";
    ExpectNear(t.body->AngularVelocity(), {}, 1e-4f, "stopped turning when idle");
}

TEST(Stickman, VariantIsDrawnOncePerChangeOfState) {
    ActorsWorld w;
    TestStickman t = MakeStickman(w, {0, 0.5f, 0});
    w.StartPlay();
    w.loop.Step();
    t.Agent()->SetPosition({0, 0.5f, 0.5f});
    t.body->SetVelocity({0, 0, 2});
    w.loop.Step();
    ASSERT_EQ(t.stickman->State(), Vorn::StickmanState::Running);
    const std::string first = t.animator->CurrentStateName();
    float last = t.animator->NormalizedTime();
    for (int i = 0; i < 20; ++i) {
        // Put back 0.5 ahead in each pass, so the stickman stays close to its agent and the
        // velocity set below is not replaced.
        t.Agent()->SetPosition(t.stickman->GetNode()->Position() + Vec3{0, 0, 0.5f});
        t.body->SetVelocity({0, 0, 2});
        w.loop.Step();
        ASSERT_EQ(t.animator->CurrentStateName(), first);
        // Twenty frames are a third of a second, less than the one-second clip, so the time can
        // drop only if the animation is started again.
        ASSERT_GT(t.animator->NormalizedTime(), last) << "running on, never restarted";
        last = t.animator->NormalizedTime();
    }

    // Each change draws anew, from all four variants.
    std::set<std::string> seen;
    // Even passes stop the body and odd ones set it moving, so each of the 60 frames changes the
    // state and each state gets 30 draws. If the draws are even, a given variant is missing after
    // 30 of them with a chance of about 0.0002.
    for (int i = 0; i < 60; ++i) {
        t.body->SetVelocity(i % 2 == 0 ? Vec3{} : Vec3{0, 0, 2});
        // At no distance from its agent the stickman gets no velocity of its own, so the one set
        // above decides the state.
        t.Agent()->SetPosition(t.stickman->GetNode()->Position());
        w.loop.Step();
        seen.insert(t.animator->CurrentStateName());
    }
    const std::set<std::string> all = {"Idle-1",    "Idle-2",    "Idle-3",    "Idle-4",
                                       "Running-1", "Running-2", "Running-3", "Running-4"};
    // Equal sets also rule out any state name beyond these eight.
    EXPECT_EQ(seen, all);
}

TEST(Stickman, DieLosesTheAgentForGoodAndTumbles) {
    ActorsWorld w;
    TestStickman t = MakeStickman(w, {0, 0.5f, 0});
    w.StartPlay();
    w.loop.Step();
    Engine::Node* agent = t.Agent();
    // The handle turns empty when the node is destroyed. The plain pointer would dangle, so it is
    // not used after Die.
    Engine::Handle<Engine::Node> agentHandle(agent);
    agent->SetPosition({5, 0.5f, 0});
    t.stickman->Die();
    // A second call finds no agent left and has to do no harm.
    t.stickman->Die();
    // The stickman lets go of its agent at once; the object itself is gone after the next frame.
    EXPECT_FALSE(t.stickman->Agent());
    // Starting from rest, any velocity after the step would have to come from following.
    t.body->SetVelocity({});
    w.loop.Step();
    EXPECT_FALSE(agentHandle) << "the agent's object is destroyed";
    ExpectNear(t.body->Velocity(), {}, 1e-4f, "no more following");

    // With the frame before, 101 frames are about 1.68 s.
    w.loop.Step(100); // past the 1.5 s turn
    const Engine::Quat settled = t.stickman->GetNode()->Rotation();
    EXPECT_GT(Engine::Quat::Angle(settled, Engine::Quat::Identity()), 1.0f) << "it turned";
    w.loop.Step(5);
    EXPECT_LT(Engine::Quat::Angle(t.stickman->GetNode()->Rotation(), settled), 1e-3f)
        << "and the turn is over";
}

TEST(Stickman, DestroyedStickmanTakesItsAgentAlong) {
    ActorsWorld w;
    TestStickman t = MakeStickman(w, {0, 0.5f, 0});
    Engine::Handle<Engine::Node> agent(t.Agent());
    w.loop.Step();
    w.loop.World().Destroy(t.stickman->GetNode());
    // The agent stands under the controller and does not go with the stickman's children, so the
    // stickman has to destroy it itself. Two frames leave time for that.
    w.loop.Step(2);
    EXPECT_FALSE(agent);
}

TEST(Stickman, WithoutAnAgentTemplateItWarnsAndStandsStill) {
    ActorsWorld w;
    Engine::LogCapture log;
    // The capture above must already be running, since the warning comes while the stickman is
    // activated in here.
    TestStickman t = MakeStickman(w, {0, 0.5f, 0}, "Loner", false);
    EXPECT_TRUE(log.Contains("'Loner' has no agentTemplate"));
    // Play is on, so the missing agent is the one reason for standing still.
    w.StartPlay();
    w.loop.Step(3);
    EXPECT_FALSE(t.stickman->Agent());
    ExpectNear(t.body->Velocity(), {}, 1e-4f, "nothing to follow");
    t.stickman->Die(); // nothing to lose: still fine
    w.loop.Step();
}
