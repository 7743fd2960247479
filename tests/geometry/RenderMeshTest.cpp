// The render mesh: greedy merging, faces against the cells, winding, texture coordinates, origin.
#include "tests/geometry/GridFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace geometry_test;

namespace {

int Quads(const RenderMesh& m) {
    EXPECT_EQ(m.Vertices() % 4, 0);
    EXPECT_EQ(m.indices.size(), static_cast<size_t>(m.Vertices() / 4 * 6));
    return m.Vertices() / 4;
}

int Floor(double v) {
    return static_cast<int>(std::floor(v));
}

/// Every triangle must be wound outward, carry the outward normal, sit on a face between a filled cell
/// of the box and an empty (or outside) cell, and carry that cell's colour.
void ExpectSurfaceOfCells(const Grid& g, const Box& b, const RenderMesh& m) {
    const double ox = (b.xm + b.xM + 1) / 2.0, oz = (b.zm + b.zM + 1) / 2.0;
    for (int t = 0; t < m.Triangles(); ++t) {
        const int32_t i0 = m.indices[3 * t], i1 = m.indices[3 * t + 1], i2 = m.indices[3 * t + 2];
        ASSERT_TRUE(i0 >= 0 && i1 >= 0 && i2 >= 0 && i0 < m.Vertices() && i1 < m.Vertices() &&
                    i2 < m.Vertices());
        const Vec3 a = m.Position(i0), p1 = m.Position(i1), p2 = m.Position(i2);
        const Vec3 e1{p1.x - a.x, p1.y - a.y, p1.z - a.z}, e2{p2.x - a.x, p2.y - a.y, p2.z - a.z};
        const Vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        ASSERT_GT(len, 0.0) << "degenerate triangle " << t;
        for (int32_t v : {i0, i1, i2}) {
            EXPECT_DOUBLE_EQ(m.normals[3 * v] * len, n.x) << "triangle " << t;
            EXPECT_DOUBLE_EQ(m.normals[3 * v + 1] * len, n.y) << "triangle " << t;
            EXPECT_DOUBLE_EQ(m.normals[3 * v + 2] * len, n.z) << "triangle " << t;
        }
        const Vec3 c{(a.x + p1.x + p2.x) / 3 + ox, (a.y + p1.y + p2.y) / 3, (a.z + p1.z + p2.z) / 3 + oz};
        const Vec3 u{n.x / len / 2, n.y / len / 2, n.z / len / 2};
        const int bx = Floor(c.x - u.x), by = Floor(c.y - u.y), bz = Floor(c.z - u.z);
        const int fx = Floor(c.x + u.x), fy = Floor(c.y + u.y), fz = Floor(c.z + u.z);
        ASSERT_TRUE(b.Contains(bx, by, bz)) << "face behind a cell outside the box, triangle " << t;
        const uint8_t colour = g.At(bx, by, bz);
        ASSERT_NE(colour, 0) << "face on an empty cell, triangle " << t;
        EXPECT_TRUE(!b.Contains(fx, fy, fz) || g.At(fx, fy, fz) == 0) << "face between two filled cells";
        for (int32_t v : {i0, i1, i2}) {
            EXPECT_FLOAT_EQ(m.uvs[2 * v], (colour - 0.5f) / 256.0f);
            EXPECT_FLOAT_EQ(m.uvs[2 * v + 1], 0.5f);
        }
    }
    // Together with the checks above, equal area means every exposed face is covered exactly once.
    EXPECT_NEAR(Area(m.positions, m.indices), ExposedFaces(g, b), 1e-6);
    EXPECT_NEAR(SignedVolume(m.positions, m.indices), FilledIn(g, b), 1e-3);
}

} // namespace

TEST(RenderMesh, SolidModelGivesSixQuads) {
    Grid g;
    g.Fill(WHOLE, 7);
    const RenderMesh m = Render(g, WHOLE);
    EXPECT_EQ(Quads(m), 6);
    EXPECT_EQ(getIndexCount(), 36);
    ExpectSurfaceOfCells(g, WHOLE, m);
}

