// Checks of the build settings and input, the same for every navigation backend.
#include "engine/core/Log.h"
#include "engine/nav/detail/NavMeshBuilder.h"

#include <cmath>

namespace Engine::detail {

std::string CheckSettings(const NavBuildSettings& s) {
    auto positive = [](float v) { return v > 0 && std::isfinite(v); };
    if (!positive(s.cellSize)) return Str("cellSize ", s.cellSize, " must be above 0");
    if (!positive(s.cellHeight)) return Str("cellHeight ", s.cellHeight, " must be above 0");
    if (!positive(s.agentHeight)) return Str("agentHeight ", s.agentHeight, " must be above 0");
    if (!(s.agentRadius >= 0) || !std::isfinite(s.agentRadius))
        return Str("agentRadius ", s.agentRadius, " must be 0 or more");
    if (!(s.agentMaxClimb >= 0) || !std::isfinite(s.agentMaxClimb))
        return Str("agentMaxClimb ", s.agentMaxClimb, " must be 0 or more");
    if (!(s.maxSlope >= 0 && s.maxSlope < 90))
        return Str("maxSlope ", s.maxSlope, " must be from 0 to below 90 degrees");
    return "";
}

std::string CheckBuildInput(const NavBuildSettings& s, const std::vector<Vec3>& positions,
                            const std::vector<int32_t>& indices) {
    if (std::string bad = CheckSettings(s); !bad.empty()) return bad;
    if (positions.empty() || indices.size() < 3) return "there is no geometry to build from";
    // Any component may offer triangles: one that names a vertex it did not add would have the
    // builder read past the positions.
    const auto count = static_cast<int64_t>(positions.size());
    const size_t used = indices.size() / 3 * 3; // a trailing part of a triangle is ignored
    for (size_t i = 0; i < used; ++i)
        if (indices[i] < 0 || indices[i] >= count)
            return Str("triangle ", i / 3, " names vertex ", indices[i], " of ", count,
                       " (a broken geometry source)");
    return "";
}

} // namespace Engine::detail
