// A voxel object as a tree of pre-built blocks over the model's ground plane. The root covers the
// model's whole x-z bounds at full height; a block wider than one cell has up to four children,
// one per quadrant of its footprint; a one-cell block (a column) holds one voxel piece per filled
// cell. Every block is built when the level starts and stays hidden until its parent breaks; a
// touch within reach hides a block's mesh and collider and shows its children, and a column
// hands its pieces to the tornado. A block's meshes are made when it is first shown (the root's at
// once; never for a block that the touch showing it breaks as well) and let go when it breaks, so
// that only the blocks on show hold geometry.
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/voxel/Fragment.h"
#include "game/voxel/VoxBlockMeshes.h"
#include "game/voxel/VoxModel.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Vorn {

class AssetManager;

class VoxBlock : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<VoxBlock>& t) {
        t.Field("meshFilter", &VoxBlock::meshFilter)
            .Field("meshRenderer", &VoxBlock::meshRenderer)
            .Field("collider", &VoxBlock::collider);
    }

    /// Loads a voxel file (either form) and gives the model its palette material, a copy of
    /// `material`. None for bytes that are not a voxel file or end too early (logged).
    static std::unique_ptr<VoxModel> Load(std::span<const uint8_t> data,
                                          const std::shared_ptr<Engine::Material>& material,
                                          std::string_view source = {});

    /// The block of the inclusive footprint x xm..xM, z zm..zM under the node `transform`, with
    /// its whole subtree; none for a footprint with no filled cell. The first block made of a model
    /// clears the model's hidden cells (VoxModel::Optimize) once its own meshes exist.
    static VoxBlock* Create(VoxModel& model, int xm, int xM, int zm, int zM, Engine::Node* transform);
    /// The render mesh of a footprint (cell units, x and z from the footprint's middle, y from the
    /// grid floor), or none when it has no filled cell.
    static void MakeMesh(const VoxModel& model, int xm, int xM, int zm, int zM,
                         std::shared_ptr<Engine::Mesh>& mesh);
    /// Both meshes; the collision mesh is none when the library gives none.
    static void MakeMesh(const VoxModel& model, int xm, int xM, int zm, int zM,
                         std::shared_ptr<Engine::Mesh>& mesh,
                         std::shared_ptr<const Engine::CollisionMesh>& colliderMesh);

    /// The render mesh in the mesh slot, the material on the renderer, and the collision mesh (the
    /// render mesh when there is none) on the collider. A block given its meshes so makes none.
    void Set(const std::shared_ptr<Engine::Mesh>& mesh,
             const std::shared_ptr<const Engine::CollisionMesh>& colliderMesh,
             const std::shared_ptr<Engine::Material>& material);
    /// Fills a new block; called by Create.
    void Init(VoxModel& model, int xm, int xM, int zm, int zM, const std::shared_ptr<Engine::Mesh>& mesh,
              const std::shared_ptr<const Engine::CollisionMesh>& colliderMesh);
    /// p is a ground-plane point (world x, world z), radius a reach in world units. Breaks, top
    /// down, every block of the subtree within reach and releases the pieces of every column
    /// within reach.
    void Interact(Engine::Vec2 p, float radius);

    /// Set once the block has been touched.
    bool Broken() const { return broken_; }
    /// Set once nothing is left in the block to break.
    bool Finished() const { return finished_; }
    /// Reach in world units: half the footprint's diagonal at 0.2 units per cell (0.1 for a column).
    float Radius() const { return radius_; }
    /// The node's world position on the ground plane.
    Engine::Vec2 Position() const;
    /// True for a one-cell footprint.
    bool IsColumn() const { return fragments.has_value(); }
    /// Makes the block's meshes if it has none yet; a hidden block gets them as its parent breaks.
    void EnsureMeshes();

    Engine::Handle<Engine::MeshFilter> meshFilter;
    Engine::Handle<Engine::MeshRenderer> meshRenderer;
    Engine::Handle<Engine::MeshCollider> collider;
    /// Child blocks still unfinished; only on blocks wider than one cell.
    std::optional<LinkedList<VoxBlock>> children;
    /// The column's pieces, bottom first; only on column blocks.
    std::optional<std::vector<Engine::Handle<Fragment>>> fragments;

private:
    void Build(AssetManager& assets, const std::shared_ptr<const VoxBlockMeshes>& source,
               const std::shared_ptr<Engine::Material>& material, int xm, int xM, int zm, int zM);
    void SetMeshes(const std::shared_ptr<Engine::Mesh>& mesh,
                   const std::shared_ptr<const Engine::CollisionMesh>& colliderMesh);
    /// Drops the meshes of a broken block: it never shows them again.
    void ReleaseMeshes();
    /// True when a touch at p with this reach breaks the block.
    bool InReach(Engine::Vec2 p, float radius) const;

    std::shared_ptr<const VoxBlockMeshes> source_; // what the meshes are made from when needed
    uint8_t xm_ = 0, xM_ = 0, zm_ = 0, zM_ = 0;
    bool meshed_ = false;
    bool broken_ = false;
    bool finished_ = false;
    float radius_ = 0;
};

} // namespace Vorn
