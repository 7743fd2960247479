// A stickman: a running figure that follows its own navigation agent about the level and counts
// towards the level's progress when the tornado sucks it up.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Layout.h"
#include "game/voxel/Fragment.h"

#include <memory>
#include <random>

namespace Engine {
class Animator;
class NavMeshAgent;
class Node;
} // namespace Engine

namespace Vorn {

enum class StickmanState { None = 0, Idle = 1, Walk = 2, Running = 3 };

/// The enumerator's name ("Idle", "Running"...), as the animator's states are named.
const char* StickmanStateName(StickmanState state);

/// Number of animation variants of each state the stickman is put into ("Idle-1".."Idle-4").
constexpr int STICKMAN_VARIANTS = 4;

class Stickman : public Fragment {
public:
    static void DeclareType(Engine::TypeBuilder<Stickman>& t);
    /// Stops following its agent for good and tumbles while it flies into the tornado.
    void Die();
    StickmanState State() const { return state; }
    /// The stickman's own copy of the agent template, or none (before creation, after Die).
    Engine::NavMeshAgent* Agent() const;

    /// Plays the stickman's animation states.
    Engine::Handle<Engine::Animator> animator;
    /// The layout of the agent the stickman runs after (a NavMeshAgent and what moves it).
    std::shared_ptr<Engine::Layout> agentTemplate;
    /// Running speed in units per second.
    float speed = 50;
    /// The visual model, turned (about the vertical axis only) to face the running direction.
    Engine::Handle<Engine::Node> model;
    Engine::Handle<Engine::NavMeshAgent> navMeshAgent;
    StickmanState state = StickmanState::None;
    /// The velocity last given to the body.
    Engine::Vec3 v;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    /// Plays "<state>-<1..4>" once per change of state.
    void SetState(StickmanState s);
    void Follow(Engine::Rigidbody& rb, const Engine::Node& agentNode);
    void FaceAlong(Engine::Vec3 velocity);

    std::mt19937 rng_;
    bool dead_ = false;
};

} // namespace Vorn
