// Gradient evaluation and its layout form.
#include "engine/render/Gradient.h"

#include <algorithm>

namespace Engine {

Gradient Gradient::TwoColors(Color a, Color b) {
    Gradient g;
    g.SetKeys({{a, 0.0f}, {b, 1.0f}}, {{a.a, 0.0f}, {b.a, 1.0f}});
    return g;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    for (auto& k : colorKeys)
        k.time = Clamp01(k.time);
    for (auto& k : alphaKeys)
        k.time = Clamp01(k.time);
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    if (colorKeys.empty()) colorKeys.push_back({Color::White(), 0.0f});
    if (alphaKeys.empty()) alphaKeys.push_back({1.0f, 0.0f});
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

namespace {
template <typename K, typename V, typename Get, typename LerpFn>
V Sample(const std::vector<K>& keys, float t, Get get, LerpFn lerp) {
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return lerp(get(keys[i - 1]), get(keys[i]), f);
        }
    }
    return get(keys.back());
}
} // namespace

Color Gradient::Evaluate(float time) const {
    float t = Clamp01(time);
    Color c = Sample<GradientColorKey, Color>(
        colorKeys_, t, [](const GradientColorKey& k) { return k.color; },
        [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
    float a = Sample<GradientAlphaKey, float>(
        alphaKeys_, t, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float x, float y, float f) { return Lerp(x, y, f); });
    return {c.r, c.g, c.b, a};
}

std::string FieldCodec<Gradient>::Read(const Json& j, Gradient& v, FieldReader&) {
    std::vector<GradientColorKey> ck;
    std::vector<GradientAlphaKey> ak;
    if (j.is_array()) {
        if (j.empty()) return "expected at least one colour";
        for (size_t i = 0; i < j.size(); ++i) {
            Color c;
            std::string err = detail::ReadColor(j[i], c);
            if (!err.empty()) return "colour " + std::to_string(i) + ": " + err;
            float t = j.size() == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(j.size() - 1);
            ck.push_back({c, t});
            ak.push_back({c.a, t});
        }
    } else if (j.is_object()) {
        if (j.contains("colorKeys")) {
            if (!j["colorKeys"].is_array()) return "colorKeys must be a list";
            for (auto& k : j["colorKeys"]) {
                if (!k.is_object() || !k.contains("color") || !k.contains("time") || !k["time"].is_number())
                    return "a colour key needs \"color\" and a numeric \"time\"";
                Color c;
                std::string err = detail::ReadColor(k["color"], c);
                if (!err.empty()) return "colour key: " + err;
                ck.push_back({c, k["time"].get<float>()});
            }
        }
        if (j.contains("alphaKeys")) {
            if (!j["alphaKeys"].is_array()) return "alphaKeys must be a list";
            for (auto& k : j["alphaKeys"]) {
                if (!k.is_object() || !k.contains("alpha") || !k["alpha"].is_number() ||
                    !k.contains("time") || !k["time"].is_number())
                    return "an alpha key needs a numeric \"alpha\" and \"time\"";
                ak.push_back({k["alpha"].get<float>(), k["time"].get<float>()});
            }
        }
        for (auto& [key, value] : j.items())
            if (key != "colorKeys" && key != "alphaKeys") return "unknown gradient key '" + key + "'";
    } else {
        return "expected a list of colours or an object with colorKeys and alphaKeys";
    }
    v.SetKeys(std::move(ck), std::move(ak));
    return "";
}

Json FieldCodec<Gradient>::Write(const Gradient& v) {
    Json out = Json::object();
    out["colorKeys"] = Json::array();
    for (auto& k : v.ColorKeys())
        out["colorKeys"].push_back({{"time", k.time}, {"color", {k.color.r, k.color.g, k.color.b}}});
    out["alphaKeys"] = Json::array();
    for (auto& k : v.AlphaKeys())
        out["alphaKeys"].push_back({{"time", k.time}, {"alpha", k.alpha}});
    return out;
}

} // namespace Engine
