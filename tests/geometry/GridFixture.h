// Helpers of the meshing library's tests: a grid to fill, and the meshes read back through the C calls.
#pragma once

#include "geometry/geometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace geometry_test {

struct Box {
    int xm, xM, ym, yM, zm, zM;
    bool Contains(int x, int y, int z) const {
        return x >= xm && x <= xM && y >= ym && y <= yM && z >= zm && z <= zM;
    }
};

constexpr Box WHOLE{0, 63, 0, 63, 0, 63};

struct Grid {
    std::vector<uint8_t> cells = std::vector<uint8_t>(GEOMETRY_GRID_BYTES, 0);

    static int Index(int x, int y, int z) { return x + 64 * y + 4096 * z; }
    uint8_t At(int x, int y, int z) const { return cells[Index(x, y, z)]; }
    void Set(int x, int y, int z, uint8_t c) { cells[Index(x, y, z)] = c; }
    void Fill(const Box& b, uint8_t c) {
        for (int z = b.zm; z <= b.zM; ++z)
            for (int y = b.ym; y <= b.yM; ++y)
                for (int x = b.xm; x <= b.xM; ++x)
                    Set(x, y, z, c);
    }
    int Filled() const {
        int n = 0;
        for (uint8_t c : cells)
            n += c != 0;
        return n;
    }
    /// A deterministic blob of several colours (xorshift noise), inside the box.
    void Noise(const Box& b, uint32_t seed, int percent, int colours);
};

/// A row of a table of noise models: its name, noise seed and density, and the box to work on.
struct NoiseCase {
    std::string name;
    uint32_t seed;
    int percent;
    Box box;
};

struct Vec3 {
    double x, y, z;
};

struct RenderMesh {
    std::vector<float> positions, normals, uvs;
    std::vector<int32_t> indices;
    int Vertices() const { return static_cast<int>(positions.size() / 3); }
    int Triangles() const { return static_cast<int>(indices.size() / 3); }
    Vec3 Position(int i) const { return {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]}; }
};

struct ColliderMesh {
    std::vector<float> positions;
    std::vector<int32_t> indices;
    Vec3 Position(int i) const { return {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]}; }
};

/// makeMesh, then reads both meshes back in the order the game uses.
void Mesh(const Grid& g, const Box& b, RenderMesh& render, ColliderMesh& collider);
RenderMesh Render(const Grid& g, const Box& b);
ColliderMesh Collider(const Grid& g, const Box& b);

/// Signed volume enclosed by a triangle list (divergence theorem); positive for outward winding.
double SignedVolume(const std::vector<float>& positions, const std::vector<int32_t>& indices);
/// Sum of the triangles' areas.
double Area(const std::vector<float>& positions, const std::vector<int32_t>& indices);
/// Number of faces of filled cells of the box whose neighbour is empty or outside the box.
int ExposedFaces(const Grid& g, const Box& b);
int FilledIn(const Grid& g, const Box& b);

} // namespace geometry_test
