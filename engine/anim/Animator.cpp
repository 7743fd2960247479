// Playing animation states on a figure's bones.
#include "engine/anim/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace Engine {

// Drives a node's bones from the clips of an AnimationSet. Play records the state name, resets the
// clock, resolves track paths to nodes in BindBones and poses them through Apply; each late update
// then moves the clock and poses again. The clip is looked up by name when needed instead of being
// stored, while bones_ runs parallel to its tracks by index. SetController clears state, clock and
// bones together, since they belong to the old set.
bool Animator::HasState(const std::string& state) const {
    return controller && controller->Find(state) != nullptr;
}

bool Animator::Play(const std::string& state) {
    const AnimationClip* clip = controller ? controller->Find(state) : nullptr;
    if (!clip) {
        // insert reports true only for a new entry, which limits the warning to once per name. The
        // "state\n" and "bone\n" prefixes keep the two kinds of warning apart in one set.
        if (warned_.insert("state\n" + state).second) {
            const std::string owner = GetNode() ? GetNode()->Name() : std::string();
            Log::Warning(controller ? Str("Animator on '", owner, "': no state '", state, "' in '",
                                          controller->Path(), "'; it stays in '", current_, "'")
                                    : Str("Animator on '", owner, "': no state '", state,
                                          "' (it has no animation set); it stays in '", current_, "'"));
        }
        return false;
    }
    current_ = state;
    elapsed_ = 0;
    // Binding comes before posing, because Apply skips tracks that have no entry in bones_.
    BindBones(*clip);
    Apply(*clip);
    return true;
}

float Animator::NormalizedTime() const {
    const AnimationClip* clip = CurrentClip();
    if (!clip || clip->length <= 0) return 0;
    // elapsed_ is not wrapped for looping clips, so whole cycles count: 5 seconds into a 2 second
    // clip gives 2.5.
    return elapsed_ / clip->length;
}

void Animator::SetController(std::shared_ptr<AnimationSet> set) {
    controller = std::move(set);
    current_.clear();
    elapsed_ = 0;
    bones_.clear();
}

void Animator::Advance(float dt) {
    const AnimationClip* clip = CurrentClip();
    if (!clip) return;
    // A negative speed runs the state backwards; a non-looping one then stops at 0.
    elapsed_ += dt * speed;
    // A non-looping state rests on its last pose.
    if (!clip->loop) elapsed_ = std::clamp(elapsed_, 0.0f, clip->length);
    // Catches a clip replaced in the set, under the same name, by one with a different number of
    // tracks.
    if (bones_.size() != clip->tracks.size()) BindBones(*clip);
    Apply(*clip);
}

void Animator::OnStart() {
    // A state already started through Play takes precedence over the default.
    if (current_.empty() && !defaultState.empty()) Play(defaultState);
}

void Animator::OnLateUpdate() {
    Advance(Time::DeltaTime());
}

const AnimationClip* Animator::CurrentClip() const {
    return current_.empty() || !controller ? nullptr : controller->Find(current_);
}

void Animator::BindBones(const AnimationClip& clip) {
    bones_.clear();
    bones_.reserve(clip.tracks.size());
    Node* root = GetNode();
    for (const auto& track : clip.tracks) {
        Node* bone = track.path.empty() ? root : root->Find(track.path);
        if (!bone && warned_.insert("bone\n" + track.path).second)
            Log::Warning(Str("Animator on '", root->Name(), "': state '", clip.name, "' moves a bone '",
                             track.path, "' that the figure does not have"));
        // A missing bone still gets an entry, or the later tracks would move the wrong bones.
        bones_.emplace_back(bone);
    }
}

void Animator::Apply(const AnimationClip& clip) {
    const float t = clip.ClipTime(elapsed_);
    for (size_t i = 0; i < clip.tracks.size() && i < bones_.size(); ++i) {
        Node* bone = bones_[i].Get();
        if (!bone) continue;
        const AnimationTrack& track = clip.tracks[i];
        const Vec3 value = track.Sample(t);
        switch (track.property) {
        case AnimatedProperty::Position:
            bone->SetLocalPosition(value);
            break;
        case AnimatedProperty::Rotation:
            bone->SetLocalEulerAngles(value);
            break;
        case AnimatedProperty::Scale:
            bone->SetLocalScale(value);
            break;
        }
    }
}

void RegisterAnimComponents() {
    TypeRegistry::Instance().Register<Animator>();
}

} // namespace Engine
