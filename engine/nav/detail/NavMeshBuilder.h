// Builds a single-tile navigation mesh from world-space triangles with Recast, ready for queries
// and crowds (see NavBackend.h). Each build of the game links one implementation.
#pragma once

#include "engine/core/Math.h"
#include "engine/nav/detail/NavBackend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::detail {

struct NavBuildSettings {
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float maxSlope = 45.0f;
    float minRegionArea = 2.0f; ///< square units; smaller islands are dropped
    bool watershed = false;     ///< watershed partitioning instead of the faster monotone sweep
};

struct NavBuildResult {
    NavMeshPtr mesh;
    int polygons = 0;
    std::string error; ///< what went wrong when there is no mesh
};

/// "" when the settings can be built with, else what is wrong.
std::string CheckSettings(const NavBuildSettings& s);
/// The settings, then the triangles: "" when a build may start, else what is wrong.
std::string CheckBuildInput(const NavBuildSettings& s, const std::vector<Vec3>& positions,
                            const std::vector<int32_t>& indices);

NavBuildResult BuildNavMesh(const NavBuildSettings& settings, const std::vector<Vec3>& positions,
                            const std::vector<int32_t>& indices);

} // namespace Engine::detail
