// What the blocks of one voxel object share: the model they are cut from, with its hidden cells
// cleared, and a quick test of which footprints hold a filled cell. A block's render and collision
// meshes are made from it when the block is first shown, not for the whole tree at level start:
// most blocks of a tree are broken in the same touch that shows them, or never shown at all.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "game/voxel/VoxModel.h"

#include <array>
#include <memory>

namespace Vorn {

class VoxBlockMeshes {
public:
    /// Copies the model's grid and bounds (the palette and material stay with the caller).
    explicit VoxBlockMeshes(const VoxModel& model);

    const VoxModel& Model() const { return model_; }
    /// True when the inclusive footprint holds a filled cell in the model's height range, which is
    /// when the meshing library gives it a mesh. Constant time.
    bool HasCells(int xm, int xM, int zm, int zM) const;

    struct Meshes {
        std::shared_ptr<Engine::Mesh> mesh;
        std::shared_ptr<const Engine::CollisionMesh> collider; ///< none when the library gives none
    };
    /// The footprint's meshes, made now (none for a footprint without a filled cell).
    Meshes Make(int xm, int xM, int zm, int zM) const;

private:
    static constexpr int SIDE = VoxModel::MAX_SIZE + 1;
    VoxModel model_;
    // filled_[x][z]: columns with a filled cell among x < x', z < z' (a summed-area table).
    std::array<uint16_t, SIDE * SIDE> filled_{};
};

} // namespace Vorn
