// removeOccluded: only cells that cannot be seen from outside the box are cleared.
#include "tests/geometry/GridFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

using namespace geometry_test;

namespace {

/// The straightforward answer: a breadth-first walk of the empty cells from a one-cell margin around
/// the box; a filled cell of the box stays when one of its six neighbours was reached.
Grid Reference(const Grid& g, const Box& b) {
    const int w = b.xM - b.xm + 3, h = b.yM - b.ym + 3, d = b.zM - b.zm + 3;
    auto open = [&](int x, int y, int z) { // margin-relative coordinates
        const int gx = x + b.xm - 1, gy = y + b.ym - 1, gz = z + b.zm - 1;
        return !b.Contains(gx, gy, gz) || g.At(gx, gy, gz) == 0;
    };
    std::vector<char> reached(static_cast<size_t>(w * h * d), 0);
    auto at = [&](int x, int y, int z) -> char& { return reached[x + w * (y + h * z)]; };
    std::deque<std::array<int, 3>> todo{{0, 0, 0}};
    at(0, 0, 0) = 1;
    static constexpr int D[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    while (!todo.empty()) {
        const auto [x, y, z] = todo.front();
        todo.pop_front();
        for (const auto& s : D) {
            const int nx = x + s[0], ny = y + s[1], nz = z + s[2];
            if (nx < 0 || ny < 0 || nz < 0 || nx >= w || ny >= h || nz >= d) continue;
            if (at(nx, ny, nz) || !open(nx, ny, nz)) continue;
            at(nx, ny, nz) = 1;
            todo.push_back({nx, ny, nz});
        }
    }
    Grid out = g;
    for (int z = 1; z < d - 1; ++z)
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                if (open(x, y, z)) continue;
                bool seen = false;
                for (const auto& s : D)
                    seen = seen || at(x + s[0], y + s[1], z + s[2]);
                if (!seen) out.Set(x + b.xm - 1, y + b.ym - 1, z + b.zm - 1, 0);
            }
    return out;
}

Grid Optimized(Grid g, const Box& b) {
    removeOccluded(g.cells.data(), b.xm, b.xM, b.ym, b.yM, b.zm, b.zM);
    return g;
}

} // namespace

TEST(RemoveOccluded, SolidCubeKeepsOnlyItsShell) {
    Grid g;
    const Box cube{10, 14, 3, 7, 20, 24};
    g.Fill(cube, 6);
    const Grid out = Optimized(g, cube);
    EXPECT_EQ(out.Filled(), 5 * 5 * 5 - 3 * 3 * 3);
    for (int z = 21; z <= 23; ++z)
        for (int y = 4; y <= 6; ++y)
            for (int x = 11; x <= 13; ++x)
                EXPECT_EQ(out.At(x, y, z), 0);
    EXPECT_EQ(out.At(10, 5, 22), 6); // the shell keeps its colour
}

TEST(RemoveOccluded, SealedCavityCountsAsHidden) {
    Grid g;
    const Box cube{0, 6, 0, 6, 0, 6};
    g.Fill(cube, 2);
    g.Fill({2, 4, 2, 4, 2, 4}, 0); // a sealed room in the middle
    const Grid out = Optimized(g, cube);
    EXPECT_EQ(out.Filled(), 7 * 7 * 7 - 5 * 5 * 5);
}

TEST(RemoveOccluded, CavityOpenToTheOutsideStaysVisible) {
    Grid g;
    const Box cube{0, 6, 0, 6, 0, 6};
    g.Fill(cube, 2);
    g.Fill({2, 4, 2, 4, 2, 4}, 0);
    g.Fill({3, 3, 3, 3, 5, 6}, 0); // a one-cell tunnel from the room out through the +z wall
    const Grid out = Optimized(g, cube);
    EXPECT_EQ(out.At(1, 3, 3), 2); // wall of the room
    EXPECT_EQ(out.At(3, 2, 5), 2); // wall of the tunnel
    EXPECT_EQ(out.At(1, 1, 1), 0); // between the room and the outer shell, seen from nowhere
    EXPECT_EQ(out.cells, Reference(g, cube).cells);
}

TEST(RemoveOccluded, MatchesAWalkOfTheOpenCells) {
    const NoiseCase cases[] = {
        {"dense whole grid", 31, 75, WHOLE},           {"very dense whole grid", 32, 92, WHOLE},
        {"sparse whole grid", 33, 40, WHOLE},          {"dense sub-box", 34, 85, {5, 40, 0, 30, 17, 63}},
        {"thin slab", 35, 90, {0, 63, 10, 12, 0, 63}}, {"two cells wide", 36, 90, {8, 9, 0, 63, 0, 63}},
    };
    for (const auto& c : cases) {
        Grid g;
        g.Noise(WHOLE, c.seed, c.percent, 7);
        const Grid out = Optimized(g, c.box);
        EXPECT_EQ(out.cells, Reference(g, c.box).cells) << c.name;
        for (size_t i = 0; i < g.cells.size(); ++i) {
            ASSERT_TRUE(out.cells[i] == g.cells[i] || out.cells[i] == 0)
                << c.name << ": cell " << i << " recoloured";
        }
    }
}

TEST(RemoveOccluded, WindingTunnelReachesDeepInside) {
    // A solid block with a corridor that snakes back and forth through every layer from the top down.
    Grid g;
    const Box block{0, 40, 0, 40, 0, 40};
    g.Fill(block, 4);
    for (int y = 39; y >= 1; y -= 2) {
        const bool even = ((39 - y) / 2) % 2 == 0;
        for (int z = 1; z <= 39; z += 2) {
            g.Fill({1, 39, y, y, z, z}, 0);
            if (z + 2 <= 39) g.Set(((z / 2) % 2 == 0) == even ? 39 : 1, y, z + 1, 0);
        }
        if (y - 2 >= 1) g.Set(even ? 1 : 39, y - 1, even ? 39 : 1, 0);
    }
    g.Set(1, 40, 1, 0); // the entrance
    const Grid out = Optimized(g, block);
    EXPECT_EQ(out.cells, Reference(g, block).cells);
    EXPECT_NE(out.At(20, 0, 20), 0) << "the floor under the corridor's deepest turn can be seen";
}

TEST(RemoveOccluded, EmptyOrInvertedBoxChangesNothing) {
    Grid g;
    g.Fill({0, 9, 0, 9, 0, 9}, 1);
    const Box boxes[] = {{63, 0, 63, 0, 63, 0}, {5, 4, 0, 9, 0, 9}, {64, 70, 0, 9, 0, 9}};
    for (const auto& b : boxes)
        EXPECT_EQ(Optimized(g, b).cells, g.cells);
    removeOccluded(nullptr, 0, 63, 0, 63, 0, 63);
}
