// Collecting geometry, building the mesh, and the surface's own queries.
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <chrono>

namespace Engine {

NavMeshSurface::NavMeshSurface() = default;

NavMeshSurface::~NavMeshSurface() {
    if (NavWorld* w = NavWorld::Current()) w->RemoveSurface(*this);
}

void NavMeshSurface::OnEnable() {
    if (NavWorld* w = NavWorld::Current()) w->AddSurface(*this);
}

void NavMeshSurface::OnDisable() {
    if (NavWorld* w = NavWorld::Current()) w->RemoveSurface(*this);
}

void NavMeshSurface::CollectGeometry(std::vector<Vec3>& positions, std::vector<int32_t>& indices) const {
    const uint32_t mask = LayerMask();
    const_cast<Node*>(GetNode())->Visit([&](Node& n) {
        if (!n.ActiveInHierarchy()) return false;
        if (!((mask >> n.Layer()) & 1u)) return true;
        for (const auto& comp : n.Components()) {
            if (!comp->IsActiveAndEnabled()) continue;
            if (useGeometry == NavCollectGeometry::PhysicsColliders) {
                auto* c = dynamic_cast<const Collider*>(comp.get());
                if (!c || c->IsTrigger()) continue;
                // Things that move under physics are not ground to stand on.
                if (auto* body = n.GetComponentInParent<Rigidbody>();
                    body && body->IsActiveAndEnabled() && !body->IsKinematic())
                    continue;
                c->AppendTriangles(positions, indices);
            } else if (auto* source = dynamic_cast<const NavGeometrySource*>(comp.get())) {
                source->AppendNavTriangles(positions, indices);
            }
        }
        return true;
    });
}

bool NavMeshSurface::BuildNavMesh() {
    auto start = std::chrono::steady_clock::now();
    const std::string name = GetNode() ? GetNode()->Name() : "";
    std::vector<Vec3> positions;
    std::vector<int32_t> indices;
    if (GetNode()) CollectGeometry(positions, indices);

    detail::NavBuildSettings s;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    s.maxSlope = maxSlope;
    s.minRegionArea = minRegionArea;
    s.watershed = partition == NavPartition::Watershed;
    detail::NavBuildResult built;
    if (indices.empty())
        built.error = "there is no geometry below it on the layers of its mask";
    else
        built = detail::BuildNavMesh(s, positions, indices);

    NavWorld* world = NavWorld::Current();
    if (world) world->SurfaceChanging(*this);
    mesh_ = std::move(built.mesh);
    triangles_ = static_cast<int>(indices.size() / 3);
    polygons_ = built.polygons;
    buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (world && mesh_) world->SurfaceChanged(*this);

    if (!mesh_) {
        Log::Error(Str("NavMeshSurface on '", name, "': no navigation mesh: ", built.error));
        return false;
    }
    return true;
}

void NavMeshSurface::RemoveData() {
    if (NavWorld* w = NavWorld::Current()) w->SurfaceChanging(*this);
    mesh_.reset();
    polygons_ = 0;
}

bool NavMeshSurface::SamplePosition(Vec3 p, float maxDistance, Vec3& out) const {
    if (!(maxDistance > 0) || !mesh_) return false;
    Vec3 nearest;
    if (!mesh_->Nearest(p, {maxDistance, maxDistance, maxDistance}, nearest)) return false;
    if (Vec3::Distance(nearest, p) > maxDistance) return false;
    out = nearest;
    return true;
}

bool NavMeshSurface::RandomPointAround(Vec3 center, float radius, std::mt19937& rng, Vec3& out) const {
    if (!(radius > 0) || !mesh_) return false;
    return mesh_->RandomPointAround(center, radius, {radius, agentHeight * 2, radius}, rng, out);
}

std::vector<Vec3> NavMeshSurface::FindPath(Vec3 from, Vec3 to) const {
    if (!mesh_) return {};
    return mesh_->FindPath(from, to, {2, agentHeight * 2, 2});
}

} // namespace Engine
