// Static and dynamic voxel shapes.
#include "game/voxel/VoxShapes.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/VoxFragment.h"

namespace Vorn {

namespace {

std::unique_ptr<VoxModel> LoadAsset(const Engine::Component& owner,
                                    const std::shared_ptr<Engine::BinaryAsset>& asset,
                                    const std::shared_ptr<Engine::Material>& material) {
    if (!asset) {
        Engine::Log::Warning(
            Engine::Str("Voxel shape '", owner.GetNode()->Name(), "' has no voxel file; nothing built"));
        return nullptr;
    }
    return VoxBlock::Load(asset->bytes, material, asset->path);
}

std::shared_ptr<Engine::Material> BaseMaterial() {
    AssetManager* assets = AssetManager::Instance();
    return assets ? assets->voxMaterial : nullptr;
}

} // namespace

void StaticVox::Init() {
    CreateBlock(BaseMaterial());
    if (!block) SetFinished(true);
}

void StaticVox::CreateBlock(const std::shared_ptr<Engine::Material>& material) {
    auto model = LoadAsset(*this, asset, material);
    if (!model) return;
    block = VoxBlock::Create(*model, model->xm, model->xM, model->zm, model->zM, GetNode());
    GetNode()->SetLocalScale({CELL_SIZE, CELL_SIZE, CELL_SIZE});
}

void StaticVox::Interact(Engine::Vec2 p, float radius) {
    VoxBlock* root = block.Get();
    if (root == nullptr || root->Finished()) return;
    root->Interact(p, radius);
    if (root->Finished()) SetFinished(true);
}

void DynamicVox::CreateFragments(const AddFragment& add) {
    auto model = LoadAsset(*this, asset, BaseMaterial());
    if (!model) return;
    AssetManager* assets = AssetManager::Instance();
    if (assets == nullptr) return;
    Engine::Node& node = *GetNode();
    // The container undoes the factory's world rotation and scale, so the pieces line up with the
    // world's axes at the cell size.
    Engine::Node* container = node.GetWorld()->CreateNode("ABC", &node);
    container->SetRotation(Engine::Quat::Identity());
    const Engine::Vec3 s = node.LossyScale();
    auto inverse = [](float v) { return v != 0 ? 1 / v : 1.0f; };
    container->SetLocalScale({inverse(s.x), inverse(s.y), inverse(s.z)});
    container->SetLocalPosition({0, -static_cast<float>(model->ym + model->yM) * 0.1f, 0});
    const float midX = static_cast<float>(model->xm + model->xM) / 2;
    const float midZ = static_cast<float>(model->zm + model->zM) / 2;
    for (int x = model->xm; x <= model->xM; ++x)
        for (int y = model->ym; y <= model->yM; ++y)
            for (int z = model->zm; z <= model->zM; ++z) {
                const uint8_t c = model->GetCellColor(x, y, z);
                if (c == 0) continue;
                VoxFragment* piece = assets->NewVoxFragment(container);
                if (piece == nullptr) continue;
                piece->GetNode()->SetLocalPosition({(static_cast<float>(x) - midX) * StaticVox::CELL_SIZE,
                                                    static_cast<float>(y) * StaticVox::CELL_SIZE,
                                                    (static_cast<float>(z) - midZ) * StaticVox::CELL_SIZE});
                piece->GetNode()->SetLocalScale(
                    {StaticVox::CELL_SIZE, StaticVox::CELL_SIZE, StaticVox::CELL_SIZE});
                piece->Init(c, model->material);
                add(piece);
            }
}

} // namespace Vorn
