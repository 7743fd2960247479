// The browser build's navigation-mesh builder. Recast/Detour has no source package to build it
// from for WebAssembly, so no mesh is built yet: every surface reports why, once, and agents stay
// where they stand. The desktop builder is detail/NavMeshBuilder.cpp.
#include "engine/nav/detail/NavMeshBuilder.h"

namespace Engine::detail {

// No mesh, query or crowd ever exists in this build.
void NavMeshDeleter::operator()(dtNavMesh*) const {}
void NavMeshDeleter::operator()(dtNavMeshQuery*) const {}
void NavMeshDeleter::operator()(dtCrowd*) const {}

std::string CheckSettings(const NavBuildSettings&) {
    return "";
}

NavBuildResult BuildNavMesh(const NavBuildSettings&, const std::vector<Vec3>&, const std::vector<int32_t>&) {
    NavBuildResult result;
    result.error = "navigation meshes are not available in the browser build yet";
    return result;
}

} // namespace Engine::detail
