// The voxel model: empty start, cell layout, Optimize once.
#include "game/voxel/VoxModel.h"

#include <gtest/gtest.h>

#include <algorithm>

using Vorn::VoxModel;

TEST(VoxModel, StartsEmptyWithEmptyBounds) {
    VoxModel m;
    // One byte for each cell of a 64 x 64 x 64 grid: 64 * 64 * 64 = 262144.
    ASSERT_EQ(m.voxels.size(), 262144u);
    EXPECT_TRUE(std::all_of(m.voxels.begin(), m.voxels.end(), [](uint8_t c) { return c == 0; }));
    // The empty bounds are inverted, minimum 63 and maximum 0, so widening them with min and max
    // to a first cell gives exactly that cell.
    EXPECT_EQ(m.xm, 63);
    EXPECT_EQ(m.xM, 0);
    EXPECT_EQ(m.ym, 63);
    EXPECT_EQ(m.yM, 0);
    EXPECT_EQ(m.zm, 63);
    EXPECT_EQ(m.zM, 0);
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_FALSE(m.optimized);
}

TEST(VoxModel, CellsLieXFastestThenYThenZ) {
    // 1 + 128 + 12288 = 12417.
    EXPECT_EQ(VoxModel::VoxIndex(1, 2, 3), 1 + 64 * 2 + 4096 * 3);
    EXPECT_EQ(VoxModel::VoxIndex(63, 63, 63), 262143);
    VoxModel m;
    m.Set(5, 6, 7, 42);
    EXPECT_EQ(m.voxels[5 + 64 * 6 + 4096 * 7], 42);
    EXPECT_EQ(m.GetCellColor(5, 6, 7), 42);
    EXPECT_EQ(m.GetCellColor(7, 6, 5), 0);
    EXPECT_TRUE(m.IsEmpty()) << "Set leaves the bounds alone";
}

TEST(VoxModel, OptimizeClearsHiddenCellsOnceAndKeepsTheBounds) {
    VoxModel m;
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                m.Set(10 + x, y, 20 + z, 9);
    // Set does not move the bounds, so they are written by hand to frame the cube before Optimize.
    m.xm = 10, m.xM = 12, m.ym = 0, m.yM = 2, m.zm = 20, m.zM = 22;
    m.Optimize();
    EXPECT_TRUE(m.optimized);
    EXPECT_EQ(m.GetCellColor(11, 1, 21), 0) << "the centre of a solid cube cannot be seen";
    EXPECT_EQ(m.GetCellColor(10, 1, 21), 9);
    // 3 * 3 * 3 = 27 cells less the hidden centre.
    EXPECT_EQ(std::count(m.voxels.begin(), m.voxels.end(), 9), 26);
    EXPECT_EQ(m.xm, 10);
    EXPECT_EQ(m.xM, 12);

    // Refilling the centre tells the two outcomes apart: another pass would clear it again.
    m.Set(11, 1, 21, 9);
    m.Optimize();
    EXPECT_EQ(m.GetCellColor(11, 1, 21), 9) << "a second Optimize does nothing";
}
