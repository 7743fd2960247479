// Box, pillar and collection factories.
#include "game/voxel/FragmentFactories.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/MeshRenderer.h"
#include "game/voxel/AssetManager.h"

#include <cmath>

namespace Vorn {

namespace {

/// More pieces than this from one factory is a layout mistake that would stall the level.
constexpr double MAX_PIECES = 1'000'000;

void DisableOwnRenderer(Engine::Node& node) {
    if (auto* r = node.GetComponent<Engine::MeshRenderer>()) r->SetEnabled(false);
}

/// The template's prefab and one tinted copy of its renderer's material (none without a renderer).
Prefab* PrepareTemplate(const Engine::Component& factory, const std::shared_ptr<Engine::Layout>& layout,
                        Engine::Color color, std::shared_ptr<Engine::Material>& material) {
    const std::string& name = factory.GetNode()->Name();
    if (!layout) {
        Engine::Log::Error(
            Engine::Str("Fragment factory '", name, "' has no fragmentTemplate; it makes no piece"));
        return nullptr;
    }
    AssetManager* assets = AssetManager::Instance();
    Prefab* prefab = assets ? assets->PrefabOf(layout) : nullptr;
    if (prefab == nullptr || prefab->Prototype() == nullptr) return nullptr;
    material.reset();
    if (auto* r = prefab->Prototype()->GetComponent<Engine::MeshRenderer>()) {
        // A template without a material of its own is tinted from the plain piece material.
        const auto& base = r->SharedMaterial() ? r->SharedMaterial() : assets->PieceMaterial();
        material = Engine::Material::Copy(*base);
        material->SetColor(color);
    }
    return prefab;
}

Fragment* NewPiece(Prefab& prefab, Engine::Node& parent, const std::shared_ptr<Engine::Material>& material) {
    auto* piece = prefab.InstantiateAs<Fragment>(&parent);
    if (piece == nullptr) return nullptr;
    if (material) {
        if (auto* r = piece->GetNode()->GetComponent<Engine::MeshRenderer>()) r->SetSharedMaterial(material);
    }
    return piece;
}

bool SaneCount(const Engine::Node& node, double count) {
    if (std::isfinite(count) && count <= MAX_PIECES) return true;
    Engine::Log::Error(Engine::Str("Fragment factory '", node.Name(), "' would make ", count,
                                   " pieces (check its scale and piece sizes); it makes none"));
    return false;
}

} // namespace

void FragmentBox::CreateFragments(const AddFragment& add) {
    Engine::Node& node = *GetNode();
    std::shared_ptr<Engine::Material> material;
    Prefab* prefab = PrepareTemplate(*this, fragmentTemplate, color, material);
    if (prefab == nullptr) return;
    const Engine::Vec3 s = node.LocalScale();
    const double cx = std::ceil(s.x / fragmentSizeX), cy = std::ceil(s.y / fragmentSizeY),
                 cz = std::ceil(s.z / fragmentSizeZ);
    if (!SaneCount(node, std::max(cx, 0.0) * std::max(cy, 0.0) * std::max(cz, 0.0))) return;
    const int nx = static_cast<int>(cx), ny = static_cast<int>(cy), nz = static_cast<int>(cz);
    node.SetLocalScale({1, 1, 1});
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                const int w = (i == 0) + (i == nx - 1) + (j == 0) + (j == ny - 1) + (k == 0) + (k == nz - 1);
                bool make = w >= 2;
                if (w == 0) make = inside;
                if (w == 1) {
                    make = (i == 0 && left) || (i == nx - 1 && right) || (j == 0 && bottom) ||
                           (j == ny - 1 && top) || (k == 0 && near) || (k == nz - 1 && far);
                }
                if (!make) continue;
                Fragment* piece = NewPiece(*prefab, node, material);
                if (piece == nullptr) continue;
                piece->GetNode()->SetLocalScale({fragmentSizeX, fragmentSizeY, fragmentSizeZ});
                // The piece's centre along one axis: `index` of `count` pieces of `size`, centred.
                const auto at = [](float size, int index, int count) {
                    return size * static_cast<float>(index) - size * static_cast<float>(count - 1) / 2.0f;
                };
                piece->GetNode()->SetLocalPosition(
                    {at(fragmentSizeX, i, nx), at(fragmentSizeY, j, ny), at(fragmentSizeZ, k, nz)});
                add(piece);
            }
    DisableOwnRenderer(node);
}

void FragmentPillar::CreateFragments(const AddFragment& add) {
    Engine::Node& node = *GetNode();
    DisableOwnRenderer(node);
    std::shared_ptr<Engine::Material> material;
    Prefab* prefab = PrepareTemplate(*this, fragmentTemplate, color, material);
    if (prefab == nullptr) return;
    const float pitch = spacing + fragmentSizeY;
    const double rings = std::ceil(std::fabs(node.LocalScale().y / pitch));
    if (!SaneCount(node, rings * std::max(std::ceil(static_cast<double>(segmentCount)), 0.0))) return;
    const int n = static_cast<int>(rings);
    for (int r = 0; r < n; ++r) {
        for (int k = 0; static_cast<float>(k) < segmentCount; ++k) {
            const float a = static_cast<float>(k) * 2.0f * Engine::PI / segmentCount;
            Fragment* piece = NewPiece(*prefab, node, material);
            if (piece == nullptr) continue;
            const Engine::Vec3 s = node.LocalScale();
            piece->GetNode()->SetLocalScale({fragmentSizeX, fragmentSizeY, fragmentSizeZ});
            piece->GetNode()->SetLocalPosition({std::cos(a) * s.x / 2,
                                                pitch * static_cast<float>(r) - s.y / 2 + fragmentSizeY / 2,
                                                std::sin(a) * s.z / 2});
            piece->GetNode()->SetLocalEulerAngles({0, -360.0f * static_cast<float>(k) / segmentCount, 0});
            add(piece);
        }
    }
    node.SetLocalScale({1, 1, 1});
}

void FragmentCollection::CreateFragments(const AddFragment& add) {
    for (Fragment* piece : GetNode()->GetComponentsInChildren<Fragment>())
        add(piece);
}

} // namespace Vorn
