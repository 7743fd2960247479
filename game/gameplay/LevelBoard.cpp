// Builds a level's ground board and its hidden tiles.
#include "game/gameplay/LevelBoard.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layout.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/Prefab.h"

#include <algorithm>
#include <cmath>

namespace Vorn {

namespace {
bool Positive(float v) {
    // The finite test also rejects infinity, which would pass the comparison alone.
    return std::isfinite(v) && v > 0;
}
} // namespace

Engine::MeshRenderer* LevelBoard::Renderer() const {
    return renderer_.Get();
}
Engine::Node* LevelBoard::FragmentsNode() const {
    return fragmentsNode_.Get();
}

// Before creation there is no renderer or tile material yet, so only the field changes and the
// build steps read it later. Afterwards both materials are recoloured directly.
void LevelBoard::SetColor(Engine::Color c) {
    color = c;
    if (Engine::MeshRenderer* r = renderer_.Get())
        if (auto material = r->SharedMaterial()) material->SetColor(c);
    if (pieceMaterial_) pieceMaterial_->SetColor(c);
}

void LevelBoard::OnCreate() {
    // Must come first: the build steps scale by these sizes and divide by the tile size.
    CheckSizes();
    BuildGround();
    BuildPieces();
}

void LevelBoard::CheckSizes() {
    // A temporary board supplies the in-class defaults, so the fallbacks cannot drift from the
    // header; a tile size of 0, for instance, becomes 1.
    const LevelBoard defaults;
    auto check = [&](float& v, float fallback, const char* name) {
        if (Positive(v)) return;
        Engine::Log::Error(Engine::Str("LevelBoard on '", GetNode()->Name(), "': ", name, " ", v,
                                       " must be a positive number; ", fallback, " is used"));
        v = fallback;
    };
    check(width, defaults.width, "width");
    check(depth, defaults.depth, "depth");
    check(thickness, defaults.thickness, "thickness");
    check(tileSize, defaults.tileSize, "tileSize");
}

void LevelBoard::BuildGround() {
    AssetManager* assets = AssetManager::Instance();
    Engine::World* world = GetNode()->GetWorld();
    const Engine::Vec3 size{width, thickness, depth};
    // Half the thickness down puts the top face at y 0: at 0.2 thick the centre is at -0.1 and the
    // box spans -0.2 to 0.
    const Engine::Vec3 centre{0, -thickness * 0.5f, 0};

    // The collider stays on the board's own node, so the thrown tiles still land on the ground
    // once the end sequences hide the renderer.
    auto* collider = GetNode()->AddComponent<Engine::BoxCollider>();
    collider->SetSize(size);
    collider->SetCenter(centre);

    Engine::Node* ground = world->CreateNode("Ground", GetNode());
    ground->SetLayer(GetNode()->Layer());
    ground->SetLocalPosition(centre);
    // The size is applied as scale on this child only; the board's own node stays unscaled, so the
    // collider size and the tile positions are not multiplied by it.
    ground->SetLocalScale(size);
    auto* filter = ground->AddComponent<Engine::MeshFilter>();
    auto* renderer = ground->AddComponent<Engine::MeshRenderer>();
    if (assets != nullptr) {
        filter->SetSharedMesh(assets->cubeMesh ? assets->cubeMesh : AssetManager::MakeUnitCube());
        // A copy, so that SetColor on the ground leaves the shared piece material alone.
        auto material = Engine::Material::Copy(*assets->PieceMaterial());
        material->SetColor(color);
        renderer->SetSharedMaterial(std::move(material));
    }
    renderer_ = renderer;
}

void LevelBoard::BuildPieces() {
    AssetManager* assets = AssetManager::Instance();
    Engine::World* world = GetNode()->GetWorld();
    Engine::Node* holder = world->CreateInactiveNode("BoardFragments", GetNode());
    holder->SetLayer(GetNode()->Layer());
    // Stored before the early returns below, so FragmentsNode() answers even when no tiles can be
    // made.
    fragmentsNode_ = holder;
    if (assets == nullptr) return;

    auto layout = pieceTemplate;
    if (!layout)
        if (Engine::AssetStore* store = Engine::AssetStore::Current())
            layout = store->Load<Engine::Layout>(DEFAULT_PIECE_TEMPLATE);
    Prefab* prefab = layout ? assets->PrefabOf(layout) : nullptr;
    if (prefab == nullptr) {
        Engine::Log::Error(Engine::Str("LevelBoard on '", GetNode()->Name(),
                                       "': no piece template; the board has no tiles"));
        return;
    }

    // Rounds to whole tiles, at least one: 20 wide with tiles of 50 gives 0.4, rounds to 0 and is
    // raised to 1.
    columns_ = std::max(1, static_cast<int>(std::lround(width / tileSize)));
    rows_ = std::max(1, static_cast<int>(std::lround(depth / tileSize)));
    if (columns_ * static_cast<long long>(rows_) > MAX_PIECES) {
        // Both counts shrink by the square root of the excess, which keeps the tiles' proportions.
        // A 20 x 30 board with 0.1 tiles gives 200 x 300 = 60000; grow is about 3.83, leaving 52 x
        // 78 = 4056.
        const float grow = std::sqrt(static_cast<float>(columns_) * static_cast<float>(rows_) / MAX_PIECES);
        Engine::Log::Warning(Engine::Str("LevelBoard on '", GetNode()->Name(), "': ", columns_, " x ", rows_,
                                         " tiles are too many; the tiles are made ", grow, " times larger"));
        columns_ = std::max(1, static_cast<int>(std::floor(static_cast<float>(columns_) / grow)));
        rows_ = std::max(1, static_cast<int>(std::floor(static_cast<float>(rows_) / grow)));
    }
    // The real tile size comes from the final counts, so no gap or overhang is left: 20 wide with
    // tiles of 3 makes 7 columns of about 2.86.
    const float tileX = width / static_cast<float>(columns_);
    const float tileZ = depth / static_cast<float>(rows_);

    pieceMaterial_ = Engine::Material::Copy(*assets->PieceMaterial());
    pieceMaterial_->SetColor(color);
    fragments_.reserve(static_cast<size_t>(columns_ * rows_));
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            Fragment* piece = prefab->InstantiateAs<Fragment>(holder, true);
            // Tiles made so far are kept, so Fragments() can then be shorter than Columns() *
            // Rows().
            if (piece == nullptr) return; // the prefab said why
            Engine::Node* node = piece->GetNode();
            // The added half tile places centres, not edges: 20 columns of width 1 run from x -9.5
            // to 9.5. With rows outermost, the tile at column c and row r has index r * columns_ +
            // c.
            node->SetLocalPosition({-width * 0.5f + tileX * (static_cast<float>(c) + 0.5f), -thickness * 0.5f,
                                    -depth * 0.5f + tileZ * (static_cast<float>(r) + 0.5f)});
            node->SetLocalScale({tileX, thickness, tileZ});
            if (Engine::MeshRenderer* mr = piece->MeshRenderer()) mr->SetSharedMaterial(pieceMaterial_);
            fragments_.emplace_back(piece);
        }
}

} // namespace Vorn
