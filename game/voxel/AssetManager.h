// The asset service of the voxel world: the level catalogue ("NewLevelList") and the level
// templates ("Levels/" + name), the block and voxel piece templates, the base material of every
// voxel model and the cube mesh of single-voxel pieces.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Layout.h"
#include "game/core/Singleton.h"
#include "game/voxel/Prefab.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vorn {

class VoxBlock;
class VoxBlockMeshes;
class VoxFragment;
class VoxModel;

class AssetManager : public Singleton<AssetManager> {
public:
    /// Templates used when the layout sets none.
    static constexpr const char* DEFAULT_VOX_FRAGMENT = "Templates/VoxFragment";
    static constexpr const char* DEFAULT_VOX_BLOCK = "Templates/VoxBlock";
    /// The lit palette shader of the base material made when the layout sets none.
    static constexpr const char* DEFAULT_VOX_SHADER = "VoxelLit";
    static constexpr const char* LEVEL_LIST = "NewLevelList";
    static constexpr const char* LEVEL_FOLDER = "Levels/";

    static void DeclareType(Engine::TypeBuilder<AssetManager>& t) {
        t.Field("voxFragment", &AssetManager::voxFragment)
            .Field("voxBlock", &AssetManager::voxBlock)
            .Field("voxMaterial", &AssetManager::voxMaterial)
            .Field("cubeMesh", &AssetManager::cubeMesh);
    }

    /// The "Level" column of the CSV text asset `csvFile`, in file order. A missing asset or a
    /// content error (see ReadLevelColumn) is logged and gives an empty list.
    static std::vector<std::string> LoadCsv(const std::string& csvFile);
    /// The "Level" column of catalogue text. A repeated column name, no "Level" column, or a line
    /// with too few cells is a content error: `error` says which and the list is empty.
    static std::vector<std::string> ReadLevelColumn(const std::string& text, std::string& error);
    /// The catalogue, loaded from "NewLevelList" once per run.
    static const std::vector<std::string>& LevelList();

    /// The level template for the player's current level number (the profile's Level).
    std::shared_ptr<Engine::Layout> GetLevel();
    /// The level template for a level number: entry (levelNumber - 1) mod n of the catalogue, so
    /// that the catalogue repeats for ever; numbers below 1 give the first entry. None (logged)
    /// for an empty catalogue or a template that cannot be loaded.
    std::shared_ptr<Engine::Layout> GetLevel(int levelNumber);
    /// The catalogue name GetLevel loads for a level number ("" for an empty catalogue).
    static std::string LevelName(int levelNumber);

    /// A new copy of the voxel piece template under `transform`, with the template's local
    /// placement. With `active` false the copy starts inactive (no hook has run).
    VoxFragment* NewVoxFragment(Engine::Node* transform, bool active = true);
    /// A new copy of the block template under `transform` (see NewVoxFragment).
    VoxBlock* NewVoxBlock(Engine::Node* transform, bool active = true);
    /// A new cube mesh whose texture coordinates all select palette colour index `color`.
    std::shared_ptr<Engine::Mesh> NewCubeMesh(int color);
    /// The cube mesh of one colour index, made once by NewCubeMesh and shared by every piece of
    /// that colour.
    const std::shared_ptr<Engine::Mesh>& CubeMesh(int color);
    /// A unit sphere centred on its origin, for ball-shaped pieces without a mesh of their own.
    const std::shared_ptr<Engine::Mesh>& SphereMesh();
    /// The plain material of pieces without one of their own: the voxel shader, untextured.
    const std::shared_ptr<Engine::Material>& PieceMaterial();
    /// The prefab of a piece template (made on first use, kept while this manager lives).
    Prefab* PrefabOf(const std::shared_ptr<Engine::Layout>& layout);
    /// What the block trees of a model are meshed from: the one alive for a model with the same
    /// grid and bounds (the objects of a level that use one voxel file), or a new one.
    std::shared_ptr<const VoxBlockMeshes> BlockMeshesFor(const VoxModel& model);

    std::shared_ptr<Engine::Layout> voxFragment;
    std::shared_ptr<Engine::Layout> voxBlock;
    std::shared_ptr<Engine::Material> voxMaterial;
    /// A unit cube centred on its origin.
    std::shared_ptr<Engine::Mesh> cubeMesh;
    /// Scratch texture coordinates, one per vertex of cubeMesh.
    std::vector<Engine::Vec2> cubeMeshUV;

    /// A unit cube centred on its origin: 24 vertices (4 per face), outward normals, texture
    /// coordinates all (0, 0).
    static std::shared_ptr<Engine::Mesh> MakeUnitCube();
    /// A sphere of radius 0.5 centred on its origin, with outward normals.
    static std::shared_ptr<Engine::Mesh> MakeUnitSphere(int slices = 12, int stacks = 8);

protected:
    void OnCreate() override;

private:
    void EnsureSetUp();

    /// The prefabs of voxFragment and voxBlock, owned by prefabs_ (looked up again when the
    /// template changes).
    Prefab* fragmentPrefab_ = nullptr;
    Prefab* blockPrefab_ = nullptr;
    std::map<const Engine::Layout*, std::pair<std::shared_ptr<Engine::Layout>, std::unique_ptr<Prefab>>>
        prefabs_;
    std::array<std::shared_ptr<Engine::Mesh>, 256> cubeMeshes_;
    std::shared_ptr<Engine::Mesh> sphereMesh_;
    // The block trees alive, a handful per level: a list and a compare of the grids will do.
    std::vector<std::weak_ptr<const VoxBlockMeshes>> blockMeshes_;
    std::shared_ptr<Engine::Material> pieceMaterial_;
    Engine::Handle<Engine::Node> holder_;
    bool setUp_ = false;
};

} // namespace Vorn
