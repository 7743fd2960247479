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

namespace {

template <typename T> void CopyFragment(const T& s, T& d, const CopyMap& map) {
    d.body = map.Map(s.body);
    d.meshRenderer = map.Map(s.meshRenderer);
}

} // namespace

void RegisterVoxelComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<AssetManager>("AssetManager", "Vorn.AssetManager");
    r.Register<Level>("Level", "Vorn.Level");
    r.Register<AutoBreak>("AutoBreak", "Vorn.AutoBreak");
    // Pieces.
    r.Register<Fragment>("Fragment", "Vorn.Fragment");
    r.Register<CubeFragment>("CubeFragment", "Vorn.CubeFragment");
    r.Register<SphereFragment>("SphereFragment", "Vorn.SphereFragment");
    r.Register<VoxFragment>("VoxFragment", "Vorn.VoxFragment");
    r.Register<VoxBlock>("VoxBlock", "Vorn.VoxBlock");
    // Shapes and factories.
    r.Register<DynamicGroup>("DynamicGroup", "Vorn.DynamicGroup");
    r.Register<StaticGroup>("StaticGroup", "Vorn.StaticGroup");
    r.Register<StaticVox>("StaticVox", "Vorn.StaticVox");
    r.Register<FragmentBox>("FragmentBox", "Vorn.FragmentBox");
    r.Register<FragmentPillar>("FragmentPillar", "Vorn.FragmentPillar");
    r.Register<FragmentCollection>("FragmentCollection", "Vorn.FragmentCollection");
    r.Register<DynamicVox>("DynamicVox", "Vorn.DynamicVox");
    r.Register<VoxModelView>("VoxModelView", "Vorn.VoxModelView");

    // Pieces and blocks are copied by the thousand from their templates.
    RegisterEngineCopiers();
    Prefab::RegisterCopier<Fragment>({}, CopyFragment<Fragment>);
    Prefab::RegisterCopier<CubeFragment>({}, CopyFragment<CubeFragment>);
    Prefab::RegisterCopier<SphereFragment>({}, CopyFragment<SphereFragment>);
    Prefab::RegisterCopier<VoxFragment>({}, [](const VoxFragment& s, VoxFragment& d, const CopyMap& map) {
        CopyFragment(s, d, map);
        d.meshFilter = map.Map(s.meshFilter);
    });
    Prefab::RegisterCopier<VoxBlock>({}, [](const VoxBlock& s, VoxBlock& d, const CopyMap& map) {
        d.meshFilter = map.Map(s.meshFilter);
        d.meshRenderer = map.Map(s.meshRenderer);
        d.collider = map.Map(s.collider);
    });
}

} // namespace Vorn
