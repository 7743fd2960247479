// Mesh data, bounds, and the interning of identical geometry for instanced drawing.
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace Engine {

// Computes mesh bounds, checks edits, and turns a mesh's arrays into geometry shared by content.
// Each setter moves its array in and raises the version; Geometry compares that version with the
// one it last built for and, if they differ, packs the arrays, hashes them and hands the result to
// the interner. The interner keeps weak references under one mutex, so a geometry lives only as
// long as someone holds it. Vertices have to be set before triangles, because indices are checked
// against them.
Bounds Bounds::Transformed(const Mat4& m) const {
    Bounds r;
    r.center = m.MultiplyPoint3x4(center);
    // Absolute matrix entries give the furthest reach of the turned box along each axis without
    // transforming its eight corners. A quarter turn about y takes extents (1, 2, 3) to (3, 2, 1).
    for (int row = 0; row < 3; ++row) {
        r.extents[row] = std::fabs(m.At(row, 0)) * extents.x + std::fabs(m.At(row, 1)) * extents.y +
                         std::fabs(m.At(row, 2)) * extents.z;
    }
    return r;
}

namespace {

// FNV-1a over raw bytes, folded per array so that equal arrays in different slots differ.
uint64_t HashBytes(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    // An empty array adds no bytes, yet the multiply after this still changes the hash, so a
    // missing array leaves its mark.
    h ^= size;
    h *= 1099511628211ull;
    return h;
}

// Compares bit patterns, so 0.0 and -0.0 count as different, in step with the byte hash. Empty
// arrays skip memcmp, as their data() may be null.
template <typename T> bool SameArray(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameContent(const MeshGeometry& a, const MeshGeometry& b) {
    return SameArray(a.positions, b.positions) && SameArray(a.normals, b.normals) && SameArray(a.uv, b.uv) &&
           SameArray(a.colors, b.colors) && SameArray(a.indices, b.indices);
}

struct Interner {
    std::mutex mutex;
    std::unordered_multimap<uint64_t, std::weak_ptr<const MeshGeometry>> byHash;
    std::atomic<uint64_t> nextId{1};

    static Interner& Get() {
        static Interner* interner = new Interner(); // outlives every static mesh
        return *interner;
    }

    std::shared_ptr<const MeshGeometry> Intern(std::unique_ptr<MeshGeometry> g) {
        // Candidates are released only after the lock, as releasing the last one runs the deleter.
        std::vector<std::shared_ptr<const MeshGeometry>> seen;
        std::lock_guard lock(mutex);
        auto range = byHash.equal_range(g->hash);
        for (auto it = range.first; it != range.second; ++it) {
            auto existing = it->second.lock();
            // An equal hash only nominates a candidate; the full comparison keeps colliding
            // geometries apart. On a match the newly built g is freed and the existing id stays in
            // use.
            if (existing && SameContent(*existing, *g)) return existing;
            seen.push_back(std::move(existing));
        }
        g->id = nextId++;
        uint64_t hash = g->hash;
        std::shared_ptr<const MeshGeometry> shared(g.release(), [hash](const MeshGeometry* p) {
            // The count is already zero here, so this geometry's entry reads as expired; dropping
            // any one expired entry of the hash keeps the table from growing.
            Interner& in = Get();
            {
                std::lock_guard l(in.mutex);
                auto r = in.byHash.equal_range(hash);
                for (auto it = r.first; it != r.second; ++it)
                    if (it->second.expired()) {
                        in.byHash.erase(it);
                        break;
                    }
            }
            delete p;
        });
        byHash.emplace(hash, shared);
        return shared;
    }
};

} // namespace

size_t LiveGeometryCount() {
    Interner& in = Interner::Get();
    std::lock_guard lock(in.mutex);
    size_t n = 0;
    for (auto& [h, w] : in.byHash)
        if (!w.expired()) ++n;
    return n;
}

// Version, cached mark and geometry start at their defaults, so the copy interns on its own first
// use and finds the same shared geometry if the content is still equal and alive.
Mesh::Mesh(const Mesh& other)
    : positions_(other.positions_), normals_(other.normals_), uv_(other.uv_), colors_(other.colors_),
      indices_(other.indices_), bounds_(other.bounds_) {}

void Mesh::SetVertices(std::vector<Vec3> positions) {
    positions_ = std::move(positions);
    RecalculateBounds();
    Touch();
}

void Mesh::SetNormals(std::vector<Vec3> normals) {
    normals_ = std::move(normals);
    Touch();
}

void Mesh::SetUV(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    Touch();
}

void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    Touch();
}

void Mesh::SetTriangles(std::vector<uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        Log::Error(Str("Mesh triangles: ", indices.size(),
                       " indices is not a whole number of triangles; the last ", indices.size() % 3,
                       " dropped"));
        // With 7 indices, 7 % 3 is 1, so 6 remain.
        indices.resize(indices.size() - indices.size() % 3);
    }
    // Runs after the trim, so dropped indices are not checked. One bad index empties the whole
    // list, and the break must follow because clear() invalidates the loop's iterators.
    for (uint32_t i : indices) {
        if (i >= positions_.size()) {
            Log::Error(Str("Mesh triangles: index ", i, " is past the ", positions_.size(),
                           " vertices; set the vertices first. Triangles cleared"));
            indices.clear();
            break;
        }
    }
    indices_ = std::move(indices);
    Touch();
}

void Mesh::Clear() {
    positions_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    indices_.clear();
    bounds_ = {};
    Touch();
}

void Mesh::RecalculateBounds() {
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = positions_[0], hi = positions_[0];
    for (const Vec3& p : positions_) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Positions reaching from x = 1 to x = 5 give centre 3 and half size 2.
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
    // Counted here too, since a direct call does not go through Touch.
    if (cached_) ++cachedEdits_;
}

const std::shared_ptr<const MeshGeometry>& Mesh::Geometry() const {
    if (geometryVersion_ == version_) return geometry_;
    // Recorded before the early return below, so a mesh with nothing to draw is not examined again
    // until its next edit.
    geometryVersion_ = version_;
    uvOffset_ = {};
    geometry_.reset();
    size_t n = positions_.size();
    if (n == 0 || indices_.empty()) return geometry_;

    auto g = std::make_unique<MeshGeometry>();
    g->positions = positions_;
    // Arrays of the wrong length are dropped rather than read past their end.
    if (normals_.size() == n) g->normals = normals_;
    if (colors_.size() == n) g->colors = colors_;
    if (uv_.size() == n) {
        bool uniform = true;
        for (const Vec2& t : uv_)
            if (!(t == uv_[0])) {
                uniform = false;
                break;
            }
        // If every vertex has (0.25, 0.5), that point becomes the offset and g->uv stays empty, so
        // meshes differing only in this point hash alike.
        if (uniform)
            uvOffset_ = uv_[0];
        else
            g->uv = uv_;
    }
    g->indices = indices_;
    uint64_t h = 1469598103934665603ull;
    h = HashBytes(h, g->positions.data(), g->positions.size() * sizeof(Vec3));
    h = HashBytes(h, g->normals.data(), g->normals.size() * sizeof(Vec3));
    h = HashBytes(h, g->uv.data(), g->uv.size() * sizeof(Vec2));
    h = HashBytes(h, g->colors.data(), g->colors.size() * sizeof(Color));
    h = HashBytes(h, g->indices.data(), g->indices.size() * sizeof(uint32_t));
    g->hash = h;
    geometry_ = Interner::Get().Intern(std::move(g));
    return geometry_;
}

} // namespace Engine
