// A voxel model drawn whole and never broken: vehicles, the sell machine, decorations.
//
//   { "type": "VoxModelView", "asset": "Voxels/pickup.vorn" }
//   { "type": "VoxModelView", "asset": "Voxels/sell_machine.vorn", "scale": 0.1 }
//
// When created, the model is meshed once onto this node (a MeshFilter and a MeshRenderer are
// added if the node has none) with its palette material, a copy of `material` (default: the
// level's voxel material, AssetManager::voxMaterial, when a manager is present, else
// "Shaders/VoxelLit"), so it is lit and
// receives the projected shadow like the level. One cell is `scale` world units (default 0.2, as
// the level's voxel objects); the model's x-z footprint is centred on the node's origin and its
// grid floor sits at the node's height; the node's own transform is left alone. Views of one file
// with the same scale and material share one mesh and one material, so they draw instanced. No
// collider is added. A missing or unreadable file is one error naming the node and the path, and
// nothing is drawn.
#pragma once

#include "engine/assets/AssetStore.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>

namespace Vorn {

class VoxModelView : public Engine::Component {
public:
    static constexpr float DEFAULT_SCALE = 0.2f;

    static void DeclareType(Engine::TypeBuilder<VoxModelView>& t) {
        t.Field("asset", &VoxModelView::asset)
            .Field("scale", &VoxModelView::scale)
            .Field("material", &VoxModelView::material);
    }

    /// Meshes `asset` again (after changing the fields); false when nothing could be drawn.
    bool Rebuild();
    /// The model's mesh in node units; none until built or when the file could not be used.
    const std::shared_ptr<Engine::Mesh>& Mesh() const { return mesh_; }

    /// Path of a voxel file in either form ("Voxels/pickup.vorn").
    std::string asset;
    /// World units per cell; values of 0 or below fall back to DEFAULT_SCALE (logged).
    float scale = DEFAULT_SCALE;
    /// Base material the palette material is copied from; none takes the level's.
    std::shared_ptr<Engine::Material> material;

protected:
    void OnCreate() override;

private:
    std::shared_ptr<Engine::Mesh> mesh_;
    /// Held while shown: the file object and base material that the shared meshes are keyed on.
    std::shared_ptr<Engine::BinaryAsset> file_;
    std::shared_ptr<Engine::Material> base_;
};

} // namespace Vorn
