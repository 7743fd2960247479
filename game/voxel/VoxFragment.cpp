// Single-voxel pieces.
#include "game/voxel/VoxFragment.h"

#include "game/voxel/AssetManager.h"

namespace Vorn {

void VoxFragment::Init(int color, const std::shared_ptr<Engine::Material>& material) {
    AssetManager* assets = AssetManager::Instance();
    Init(assets ? assets->CubeMesh(color) : nullptr, material);
}

void VoxFragment::Init(const std::shared_ptr<Engine::Mesh>& cube,
                       const std::shared_ptr<Engine::Material>& material) {
    if (auto* filter = meshFilter.Get()) filter->SetSharedMesh(cube);
    if (auto* renderer = meshRenderer.Get()) renderer->SetSharedMaterial(material);
}

} // namespace Vorn
