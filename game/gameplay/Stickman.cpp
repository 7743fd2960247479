// Stickmen: following the agent, choosing the animation, tumbling when sucked.
#include "game/gameplay/Stickman.h"

#include "engine/anim/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RunSeed.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/Gameplay.h"

#include <bit>
#include <functional>

namespace Vorn {

const char* StickmanStateName(StickmanState state) {
    switch (state) {
    case StickmanState::None:
        return "None";
    case StickmanState::Idle:
        return "Idle";
    case StickmanState::Walk:
        return "Walk";
    case StickmanState::Running:
        return "Running";
    }
    return "None";
}

void Stickman::DeclareType(Engine::TypeBuilder<Stickman>& t) {
    DeclareFragmentFields(t);
    t.Field("animator", &Stickman::animator)
        .Field("agentTemplate", &Stickman::agentTemplate)
        .Field("speed", &Stickman::speed)
        .Field("model", &Stickman::model);
}

Engine::NavMeshAgent* Stickman::Agent() const {
    return navMeshAgent.Get();
}

void Stickman::OnCreate() {
    Engine::Node* node = GetNode();
    // The run's seed salted with where the stickman stands, so that runs repeat and neighbours differ.
    const Engine::Vec3 at = node->Position();
    // The coordinates are mixed in by their bit patterns, so even a tiny difference in position
    // changes the salt. Unsigned arithmetic simply wraps around.
    uint64_t salt = Engine::RunSeed::HashText(node->Name());
    for (float c : {at.x, at.y, at.z})
        salt = salt * 31 + std::bit_cast<uint32_t>(c);
    rng_.seed(Engine::RunSeed::Derive("Stickman", salt));

    if (!agentTemplate) {
        Engine::Log::Warning(
            Engine::Str("Stickman '", node->Name(), "' has no agentTemplate: it stays where it is"));
        return;
    }
    // The agents live under the gameplay controller; without one (a level viewed by a tool), beside
    // the stickman, so that they go with the level.
    Gameplay* gameplay = Gameplay::Instance();
    Engine::Node* parent = gameplay ? gameplay->GetNode() : node->Parent();
    Engine::Node* copy = Engine::LayoutBuilder(*node->GetWorld(), Engine::AssetStore::Current())
                             .Instantiate(*agentTemplate, parent);
    Engine::NavMeshAgent* agent = copy ? copy->GetComponentInChildren<Engine::NavMeshAgent>() : nullptr;
    if (!agent) {
        Engine::Log::Warning(Engine::Str("Stickman '", node->Name(), "': agent template '",
                                         agentTemplate->Path(),
                                         "' gave no NavMeshAgent: it stays where it is"));
        // A copy without an agent is of no use, so it is removed instead of staying in the level.
        if (copy) node->GetWorld()->Destroy(copy);
        return;
    }
    copy->SetName(node->Name() + " agent");
    copy->SetPosition(at);
    navMeshAgent = agent;
}

// The state is still None at this point, so this counts as a change and starts the first
// animation.
void Stickman::OnStart() {
    SetState(StickmanState::Idle);
}

void Stickman::OnUpdate() {
    if (dead_) return;
    Gameplay* gameplay = Gameplay::Instance();
    if (!gameplay || !gameplay->Playing()) return;
    Engine::NavMeshAgent* agent = navMeshAgent.Get();
    Engine::Rigidbody* rb = Body();
    if (!agent || !rb) return;
    Follow(*rb, *agent->GetNode());
}

// Beyond 1 unit the body is driven straight at the agent, keeping its own vertical speed so that
// falling goes on. With the agent 3 along x and 4 along z, speed 50 gives x 30 and z 40. Within 1
// unit no velocity is set and the body coasts.
void Stickman::Follow(Engine::Rigidbody& rb, const Engine::Node& agentNode) {
    const Engine::Vec3 toAgent = agentNode.Position() - GetNode()->Position();
    if (toAgent.Length() > 1) {
        v = toAgent.Normalized() * speed;
        v.y = rb.Velocity().y;
        rb.SetVelocity(v);
    }
    // Read back from the body because it may be coasting: the figure keeps running until it has
    // really slowed below 1, then any leftover spin is cleared.
    const Engine::Vec3 velocity = rb.Velocity();
    if (velocity.Length() >= 1) {
        SetState(StickmanState::Running);
        FaceAlong(velocity);
    } else {
        rb.SetAngularVelocity({});
        SetState(StickmanState::Idle);
    }
}

void Stickman::FaceAlong(Engine::Vec3 velocity) {
    Engine::Node* m = model.Get();
    // Straight up or down there is no way to face.
    if (!m || velocity.x * velocity.x + velocity.z * velocity.z < 1e-8f) return;
    // LookAt also pitches the model when the body rises or falls, so only the turn about the
    // vertical axis is kept.
    m->LookAt(m->Position() + velocity);
    m->SetLocalEulerAngles({0, m->LocalEulerAngles().y, 0});
}

void Stickman::SetState(StickmanState s) {
    // Follow calls this on every update, so without this test the animation would restart each
    // time.
    if (s == state) return;
    state = s;
    Engine::Animator* a = animator.Get();
    if (!a) return;
    // Both bounds are included, so Running plays one of "Running-1" to "Running-4".
    std::uniform_int_distribution<int> variant(1, STICKMAN_VARIANTS);
    a->Play(Engine::Str(StickmanStateName(s), "-", variant(rng_)));
}

// Repeated calls do nothing, so the agent is destroyed and the tumble started only once. The flag
// also ends the updates that would steer the body.
void Stickman::Die() {
    if (dead_) return;
    dead_ = true;
    if (Engine::NavMeshAgent* agent = navMeshAgent.Get()) GetNode()->GetWorld()->Destroy(agent->GetNode());
    navMeshAgent.Reset();
    std::uniform_real_distribution<float> coordinate(-1, 1);
    Engine::Vec3 p;
    // Draws again until the point lies inside the unit ball, so no direction is favoured as a
    // cube's corners would be. (0.6, 0.6, 0.6) is rejected at 1.08; (0.5, -0.5, 0.5) passes at
    // 0.75 and turns the figure by 180, -180 and 180 degrees.
    do
        p = {coordinate(rng_), coordinate(rng_), coordinate(rng_)};
    while (p.SqrLength() >= 1);
    Engine::Tweens::Rotate(GetNode(), p * 360, 1.5f);
}

// After Die the handle is empty and nothing happens here. The IsDestroying test avoids a second
// Destroy when the agent's node is already going.
void Stickman::OnDestroy() {
    // An agent left behind would wander on under the controller for the rest of the level.
    if (Engine::NavMeshAgent* agent = navMeshAgent.Get())
        if (!agent->GetNode()->IsDestroying()) GetNode()->GetWorld()->Destroy(agent->GetNode());
}

} // namespace Vorn
