// The shared model of a block tree and the meshes made from it on demand.
#include "game/voxel/VoxBlockMeshes.h"

#include "game/voxel/VoxBlock.h"

#include <algorithm>

namespace Vorn {

VoxBlockMeshes::VoxBlockMeshes(const VoxModel& model) : model_(model) {
    model_.material.reset(); // each object keeps its own; the grid is all the blocks need here
    const auto at = [](int x, int z) { return static_cast<size_t>(x) * SIDE + static_cast<size_t>(z); };
    for (int x = 0; x < VoxModel::MAX_SIZE; ++x)
        for (int z = 0; z < VoxModel::MAX_SIZE; ++z) {
            bool any = false;
            for (int y = std::max(model_.ym, 0); y <= std::min(model_.yM, VoxModel::MAX_SIZE - 1) && !any;
                 ++y)
                any = model_.voxels[static_cast<size_t>(VoxModel::VoxIndex(x, y, z))] != 0;
            filled_[at(x + 1, z + 1)] = static_cast<uint16_t>(filled_[at(x, z + 1)] + filled_[at(x + 1, z)] -
                                                              filled_[at(x, z)] + (any ? 1 : 0));
        }
}

bool VoxBlockMeshes::HasCells(int xm, int xM, int zm, int zM) const {
    xm = std::max(xm, 0);
    zm = std::max(zm, 0);
    xM = std::min(xM, VoxModel::MAX_SIZE - 1);
    zM = std::min(zM, VoxModel::MAX_SIZE - 1);
    if (xm > xM || zm > zM) return false;
    const auto at = [this](int x, int z) {
        return static_cast<int>(filled_[static_cast<size_t>(x) * SIDE + static_cast<size_t>(z)]);
    };
    return at(xM + 1, zM + 1) - at(xm, zM + 1) - at(xM + 1, zm) + at(xm, zm) > 0;
}

VoxBlockMeshes::Meshes VoxBlockMeshes::Make(int xm, int xM, int zm, int zM) const {
    Meshes m;
    VoxBlock::MakeMesh(model_, xm, xM, zm, zM, m.mesh, m.collider);
    return m;
}

} // namespace Vorn
