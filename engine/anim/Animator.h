// The Animator plays named states of an AnimationSet on its node's bones: each state is the clip
// of that name, started by Play and then advanced every frame on game time (times its speed),
// after the per-frame updates, so a state chosen during a frame shows in that frame's pose.
#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Engine {

class Animator : public Component {
public:
    static void DeclareType(TypeBuilder<Animator>& t) {
        t.Field("controller", &Animator::controller)
            .Field("defaultState", &Animator::defaultState)
            .Field("speed", &Animator::speed);
    }

    /// Starts the state named `state` from its beginning (also when it is the current one) and
    /// poses the bones at once. An unknown name is logged (once per name) and the animator stays
    /// in the state it was in; returns whether the state started.
    bool Play(const std::string& state);
    /// The state playing, or "" before the first one.
    const std::string& CurrentStateName() const { return current_; }
    bool IsInState(const std::string& state) const { return !current_.empty() && current_ == state; }
    bool HasState(const std::string& state) const;
    /// Time in the current state over the clip's length: 0 at its start, 1 after one cycle, 2.5
    /// half-way through its third cycle (0 without a state).
    float NormalizedTime() const;
    /// Playback rate of every state (1 is the clip's own pace; 0 holds the pose).
    float Speed() const { return speed; }
    void SetSpeed(float s) { speed = s; }
    const std::shared_ptr<AnimationSet>& Controller() const { return controller; }
    /// Changes the set of states; the current state ends (the bones keep their pose).
    void SetController(std::shared_ptr<AnimationSet> set);

    /// Advances the current state by dt seconds (times Speed) and poses the bones. The loop calls
    /// this after the per-frame updates with the frame's game time.
    void Advance(float dt);

protected:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    const AnimationClip* CurrentClip() const;
    void BindBones(const AnimationClip& clip);
    void Apply(const AnimationClip& clip);

    std::shared_ptr<AnimationSet> controller;
    /// Played before the first frame when no state was asked for by then ("" plays none).
    std::string defaultState;
    float speed = 1;

    std::string current_;
    float elapsed_ = 0;
    std::vector<Handle<Node>> bones_; // one per track of the current clip
    std::set<std::string> warned_;
};

/// Registers the animation component types with the layout registry.
void RegisterAnimComponents();

} // namespace Engine
