// Layout names of the voxel world's components, and the copiers of its templates' components.
#include "game/voxel/Register.h"

#include "engine/core/TypeRegistry.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/DynamicGroup.h"
#include "game/voxel/FragmentFactories.h"
#include "game/voxel/Level.h"
#include "game/voxel/Prefab.h"
#include "game/voxel/StaticGroup.h"
#include "game/voxel/VoxBlock.h"
#include "game/voxel/VoxFragment.h"
#include "game/voxel/VoxModelView.h"
#include "game/voxel/VoxShapes.h"

namespace Vorn {

void RegisterVoxelComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<AssetManager>();
    r.Register<Level>();
    r.Register<AutoBreak>();
    // Pieces.
    r.Register<Fragment>();
    r.Register<CubeFragment>();
    r.Register<SphereFragment>();
    r.Register<VoxFragment>();
    r.Register<VoxBlock>();
    // Shapes and factories.
    r.Register<DynamicGroup>();
    r.Register<StaticGroup>();
    r.Register<StaticVox>();
    r.Register<FragmentBox>();
    r.Register<FragmentPillar>();
    r.Register<FragmentCollection>();
    r.Register<DynamicVox>();
    r.Register<VoxModelView>();

    // Pieces and blocks are copied by the thousand from their templates.
    RegisterEngineCopiers();
    Prefab::RegisterCopier<Fragment>();
    Prefab::RegisterCopier<CubeFragment>();
    Prefab::RegisterCopier<SphereFragment>();
    Prefab::RegisterCopier<VoxFragment>();
    Prefab::RegisterCopier<VoxBlock>();
}

} // namespace Vorn
