// Whole voxel models on nodes, meshed once per file, scale and material.
#include "game/voxel/VoxModelView.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/VoxBlock.h"

#include <algorithm>
#include <typeindex>
#include <vector>

namespace Vorn {

namespace {

// Meshes made for a file, scale and base material, held while any view shows them. Identity is by
// the objects themselves (weak pointers), so a freed asset whose address is reused cannot match.
struct Built {
    std::weak_ptr<Engine::BinaryAsset> asset;
    std::weak_ptr<Engine::Material> base;
    float scale = 0;
    std::weak_ptr<Engine::Mesh> mesh;
    std::weak_ptr<Engine::Material> material;
};

std::vector<Built>& BuiltModels() {
    static std::vector<Built> built; // main thread only, like every component
    return built;
}

std::shared_ptr<Engine::Material> BaseMaterial(const Engine::Node& node,
                                               const std::shared_ptr<Engine::Material>& chosen) {
    if (chosen) return chosen;
    // Only a manager that is already there: a decoration must not bring up the level's services.
    AssetManager* assets = node.GetWorld() ? node.GetWorld()->FindObjectOfType<AssetManager>() : nullptr;
    if (assets && assets->voxMaterial) return assets->voxMaterial;
    static std::weak_ptr<Engine::Material> fallback;
    auto m = fallback.lock();
    if (!m) {
        m = Engine::Material::Create(Engine::Shader::Find(AssetManager::DEFAULT_VOX_SHADER));
        fallback = m;
    }
    return m;
}

} // namespace

void VoxModelView::OnCreate() {
    Rebuild();
}

bool VoxModelView::Rebuild() {
    mesh_.reset();
    file_.reset();
    base_.reset();
    Engine::Node& node = *GetNode();
    auto* filter = node.GetComponent<Engine::MeshFilter>();
    auto* renderer = node.GetComponent<Engine::MeshRenderer>();
    auto clear = [&] {
        if (filter) filter->SetSharedMesh(nullptr);
        if (renderer) renderer->SetSharedMaterials({});
        return false;
    };
    if (asset.empty()) {
        Engine::Log::Error(
            Engine::Str("VoxModelView on '", node.Name(), "' names no voxel file; nothing drawn"));
        return clear();
    }
    Engine::AssetStore* store = Engine::AssetStore::Current();
    auto file = store ? std::static_pointer_cast<Engine::BinaryAsset>(
                            store->LoadRaw(asset, std::type_index(typeid(Engine::BinaryAsset)), true))
                      : nullptr;
    if (!file) {
        Engine::Log::Error(Engine::Str("VoxModelView on '", node.Name(), "': voxel file '", asset,
                                       "' could not be found or read; nothing drawn"));
        return clear();
    }
    float cell = scale;
    if (!(cell > 0)) {
        Engine::Log::Warning(Engine::Str("VoxModelView on '", node.Name(), "': scale ", scale,
                                         " is not above 0; ", DEFAULT_SCALE, " used"));
        cell = DEFAULT_SCALE;
    }
    auto base = BaseMaterial(node, material);

    auto& built = BuiltModels();
    std::erase_if(built, [](const Built& b) { return b.mesh.expired() || b.asset.expired(); });
    std::shared_ptr<Engine::Material> palette;
    for (const Built& b : built) {
        if (b.asset.lock() != file || b.base.lock() != base || b.scale != cell) continue;
        mesh_ = b.mesh.lock();
        palette = b.material.lock();
        if (mesh_ && palette) break;
        mesh_.reset();
    }
    if (!mesh_) {
        auto model = VoxBlock::Load(file->bytes, base, file->path);
        if (!model) {
            Engine::Log::Error(Engine::Str("VoxModelView on '", node.Name(), "': '", asset,
                                           "' is not a voxel file; nothing drawn"));
            return clear();
        }
        std::shared_ptr<Engine::Mesh> mesh;
        if (!model->IsEmpty()) VoxBlock::MakeMesh(*model, model->xm, model->xM, model->zm, model->zM, mesh);
        if (!mesh) {
            Engine::Log::Warning(Engine::Str("VoxModelView on '", node.Name(), "': '", asset,
                                             "' holds no voxels; nothing drawn"));
            return clear();
        }
        std::vector<Engine::Vec3> positions = mesh->Vertices();
        for (Engine::Vec3& p : positions)
            p = p * cell;
        mesh->SetVertices(std::move(positions));
        mesh_ = std::move(mesh);
        palette = model->material;
        built.push_back({file, base, cell, mesh_, palette});
    }
    if (!filter) filter = node.AddComponent<Engine::MeshFilter>();
    if (!renderer) renderer = node.AddComponent<Engine::MeshRenderer>();
    file_ = std::move(file);
    base_ = std::move(base);
    filter->SetSharedMesh(mesh_);
    renderer->SetSharedMaterial(palette);
    return true;
}

} // namespace Vorn
