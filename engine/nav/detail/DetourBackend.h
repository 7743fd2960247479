// The native navigation backend: NavMeshData and NavCrowd over Detour and DetourCrowd.
#pragma once

#include "engine/nav/detail/NavBackend.h"

#include <memory>

class dtNavMesh;

namespace Engine::detail {

struct DetourMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using DetourMeshPtr = std::unique_ptr<dtNavMesh, DetourMeshDeleter>;

/// Takes the built mesh and sets up its query; null when the query cannot be set up.
NavMeshPtr MakeDetourMesh(DetourMeshPtr mesh);

} // namespace Engine::detail