TEST(RenderMesh, MergesOnlyCoplanarFacesOfOneColour) {
    struct Case {
        std::string name;
        std::function<void(Grid&)> fill;
        int quads;
    };
    const Case cases[] = {
        {"one cell", [](Grid& g) { g.Set(3, 4, 5, 9); }, 6},
        {"row of one colour",
         [](Grid& g) {
             g.Fill({0, 63, 2, 2, 9, 9}, 4);
         },
         6},
        {"two colours side by side", [](Grid& g) { g.Set(0, 0, 0, 1), g.Set(1, 0, 0, 2); }, 10},
        {"middle of a row in another colour",
         [](Grid& g) {
             g.Fill({0, 2, 0, 0, 0, 0}, 1), g.Set(1, 0, 0, 2);
         },
         14},
        {"2x2 checker",
         [](Grid& g) { g.Set(0, 0, 0, 1), g.Set(1, 0, 0, 2), g.Set(0, 0, 1, 2), g.Set(1, 0, 1, 1); }, 16},
        {"L of one colour",
         [](Grid& g) {
             g.Fill({0, 3, 0, 0, 0, 0}, 5), g.Fill({0, 0, 0, 0, 0, 3}, 5);
         },
         10},
        {"two cubes apart",
         [](Grid& g) {
             g.Fill({0, 1, 0, 1, 0, 1}, 3), g.Fill({5, 6, 0, 1, 0, 1}, 3);
         },
         12},
    };
    for (const auto& c : cases) {
        Grid g;
        c.fill(g);
        const RenderMesh m = Render(g, WHOLE);
        EXPECT_EQ(Quads(m), c.quads) << c.name;
        ExpectSurfaceOfCells(g, WHOLE, m);
    }
}

