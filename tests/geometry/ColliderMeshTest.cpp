// The collision mesh: closed boxes with outward winding that fill exactly the box's cells.
#include "tests/geometry/GridFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

using namespace geometry_test;

namespace {

/// Each directed edge must appear once and its reverse once: the surface is closed and consistently
/// wound. The enclosed volume then has to equal the filled cells exactly (the boxes do not overlap).
void ExpectClosedSolidOfCells(const Grid& g, const Box& b, const ColliderMesh& m) {
    // The loop below reads three indices at a time, so a partial triangle would run past the end.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    std::map<std::pair<int32_t, int32_t>, int> edges;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        // Triangle 0, 1, 2 gives the edges 0-1, 1-2 and 2-0, and its neighbour across the first
        // must give 1-0. Edges are matched by index, not by position, so corners that coincide
        // under different indices stay separate.
        for (int k = 0; k < 3; ++k)
            ++edges[{m.indices[t + k], m.indices[t + (k + 1) % 3]}];
    }
    for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " used twice in one direction";
        ASSERT_EQ(edges.count({edge.second, edge.first}), 1u)
            << "open edge " << edge.first << "-" << edge.second;
    }
    // Each cell has volume 1. Inward winding would turn the sum negative and fail here too.
    EXPECT_NEAR(SignedVolume(m.positions, m.indices), FilledIn(g, b), 1e-3);
    // The mesh is centred on the box in x and z but keeps grid heights in y. Adding the centre
    // leads back to grid coordinates: for x from 7 to 7 it is 7.5, so -0.5 to 0.5 becomes 7 to 8.
    const double ox = (b.xm + b.xM + 1) / 2.0, oz = (b.zm + b.zM + 1) / 2.0;
    for (size_t i = 0; i < m.positions.size(); i += 3) {
        EXPECT_TRUE(m.positions[i] + ox >= b.xm && m.positions[i] + ox <= b.xM + 1);
        EXPECT_TRUE(m.positions[i + 1] >= static_cast<float>(b.ym) &&
                    m.positions[i + 1] <= static_cast<float>(b.yM + 1));
        EXPECT_TRUE(m.positions[i + 2] + oz >= b.zm && m.positions[i + 2] + oz <= b.zM + 1);
    }
}

} // namespace

TEST(ColliderMesh, IsClosedOutwardAndFillsTheCells) {
    const NoiseCase cases[] = {
        {"sparse", 11, 15, WHOLE},
        {"dense", 12, 90, WHOLE},
        {"quadrant of dense noise", 13, 80, {32, 63, 0, 63, 0, 31}},
        {"odd strip", 14, 60, {7, 7, 3, 40, 2, 20}},
        {"narrow box of odd depth", 15, 70, {9, 12, 0, 63, 5, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g;
        // Noise fills the whole grid even when the box is smaller, so filled cells just outside
        // the box must not leak into the mesh.
        g.Noise(WHOLE, c.seed, c.percent, 5);
        ExpectClosedSolidOfCells(g, c.box, Collider(g, c.box));
    }
}

TEST(ColliderMesh, MergesCellsWhateverTheirColour) {
    Grid g;
    // At 100 percent every cell of the 8 x 8 x 8 cube is filled, in mixed colours.
    g.Noise({0, 7, 0, 7, 0, 7}, 21, 100, 8);
    const ColliderMesh m = Collider(g, WHOLE);
    EXPECT_EQ(m.positions.size(), 8u * 3);
    // One box: 6 faces of 2 triangles, 3 indices each.
    EXPECT_EQ(m.indices.size(), 36u);
    ExpectClosedSolidOfCells(g, WHOLE, m);
}

TEST(ColliderMesh, HollowShellNeedsOnlyAFewBoxes) {
    Grid g;
    g.Fill(WHOLE, 1);
    // Clears the inside of the solid cube and leaves walls one cell thick.
    removeOccluded(g.cells.data(), 0, 63, 0, 63, 0, 63);
    const ColliderMesh m = Collider(g, WHOLE);
    EXPECT_LE(m.indices.size() / 36, 12u) << "a cube's shell is six walls at most cut into a few more";
    ExpectClosedSolidOfCells(g, WHOLE, m);
}
