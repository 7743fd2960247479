// Reading play scripts: every step is checked before the first frame, so a typo is one clear
// line naming the step instead of half a run.
#include "app/vorn/Script.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace VornApp {

using Json = nlohmann::json;

namespace {

const char* KindName(ScriptStep::Kind k) {
    static const char* names[] = {"wait",     "waitReal",   "waitFor",    "tap",     "tapText",
                                  "tapAt",    "drag",       "hold",       "driveTo", "back",
                                  "snapshot", "screenshot", "waitForText"};
    return names[static_cast<int>(k)];
}

bool ReadSeconds(const Json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out) && out >= 0 && out <= 86400;
}

bool ReadPoint(const Json& v, Engine::Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    const double x = v[0].get<double>(), y = v[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

/// One step from its object; an empty string when it is good, else what is wrong.
std::string ReadStep(const Json& s, ScriptStep& step) {
    using K = ScriptStep::Kind;
    if (!s.is_object()) return "a step is a JSON object";
    static const std::pair<const char*, K> keys[] = {{"wait", K::Wait},
                                                     {"waitReal", K::WaitReal},
                                                     {"waitFor", K::WaitFor},
                                                     {"tap", K::Tap},
                                                     {"tapText", K::TapText},
                                                     {"tapAt", K::TapAt},
                                                     {"drag", K::Drag},
                                                     {"hold", K::Hold},
                                                     {"driveTo", K::DriveTo},
                                                     {"back", K::Back},
                                                     {"snapshot", K::Snapshot},
                                                     {"screenshot", K::Screenshot},
                                                     {"waitForText", K::WaitForText}};
    int found = 0;
    const Json* value = nullptr;
    for (const auto& [key, kind] : keys)
        if (auto it = s.find(key); it != s.end()) {
            ++found;
            step.kind = kind;
            value = &*it;
        }
    if (found != 1)
        return found == 0 ? "no known action (wait, tap, back, snapshot, ...)" : "more than one action";
    for (const auto& [key, v] : s.items()) {
        bool known = key == "timeout";
        for (const auto& k : keys)
            known = known || key == k.first;
        if (!known) return "unknown key \"" + key + "\"";
    }
    const Json& v = *value;
    auto text = [&]() -> std::string {
        if (!v.is_string() || v.get<std::string>().empty())
            return std::string(KindName(step.kind)) + " takes a non-empty string";
        step.target = v.get<std::string>();
        return {};
    };
    switch (step.kind) {
    case K::Wait:
    case K::WaitReal:
        return ReadSeconds(v, step.seconds) ? "" : "wait takes seconds (0 to 86400)";
    case K::WaitFor:
    case K::WaitForText:
    case K::DriveTo: {
        if (auto e = text(); !e.empty()) return e;
        step.seconds = SCRIPT_DEFAULT_TIMEOUT;
        if (auto t = s.find("timeout"); t != s.end() && !ReadSeconds(*t, step.seconds))
            return "timeout takes seconds";
        return {};
    }
    case K::Tap:
    case K::TapText:
    case K::Snapshot:
    case K::Screenshot:
        return text();
    case K::TapAt:
        return ReadPoint(v, step.from) ? "" : "tapAt takes [X, Y]";
    case K::Drag:
    case K::Hold: {
        const char* start = step.kind == K::Drag ? "from" : "at";
        if (!v.is_object() || !v.contains(start) || !v.contains("to") || !ReadPoint(v[start], step.from) ||
            !ReadPoint(v["to"], step.to) || !ReadSeconds(v.value("seconds", Json(0.0)), step.seconds))
            return std::string(KindName(step.kind)) + " takes {\"" + start +
                   "\": [X, Y], \"to\": [X, Y], \"seconds\": S}";
        return {};
    }
    case K::Back:
        return v == true ? "" : "back takes true";
    }
    return {};
}

} // namespace

std::string ScriptStep::Describe() const {
    std::ostringstream out;
    out << KindName(kind);
    switch (kind) {
    case Kind::Wait:
    case Kind::WaitReal:
        out << ' ' << seconds;
        break;
    case Kind::TapAt:
        out << " [" << from.x << ", " << from.y << ']';
        break;
    case Kind::Drag:
    case Kind::Hold:
        out << " [" << from.x << ", " << from.y << "] to [" << to.x << ", " << to.y << ']';
        break;
    case Kind::Back:
        break;
    default:
        out << ' ' << target;
    }
    return out.str();
}

ScriptParse ParseScript(const std::string& text) {
    ScriptParse r;
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        r.error = "not valid JSON";
        return r;
    }
    if (!doc.is_array()) {
        r.error = "a script is a JSON array of steps";
        return r;
    }
    if (doc.size() > SCRIPT_MAX_STEPS) {
        r.error = "more than " + std::to_string(SCRIPT_MAX_STEPS) + " steps";
        return r;
    }
    for (size_t i = 0; i < doc.size(); ++i) {
        ScriptStep step;
        if (std::string e = ReadStep(doc[i], step); !e.empty()) {
            r.error = "step " + std::to_string(i) + ": " + e;
            r.steps.clear();
            return r;
        }
        r.steps.push_back(std::move(step));
    }
    return r;
}

ScriptParse LoadScript(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return {{}, "no such file"};
    if (std::filesystem::file_size(file, ec) > SCRIPT_MAX_BYTES) return {{}, "larger than 1 MiB"};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) return {{}, "cannot be read"};
    return ParseScript(text.str());
}

} // namespace VornApp
