// A navigation surface: builds a navigation mesh at run time from the geometry below its node
// (colliders, or components that implement NavGeometrySource), on the layers of its mask. Agents
// walk on it while it is enabled; building again replaces the mesh and keeps the agents on it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavGeometrySource.h"
#include "engine/nav/detail/NavMeshBuilder.h"

#include <cstdint>
#include <random>
#include <vector>

namespace Engine {

/// How the walkable area is cut into polygons: watershed gives rounder polygons and smoother paths,
/// monotone builds about twice as fast.
enum class NavPartition { Watershed = 0, Monotone = 1 };
template <> struct EnumNames<NavPartition> {
    static constexpr EnumName<NavPartition> values[] = {{NavPartition::Watershed, "Watershed"},
                                                        {NavPartition::Monotone, "Monotone"}};
};
template <> struct EnumNames<NavCollectGeometry> {
    static constexpr EnumName<NavCollectGeometry> values[] = {
        {NavCollectGeometry::RenderMeshes, "RenderMeshes"},
        {NavCollectGeometry::PhysicsColliders, "PhysicsColliders"}};
};

class NavMeshSurface : public Component {
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    static void DeclareType(TypeBuilder<NavMeshSurface>& t) {
        t.Field("layerMask", &NavMeshSurface::layerMask);
        t.Field("useGeometry", &NavMeshSurface::useGeometry);
        t.Field("agentRadius", &NavMeshSurface::agentRadius);
        t.Field("agentHeight", &NavMeshSurface::agentHeight);
        t.Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb);
        t.Field("maxSlope", &NavMeshSurface::maxSlope);
        t.Field("cellSize", &NavMeshSurface::cellSize);
        t.Field("cellHeight", &NavMeshSurface::cellHeight);
        t.Field("minRegionArea", &NavMeshSurface::minRegionArea);
        t.Field("partition", &NavMeshSurface::partition);
    }

    /// Collects the geometry and builds the mesh. False (with the reason logged) when no mesh
    /// could be built; the previous mesh, if any, is then removed.
    bool BuildNavMesh();
    /// Drops the mesh; agents on it stop until a mesh is there again.
    void RemoveData();
    bool HasNavMesh() const { return mesh_ != nullptr; }

    /// Nearest point of the mesh within maxDistance of p.
    bool SamplePosition(Vec3 p, float maxDistance, Vec3& out) const;
    /// A random point of the mesh reachable from `center`, in the polygons within `radius` of it.
    bool RandomPointAround(Vec3 center, float radius, std::mt19937& rng, Vec3& out) const;
    /// The corners of the shortest path from `from` to `to` (both snapped to the mesh); empty when
    /// there is none. The last corner is the end of the path, which falls short of `to` when it
    /// cannot be reached.
    std::vector<Vec3> FindPath(Vec3 from, Vec3 to) const;

    uint32_t LayerMask() const { return static_cast<uint32_t>(layerMask); }
    void SetLayerMask(uint32_t mask) { layerMask = static_cast<int>(mask); }
    NavCollectGeometry UseGeometry() const { return useGeometry; }
    void SetUseGeometry(NavCollectGeometry g) { useGeometry = g; }
    float AgentRadius() const { return agentRadius; }
    void SetAgentRadius(float r) { agentRadius = r; }
    float AgentHeight() const { return agentHeight; }
    void SetAgentHeight(float h) { agentHeight = h; }
    float AgentMaxClimb() const { return agentMaxClimb; }
    void SetAgentMaxClimb(float c) { agentMaxClimb = c; }
    float MaxSlope() const { return maxSlope; }
    void SetMaxSlope(float degrees) { maxSlope = degrees; }
    float CellSize() const { return cellSize; }
    void SetCellSize(float s) { cellSize = s; }
    float CellHeight() const { return cellHeight; }
    void SetCellHeight(float h) { cellHeight = h; }
    NavPartition Partition() const { return partition; }
    void SetPartition(NavPartition p) { partition = p; }

    /// Figures of the last build.
    int TriangleCount() const { return triangles_; }
    int PolygonCount() const { return polygons_; }
    double LastBuildMs() const { return buildMs_; }

    // Internal: used by the navigation system.
    detail::NavMeshData* Mesh() const { return mesh_.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void CollectGeometry(std::vector<Vec3>& positions, std::vector<int32_t>& indices) const;

    int layerMask = -1;
    NavCollectGeometry useGeometry = NavCollectGeometry::PhysicsColliders;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float maxSlope = 45.0f;
    float cellSize = 0.25f; // half the default agent radius: walls are placed to a quarter unit
    float cellHeight = 0.1f;
    float minRegionArea = 2.0f;
    NavPartition partition = NavPartition::Monotone;

    detail::NavMeshPtr mesh_;
    int triangles_ = 0;
    int polygons_ = 0;
    double buildMs_ = 0;
};

} // namespace Engine
