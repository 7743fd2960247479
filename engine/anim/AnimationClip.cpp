// Keyframe sampling and the JSON form of animation sets.
#include "engine/anim/AnimationClip.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <typeindex>

namespace Engine {

// Turns keyframe lists into values at a moment in time, keeps clips by name and builds sets of
// clips from JSON. Parse hands the raw key lists to ReadKeys, attaches accepted ones to a clip
// through Track and stores the clip through Add. The field codec at the end loads the text, passes
// it to Parse and logs the problems collected. In playback, ClipTime first maps elapsed seconds
// into the clip, and Sample then reads a track at that time. Sample needs keys in time order:
// ReadKeys checks this for parsed data, while Track takes keys as given.
Vec3 AnimationTrack::Sample(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // A number that passes both returns above lies strictly between the first and last key times,
    // so a later key exists and has one before it. Two keys may share a time to make a jump: the
    // search passes both, and the second becomes the start of the pair.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    // With keys 0 at 0 s and 150 at 0.5 s, t = 0.2 gives 0.2 / 0.5 = 0.4 and so 60.
    return span > 0 ? Vec3::Lerp(a.value, b.value, (t - a.time) / span) : b.value;
}

AnimationClip& AnimationClip::Track(std::string path, AnimatedProperty property, std::vector<Keyframe> keys) {
    tracks.push_back({std::move(path), property, std::move(keys)});
    return *this;
}

float AnimationClip::ClipTime(float elapsed) const {
    // A length of zero would make fmod return NaN, and a negative one would hand clamp reversed
    // bounds.
    if (length <= 0) return 0;
    if (!loop) return std::clamp(elapsed, 0.0f, length);
    // fmod keeps the sign of elapsed, which is negative when playing backwards: with length 2,
    // -0.5 stays -0.5 and is then shifted to 1.5. An elapsed time of exactly 2 wraps to 0.
    float t = std::fmod(elapsed, length);
    return t < 0 ? t + length : t;
}

// Replacing assigns in place, so the clip keeps its position in the list. Appending can move the
// whole vector, so a pointer from Find must not be kept across an Add.
void AnimationSet::Add(AnimationClip clip) {
    for (auto& c : clips_)
        if (c.name == clip.name) {
            c = std::move(clip);
            return;
        }
    clips_.push_back(std::move(clip));
}

const AnimationClip* AnimationSet::Find(const std::string& name) const {
    for (const auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

namespace {

/// Keys of one property: a list of [time, x, y, z] in increasing time order.
std::string ReadKeys(const Json& list, std::vector<Keyframe>& keys) {
    // The result is the error text, empty on success. After an error, keys may still hold the
    // entries before the bad one, so the caller uses them only on success.
    if (!list.is_array() || list.empty()) return "expected a non-empty list of [time, x, y, z] keys";
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& k = list[i];
        // The shape and type checks come first so that the indexing and float conversions below
        // cannot fail.
        if (!k.is_array() || k.size() != 4 ||
            !std::all_of(k.begin(), k.end(), [](const Json& n) { return n.is_number(); }))
            return Str("key ", i, " is not [time, x, y, z]");
        Keyframe key{k[0].get<float>(), {k[1].get<float>(), k[2].get<float>(), k[3].get<float>()}};
        // A JSON number too large for a float, such as 1e300, can turn infinite in the conversion.
        if (!std::isfinite(key.time) || !std::isfinite(key.value.x) || !std::isfinite(key.value.y) ||
            !std::isfinite(key.value.z))
            return Str("key ", i, " is not a finite number");
        // Equal times are accepted; only a step backwards is refused, since it would break the
        // binary search in Sample.
        if (!keys.empty() && key.time < keys.back().time) return Str("key ", i, " goes back in time");
        keys.push_back(key);
    }
    return "";
}

} // namespace

std::shared_ptr<AnimationSet> AnimationSet::Parse(const std::string& path, const std::string& text,
                                                  std::vector<std::string>& errors) {
    // The false argument turns parse exceptions off; malformed text comes back as a discarded
    // value instead.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("clips") || !root["clips"].is_array()) {
        errors.push_back("not an animation set (expected an object with a \"clips\" list)");
        return nullptr;
    }
    auto set = std::make_shared<AnimationSet>();
    set->path_ = path;
    static const std::pair<const char*, AnimatedProperty> properties[] = {
        {"position", AnimatedProperty::Position},
        {"rotation", AnimatedProperty::Rotation},
        {"scale", AnimatedProperty::Scale}};
    for (const Json& cj : root["clips"]) {
        if (!cj.is_object() || !cj.contains("name") || !cj["name"].is_string() ||
            cj["name"].get<std::string>().empty()) {
            errors.push_back("a clip needs a \"name\"");
            continue;
        }
        AnimationClip clip;
        clip.name = cj["name"].get<std::string>();
        const std::string where = "clip '" + clip.name + "'";
        if (cj.contains("length")) {
            // A refused length leaves the member's default of 1 in place, so a parsed clip always
            // has a positive length.
            if (cj["length"].is_number() && cj["length"].get<float>() > 0)
                clip.length = cj["length"].get<float>();
            else
                errors.push_back(where + ": \"length\" must be a positive number; 1 used");
        }
        if (cj.contains("loop")) {
            if (cj["loop"].is_boolean())
                clip.loop = cj["loop"].get<bool>();
            else
                errors.push_back(where + ": \"loop\" must be true or false");
        }
        if (cj.contains("tracks") && !cj["tracks"].is_array())
            errors.push_back(where + ": \"tracks\" must be a list");
        else if (cj.contains("tracks"))
            for (const Json& tj : cj["tracks"]) {
                if (!tj.is_object() || !tj.contains("path") || !tj["path"].is_string()) {
                    errors.push_back(where + ": a track needs a \"path\"");
                    continue;
                }
                const std::string bone = tj["path"].get<std::string>();
                // Each property found becomes its own track with the same path, in table order: an
                // entry with "rotation" and "position" adds the position track first. A bad key
                // list drops that property alone.
                for (const auto& [key, property] : properties) {
                    if (!tj.contains(key)) continue;
                    std::vector<Keyframe> keys;
                    std::string err = ReadKeys(tj[key], keys);
                    if (err.empty())
                        clip.Track(bone, property, std::move(keys));
                    else
                        errors.push_back(Str(where, ", bone '", bone, "', ", key, ": ", err));
                }
            }
        // A later clip with the same name replaces the earlier one without an error.
        set->Add(std::move(clip));
    }
    return set;
}

std::string FieldCodec<std::shared_ptr<AnimationSet>>::Read(const Json& j, std::shared_ptr<AnimationSet>& v,
                                                            FieldReader& r) {
    if (j.is_null()) {
        v.reset();
        return "";
    }
    if (!j.is_string()) return "expected an asset path";
    const std::string path = j.get<std::string>();
    // The cast back from an untyped pointer is valid because the same type was requested from the
    // reader.
    auto text = std::static_pointer_cast<TextAsset>(r.LoadAsset(path, std::type_index(typeid(TextAsset))));
    if (!text) return "animation set '" + path + "' could not be loaded";
    std::vector<std::string> errors;
    auto set = AnimationSet::Parse(path, text->text, errors);
    // Logged before the null check, so the reason for a rejected set reaches the log too.
    for (const auto& e : errors)
        Log::Error(Str("Animation set '", path, "': ", e));
    if (!set) return "animation set '" + path + "' could not be read";
    // Assigned only on success; the error returns above leave the field's previous value alone.
    v = std::move(set);
    return "";
}

} // namespace Engine
