// Keyframed animation of a figure's bones. A clip moves bones (descendant nodes named by a
// slash-separated path from the animated node, "" being that node itself) through keyframes of
// local position, rotation (Euler degrees) and scale, interpolated linearly. An AnimationSet is a
// set of clips by name: the states an Animator can play. Sets are made in code (Add) or read from
// JSON assets:
//
// { "clips": [ { "name": "Wave", "length": 1.0, "loop": true,
//                "tracks": [ { "path": "Torso/ArmR",
//                              "rotation": [[0, 0, 0, 0], [0.5, 0, 0, 150], [1, 0, 0, 0]],
//                              "position": [[0, 0, 0.3, 0]] } ] } ] }
//
// Each key is [time, x, y, z], times in seconds from the clip's start, in increasing order.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

enum class AnimatedProperty { Position, Rotation, Scale };

struct Keyframe {
    float time = 0;
    Vec3 value;
};

/// One property of one bone over time.
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Rotation;
    std::vector<Keyframe> keys;

    /// The value at time t: held before the first key and after the last, linear in between.
    Vec3 Sample(float t) const;
};

class AnimationClip {
public:
    std::string name;
    /// Seconds; a looping clip repeats after this long, another holds its last pose.
    float length = 1;
    bool loop = true;
    std::vector<AnimationTrack> tracks;

    /// Adds a track; keys must be in time order.
    AnimationClip& Track(std::string path, AnimatedProperty property, std::vector<Keyframe> keys);
    /// Time inside the clip for `elapsed` seconds of play (wrapped when looping, else clamped).
    float ClipTime(float elapsed) const;
};

class AnimationSet {
public:
    /// Adds a clip, or replaces the clip of the same name.
    void Add(AnimationClip clip);
    /// The clip named `name`, or null.
    const AnimationClip* Find(const std::string& name) const;
    const std::vector<AnimationClip>& Clips() const { return clips_; }
    /// Origin shown in log lines ("Animations/Stickman", or "" when made in code).
    const std::string& Path() const { return path_; }

    /// Reads a set from JSON text. Problems with single clips or tracks are listed in `errors`
    /// and those parts left out; null (with `errors` set) when the text is not a set at all.
    static std::shared_ptr<AnimationSet> Parse(const std::string& path, const std::string& text,
                                               std::vector<std::string>& errors);

private:
    std::string path_;
    std::vector<AnimationClip> clips_;
};

/// Animation sets in layouts: the asset path of a JSON file ("Animations/Stickman"). Its
/// problems are logged as errors naming the file; a file that is no set at all fails the field.
template <> struct FieldCodec<std::shared_ptr<AnimationSet>> {
    static const char* TypeName() { return "animation set"; }
    static std::string Read(const Json& j, std::shared_ptr<AnimationSet>& v, FieldReader& r);
    static Json Write(const std::shared_ptr<AnimationSet>& v) { return v ? Json(v->Path()) : Json(nullptr); }
};

} // namespace Engine
