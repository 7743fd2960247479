// Reading the physics settings file.
#include "engine/physics/PhysicsSettings.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace Engine {

namespace {
constexpr const char* SETTINGS_PATH = "Settings/Physics";

// Guards both the array index and the bit shift in the two layer methods. Layer 32 or -1 would
// read outside collisionMasks, and shifting a 32-bit value by 32 is undefined.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < LAYER_COUNT;
}
} // namespace

// Reads row a only, so the answer is the same for (b, a) just as long as the matrix stays
// symmetric. A layer number out of range collides with nothing.
bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (collisionMasks[static_cast<size_t>(a)] >> b) & 1u;
}

// Writes both rows to keep the matrix symmetric: (11, 13, false) clears bit 13 in row 11 and bit
// 11 in row 13. When a equals b, both references name the same row and the same bit is written
// twice.
void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error(Str("Physics: layers are numbered 0..31, not ", a, " and ", b));
        return;
    }
    auto& ma = collisionMasks[static_cast<size_t>(a)];
    auto& mb = collisionMasks[static_cast<size_t>(b)];
    if (collide) {
        ma |= 1u << b;
        mb |= 1u << a;
    } else {
        ma &= ~(1u << b);
        mb &= ~(1u << a);
    }
}

PhysicsSettings PhysicsSettings::Parse(const std::string& text, const std::string& source) {
    PhysicsSettings s;
    // With exceptions turned off, malformed text gives a discarded value, which the next test
    // turns into a logged fallback to the defaults.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(Str("Physics settings '", source, "' are not a JSON object; using the defaults"));
        return s;
    }
    auto bad = [&](const char* key, const char* what) {
        Log::Error(Str("Physics settings '", source, "': \"", key, "\" ", what, "; keeping the default"));
    };

    if (auto it = j.find("gravity"); it != j.end()) {
        // The type tests come first because get on a JSON value of the wrong type throws.
        if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() &&
            (*it)[2].is_number())
            s.gravity = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
        else
            bad("gravity", "must be three numbers");
    }
    if (auto it = j.find("solverIterations"); it != j.end()) {
        if (it->is_number_integer() && it->get<int>() >= 1 && it->get<int>() <= 100)
            s.solverIterations = it->get<int>();
        else
            bad("solverIterations", "must be an integer from 1 to 100");
    }
    // The pairs hold pointers into s, so one loop body checks and fills either threshold. Zero is
    // accepted here, unlike for sleepTime.
    for (auto [key, field] : {std::pair{"sleepLinearThreshold", &s.sleepLinearThreshold},
                              std::pair{"sleepAngularThreshold", &s.sleepAngularThreshold}}) {
        if (auto it = j.find(key); it != j.end()) {
            if (it->is_number() && it->get<float>() >= 0)
                *field = it->get<float>();
            else
                bad(key, "must be a number of at least 0");
        }
    }
    if (auto it = j.find("sleepTime"); it != j.end()) {
        // Zero would mean "never" to Bullet: a body that cannot sleep is asked for otherwise.
        if (it->is_number() && it->get<float>() > 0 && it->get<float>() <= 60)
            s.sleepTime = it->get<float>();
        else
            bad("sleepTime", "must be a number of seconds above 0 and at most 60");
    }
    if (auto it = j.find("ignoredLayerPairs"); it != j.end()) {
        if (!it->is_array()) {
            bad("ignoredLayerPairs", "must be a list of [layer, layer] pairs");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                const auto& pair = (*it)[i];
                bool ok = pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() &&
                          pair[1].is_number_integer() && ValidLayer(pair[0].get<int>()) &&
                          ValidLayer(pair[1].get<int>());
                if (!ok) {
                    Log::Error(Str("Physics settings '", source, "': ignoredLayerPairs item ", i,
                                   " is not a pair of layer numbers 0..31; skipped"));
                    continue;
                }
                // The masks start with every bit set and are only cleared here, so a repeated or
                // reversed pair changes nothing more. A bad item is skipped without dropping the
                // pairs around it.
                s.SetLayersCollide(pair[0].get<int>(), pair[1].get<int>(), false);
            }
        }
    }
    return s;
}

PhysicsSettings PhysicsSettings::Load(const AssetStore& assets) {
    auto text = assets.ReadText(SETTINGS_PATH, {".json"}, true);
    if (!text) {
        // The file is optional, so its absence is logged as information, not as an error.
        Log::Info(
            Str("Physics: no '", SETTINGS_PATH, "' settings file; every layer collides with every layer"));
        return PhysicsSettings{};
    }
    return Parse(*text, SETTINGS_PATH);
}

} // namespace Engine
