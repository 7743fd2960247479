// Meshes: positions, normals, texture coordinates, colours and 32-bit triangle indices kept on the
// CPU side with a version that changes on every edit. The renderer uploads the geometry, not the
// mesh: meshes with identical positions, normals, colours and indices whose texture coordinates
// are all one point (single-voxel pieces of different palette colours) share one uploaded
// geometry and are drawn instanced, the common point becoming a per-instance offset.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

/// Axis-aligned box by centre and half size.
struct Bounds {
    Vec3 center;
    Vec3 extents;
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    /// The box around this one after transforming it by m.
    Bounds Transformed(const Mat4& m) const;
};

/// Immutable vertex and index data shared by every mesh with the same content.
struct MeshGeometry {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals; ///< empty or one per position
    std::vector<Vec2> uv;      ///< empty when the meshes' coordinates were uniform (then all zero)
    std::vector<Color> colors; ///< empty or one per position
    std::vector<uint32_t> indices;
    uint64_t hash = 0;
    /// Identity of this geometry for batching; unique for the process.
    uint64_t id = 0;

    struct BackendData {
        virtual ~BackendData() = default;
    };
    mutable std::unique_ptr<BackendData> backend;
};

class Mesh {
public:
    Mesh() = default;
    /// A copy of the data (not of any backend state).
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    static std::shared_ptr<Mesh> Create() { return std::make_shared<Mesh>(); }

    const std::vector<Vec3>& Vertices() const { return positions_; }
    /// Sets the positions and recomputes the bounds.
    void SetVertices(std::vector<Vec3> positions);
    const std::vector<Vec3>& Normals() const { return normals_; }
    void SetNormals(std::vector<Vec3> normals);
    const std::vector<Vec2>& UV() const { return uv_; }
    void SetUV(std::vector<Vec2> uv);
    const std::vector<Color>& Colors() const { return colors_; }
    void SetColors(std::vector<Color> colors);
    const std::vector<uint32_t>& Triangles() const { return indices_; }
    /// Every three indices form one triangle; indices past the vertex count are refused (logged).
    void SetTriangles(std::vector<uint32_t> indices);
    void Clear();

    int VertexCount() const { return static_cast<int>(positions_.size()); }
    int IndexCount() const { return static_cast<int>(indices_.size()); }
    const Bounds& GetBounds() const { return bounds_; }
    void RecalculateBounds();
    uint64_t Version() const { return version_; }
    /// Marks the mesh as drawn from a renderer's cache of what stands still; from then on every
    /// edit of it counts in CachedEdits, which tells the cache to look again.
    void MarkCached() const { cached_ = true; }
    static uint64_t CachedEdits() { return cachedEdits_; }

    /// The shared geometry of the current content (null for a mesh with nothing to draw) and the
    /// texture coordinate offset that goes with it. Interned on first use after each edit.
    const std::shared_ptr<const MeshGeometry>& Geometry() const;
    Vec2 UvOffset() const {
        Geometry();
        return uvOffset_;
    }

private:
    void Touch() {
        ++version_;
        if (cached_) ++cachedEdits_;
    }

    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
    Bounds bounds_;
    uint64_t version_ = 1;

    mutable bool cached_ = false;
    static inline uint64_t cachedEdits_ = 0;
    mutable uint64_t geometryVersion_ = 0;
    mutable std::shared_ptr<const MeshGeometry> geometry_;
    mutable Vec2 uvOffset_;
};

/// Number of distinct geometries alive (meshes sharing content count once).
size_t LiveGeometryCount();

} // namespace Engine
