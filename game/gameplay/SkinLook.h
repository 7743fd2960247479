// How a character skin restyles the tornado: the funnel's tint, its debris bands, its dust and the
// vehicle's paint. One record per skin id, authored in the data asset "SkinLooks"
// (assets/SkinLooks.json), which the shop's picture generator reads too, so a skin's picture
// shows the colours the player gets.
//
//   { "looks": [ { "id": "skin_02", "name": "Fire", "funnel": "#FF6A1A8C", "core": "#FFC83D99",
//                  "bands": ["#FF3D00", "#FFB300"], "dust": "#5A2A14", "paint": "#FF8A65" } ] }
//
// "paint" is optional: without it (or with alpha 0) the vehicle keeps its own colours.
#pragma once

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace Vorn {

struct SkinLook {
    std::string id;
    /// What the shop calls it ("Fire").
    std::string name;
    /// The see-through outer funnel wall.
    Engine::Color funnel{0.85f, 0.85f, 0.88f, 0.45f};
    /// The denser inner funnel wall. Walls take band colours 0 (outer) and 1 (inner) for their swirl.
    Engine::Color core{0.95f, 0.95f, 0.97f, 0.55f};
    /// Debris band k takes bands[k % size]; empty keeps the bands as authored.
    std::vector<Engine::Color> bands;
    /// The dust whirling round the foot.
    Engine::Color dust{0.73f, 0.70f, 0.65f, 1};
    /// Multiplied into the vehicle's colours; alpha 0 leaves the vehicle alone.
    Engine::Color paint{1, 1, 1, 0};

    bool PaintsVehicle() const { return paint.a > 0; }
};

/// Asset path of the looks.
constexpr const char* SKIN_LOOKS_ASSET = "SkinLooks";

/// The looks in a "SkinLooks" document; `path` names it in the log. A bad entry is logged and
/// skipped, a bad value of an entry keeps its default.
std::vector<SkinLook> ParseSkinLooks(const std::string& text, const std::string& path);
/// The look with that id, else null.
const SkinLook* FindSkinLook(const std::vector<SkinLook>& looks, const std::string& id);
/// The looks of the "SkinLooks" asset, read once per process (empty, logged, when missing).
const std::vector<SkinLook>& SkinLooks();

} // namespace Vorn