TEST(RenderMesh, CoversExactlyTheExposedFacesOfTheBox) {
    struct Case {
        std::string name;
        Box fillBox;
        uint32_t seed;
        int percent, colours;
        Box meshBox;
    };
    const Case cases[] = {
        {"sparse noise, whole grid", WHOLE, 1, 20, 6, WHOLE},
        {"dense noise, one colour", WHOLE, 2, 85, 1, WHOLE},
        {"dense noise, quadrant of it", WHOLE, 3, 80, 3, {16, 31, 0, 63, 32, 47}},
        {"noise, column", WHOLE, 4, 60, 2, {10, 10, 0, 63, 20, 20}},
        {"noise, odd strip with y range", {0, 20, 0, 20, 0, 20}, 5, 70, 4, {3, 3, 2, 17, 0, 20}},
        {"blob at the far corner", {50, 63, 50, 63, 50, 63}, 6, 75, 5, {50, 63, 50, 63, 50, 63}},
        {"noise, narrow box of odd depth", WHOLE, 7, 65, 3, {9, 12, 0, 63, 5, 11}},
        {"noise, box across x = 16 with y range", WHOLE, 8, 70, 3, {10, 20, 5, 58, 30, 33}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g;
        g.Noise(c.fillBox, c.seed, c.percent, c.colours);
        ExpectSurfaceOfCells(g, c.meshBox, Render(g, c.meshBox));
    }
}

TEST(RenderMesh, TextureCoordinatesSampleTheColoursTexel) {
    for (int colour : {1, 2, 128, 255}) {
        Grid g;
        g.Set(0, 0, 0, static_cast<uint8_t>(colour));
        const RenderMesh m = Render(g, WHOLE);
        ASSERT_EQ(m.Vertices(), 24);
        for (int v = 0; v < m.Vertices(); ++v) {
            EXPECT_FLOAT_EQ(m.uvs[2 * v] * 256.0f, static_cast<float>(colour) - 0.5f) << "colour " << colour;
            EXPECT_FLOAT_EQ(m.uvs[2 * v + 1], 0.5f);
        }
    }
}

TEST(RenderMesh, PositionsAreMeasuredFromTheFootprintMiddleAndTheFloor) {
    struct Case {
        Box box;    // filled and meshed
        float x[2]; // expected extent of the positions
        float y[2];
        float z[2];
    };
    const Case cases[] = {
        {{0, 2, 0, 0, 0, 2}, {-1.5f, 1.5f}, {0, 1}, {-1.5f, 1.5f}},       // odd widths
        {{0, 3, 0, 1, 0, 1}, {-2, 2}, {0, 2}, {-1, 1}},                   // even widths
        {{5, 7, 10, 12, 10, 13}, {-1.5f, 1.5f}, {10, 13}, {-2, 2}},       // away from the origin
        {{63, 63, 63, 63, 0, 0}, {-0.5f, 0.5f}, {63, 64}, {-0.5f, 0.5f}}, // one cell, top of the grid
        {{0, 63, 0, 63, 0, 63}, {-32, 32}, {0, 64}, {-32, 32}},
    };
    for (const auto& c : cases) {
        Grid g;
        g.Fill(c.box, 1);
        RenderMesh r;
        ColliderMesh col;
        Mesh(g, c.box, r, col);
        for (const auto* positions : {&r.positions, &col.positions}) {
            ASSERT_FALSE(positions->empty());
            for (int axis = 0; axis < 3; ++axis) {
                float lo = 1e9f, hi = -1e9f;
                for (size_t i = axis; i < positions->size(); i += 3) {
                    lo = std::min(lo, (*positions)[i]);
                    hi = std::max(hi, (*positions)[i]);
                }
                const float* want = axis == 0 ? c.x : axis == 1 ? c.y : c.z;
                EXPECT_EQ(lo, want[0]) << "axis " << axis << " of box starting at x " << c.box.xm;
                EXPECT_EQ(hi, want[1]) << "axis " << axis << " of box starting at x " << c.box.xm;
            }
        }
    }
    // A cell off the middle of a larger box keeps its place relative to the box.
    Grid g;
    g.Set(1, 5, 6, 3);
    const RenderMesh m = Render(g, {0, 3, 0, 9, 4, 6});
    const auto [lo, hi] = std::minmax_element(m.positions.begin(), m.positions.end());
    EXPECT_EQ(*lo, -1.0f); // x from 1 - 2 to 2 - 2; z from 6 - 5.5 to 7 - 5.5; y from 5 to 6
    EXPECT_EQ(*hi, 6.0f);
}

TEST(RenderMesh, EmptyBoxGivesNoMeshAtAll) {
    Grid g;
    g.Fill({0, 9, 0, 9, 0, 9}, 2);
    const Box boxes[] = {
        {20, 30, 0, 63, 20, 30}, // nothing filled there
        {5, 4, 0, 63, 0, 9},     // x inverted
        {0, 9, 0, 63, 9, 8},     // z inverted
        {0, 9, 63, 0, 0, 9},     // bounds of a model with no cell
        {64, 90, 0, 63, 0, 9},   // outside the grid
    };
    for (const auto& b : boxes) {
        Render(g, WHOLE); // leaves a mesh behind that the empty box must replace
        ASSERT_GT(getVertexCount(), 0);
        makeMesh(g.cells.data(), b.xm, b.xM, b.ym, b.yM, b.zm, b.zM);
        EXPECT_EQ(getVertexCount(), 0);
        EXPECT_EQ(getIndexCount(), 0);
        EXPECT_EQ(getColliderVertexCount(), 0);
        EXPECT_EQ(getColliderIndexCount(), 0);
    }
}

TEST(RenderMesh, BoxIsClampedToTheGrid) {
    Grid g;
    g.Noise(WHOLE, 9, 40, 4);
    const RenderMesh inside = Render(g, WHOLE);
    const RenderMesh clamped = Render(g, {-5, 70, -1, 64, -100, 100});
    EXPECT_EQ(inside.positions, clamped.positions);
    EXPECT_EQ(inside.indices, clamped.indices);
}
