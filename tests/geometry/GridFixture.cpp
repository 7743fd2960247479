// Helpers of the meshing library's tests.
#include "tests/geometry/GridFixture.h"

#include <cmath>

namespace geometry_test {

void Grid::Noise(const Box& b, uint32_t seed, int percent, int colours) {
    // Xorshift never leaves a state of zero, so the + 1 gives seed 0 a usable start, and the
    // multiplication spreads neighbouring seeds apart.
    uint32_t s = seed * 2654435761u + 1;
    for (int z = b.zm; z <= b.zM; ++z)
        for (int y = b.ym; y <= b.yM; ++y)
            for (int x = b.xm; x <= b.xM; ++x) {
                // The state advances for every cell, filled or not, so the pattern depends on the
                // shape of the box and on the loop order.
                s ^= s << 13;
                s ^= s >> 17;
                s ^= s << 5;
                // The colour comes from higher bits and runs from 1 to colours, never 0, which
                // means empty. Cells that miss the percentage keep what they held.
                if (static_cast<int>(s % 100) < percent)
                    Set(x, y, z, static_cast<uint8_t>(1 + (s >> 8) % colours));
            }
}

void Mesh(const Grid& g, const Box& b, RenderMesh& render, ColliderMesh& collider) {
    // The result stays inside the library and the calls below take no handle, so another makeMesh
    // must not come between them.
    makeMesh(g.cells.data(), b.xm, b.xM, b.ym, b.yM, b.zm, b.zM);
    const int v = getVertexCount(), i = getIndexCount();
    // The getters receive bare pointers without sizes, so every buffer must have its full length
    // first: three floats a vertex for positions and normals, two for uvs.
    render.positions.assign(3 * v, 0);
    render.normals.assign(3 * v, 0);
    render.uvs.assign(2 * v, 0);
    render.indices.assign(i, 0);
    getMesh(render.positions.data(), render.normals.data(), render.uvs.data(), render.indices.data());
    const int cv = getColliderVertexCount(), ci = getColliderIndexCount();
    collider.positions.assign(3 * cv, 0);
    collider.indices.assign(ci, 0);
    getColliderMesh(collider.positions.data(), collider.indices.data());
}

RenderMesh Render(const Grid& g, const Box& b) {
    RenderMesh r;
    ColliderMesh c;
    Mesh(g, b, r, c);
    return r;
}

ColliderMesh Collider(const Grid& g, const Box& b) {
    RenderMesh r;
    ColliderMesh c;
    Mesh(g, b, r, c);
    return c;
}

namespace {
Vec3 At(const std::vector<float>& p, int32_t i) {
    return {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
}
Vec3 Sub(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

double SignedVolume(const std::vector<float>& positions, const std::vector<int32_t>& indices) {
    double v = 0;
    // Each triangle adds six times the signed volume of its tetrahedron with the origin; on a
    // closed surface the parts outside cancel. Writing t + 2 < size also keeps an empty list from
    // wrapping around.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        v += Dot(At(positions, indices[t]),
                 Cross(At(positions, indices[t + 1]), At(positions, indices[t + 2])));
    }
    return v / 6;
}

double Area(const std::vector<float>& positions, const std::vector<int32_t>& indices) {
    double a = 0;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vec3 p = At(positions, indices[t]);
        const Vec3 n = Cross(Sub(At(positions, indices[t + 1]), p), Sub(At(positions, indices[t + 2]), p));
        // The cross product is twice the triangle's area long, whatever the winding.
        a += std::sqrt(Dot(n, n)) / 2;
    }
    return a;
}

int ExposedFaces(const Grid& g, const Box& b) {
    static constexpr int D[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    int n = 0;
    for (int z = b.zm; z <= b.zM; ++z)
        for (int y = b.ym; y <= b.yM; ++y)
            for (int x = b.xm; x <= b.xM; ++x) {
                if (g.At(x, y, z) == 0) continue;
                for (const auto& d : D) {
                    const int nx = x + d[0], ny = y + d[1], nz = z + d[2];
                    // Contains comes first so that At is not asked for a cell off the grid: x = 64
                    // would read the start of the next row. A lone cell counts 6, two side by side
                    // 10.
                    n += !b.Contains(nx, ny, nz) || g.At(nx, ny, nz) == 0;
                }
            }
    return n;
}

int FilledIn(const Grid& g, const Box& b) {
    int n = 0;
    // Both ends are inclusive, and an inverted box counts 0.
    for (int z = b.zm; z <= b.zM; ++z)
        for (int y = b.ym; y <= b.yM; ++y)
            for (int x = b.xm; x <= b.xM; ++x)
                n += g.At(x, y, z) != 0;
    return n;
}

} // namespace geometry_test
