// The block tree of a voxel object.
#include "game/voxel/VoxBlock.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/Shape.h"
#include "game/voxel/VoxFragment.h"
#include "geometry/geometry.h"

#include <algorithm>
#include <cmath>

namespace Vorn {

// The library fills flat float and int32 arrays; these element types are read over them directly.
static_assert(sizeof(Engine::Vec3) == 3 * sizeof(float) && sizeof(Engine::Vec2) == 2 * sizeof(float));
static_assert(sizeof(uint32_t) == sizeof(int32_t));

namespace {

std::shared_ptr<const Engine::CollisionMesh> CollisionFrom(const Engine::Mesh& mesh) {
    auto c = std::make_shared<Engine::CollisionMesh>();
    c->positions = mesh.Vertices();
    c->indices.assign(mesh.Triangles().begin(), mesh.Triangles().end());
    return c;
}

} // namespace

std::unique_ptr<VoxModel> VoxBlock::Load(std::span<const uint8_t> data,
                                         const std::shared_ptr<Engine::Material>& material,
                                         std::string_view source) {
    auto model = VoxModel::Load(data, source);
    if (model) model->material = VoxModel::CreateMaterialFromPalette(model->palette, material.get());
    return model;
}

void VoxBlock::MakeMesh(const VoxModel& model, int xm, int xM, int zm, int zM,
                        std::shared_ptr<Engine::Mesh>& mesh) {
    mesh.reset();
    if (xm > xM || zm > zM) return;
    makeMesh(model.voxels.data(), xm, xM, model.ym, model.yM, zm, zM);
    const int32_t v = getVertexCount();
    const int32_t i = getIndexCount();
    if (v <= 0 && i <= 0) return;
    std::vector<Engine::Vec3> positions(static_cast<size_t>(std::max(v, 0)));
    std::vector<Engine::Vec3> normals(positions.size());
    std::vector<Engine::Vec2> uvs(positions.size());
    std::vector<uint32_t> indices(static_cast<size_t>(std::max(i, 0)));
    getMesh(reinterpret_cast<float*>(positions.data()), reinterpret_cast<float*>(normals.data()),
            reinterpret_cast<float*>(uvs.data()), reinterpret_cast<int32_t*>(indices.data()));
    mesh = Engine::Mesh::Create();
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uvs));
    mesh->SetTriangles(std::move(indices));
}

void VoxBlock::MakeMesh(const VoxModel& model, int xm, int xM, int zm, int zM,
                        std::shared_ptr<Engine::Mesh>& mesh,
                        std::shared_ptr<const Engine::CollisionMesh>& colliderMesh) {
    colliderMesh.reset();
    MakeMesh(model, xm, xM, zm, zM, mesh);
    if (!mesh) return;
    const int32_t cv = getColliderVertexCount();
    const int32_t ci = getColliderIndexCount();
    if (cv <= 0 && ci <= 0) return;
    auto c = std::make_shared<Engine::CollisionMesh>();
    c->positions.resize(static_cast<size_t>(std::max(cv, 0)));
    c->indices.resize(static_cast<size_t>(std::max(ci, 0)));
    getColliderMesh(reinterpret_cast<float*>(c->positions.data()), c->indices.data());
    colliderMesh = std::move(c);
}

VoxBlock* VoxBlock::Create(VoxModel& model, int xm, int xM, int zm, int zM, Engine::Node* transform) {
    AssetManager* assets = AssetManager::Instance();
    if (assets == nullptr) return nullptr;
    // The first block's meshes come from the model as loaded; every later one's from the model
    // without its hidden cells.
    std::shared_ptr<Engine::Mesh> mesh;
    std::shared_ptr<const Engine::CollisionMesh> colliderMesh;
    MakeMesh(model, xm, xM, zm, zM, mesh, colliderMesh);
    if (!mesh) return nullptr;
    model.Optimize();
    VoxBlock* block = assets->NewVoxBlock(transform, true);
    if (block == nullptr) return nullptr;
    block->Init(model, xm, xM, zm, zM, mesh, colliderMesh);
    return block;
}

void VoxBlock::Set(const std::shared_ptr<Engine::Mesh>& mesh,
                   const std::shared_ptr<const Engine::CollisionMesh>& colliderMesh,
                   const std::shared_ptr<Engine::Material>& material) {
    if (auto* r = meshRenderer.Get()) r->SetSharedMaterial(material);
    SetMeshes(mesh, colliderMesh);
}

void VoxBlock::SetMeshes(const std::shared_ptr<Engine::Mesh>& mesh,
                         const std::shared_ptr<const Engine::CollisionMesh>& colliderMesh) {
    meshed_ = true;
    if (auto* f = meshFilter.Get()) f->SetSharedMesh(mesh);
    if (auto* c = collider.Get()) {
        if (colliderMesh)
            c->SetMesh(colliderMesh);
        else if (mesh)
            c->SetMesh(CollisionFrom(*mesh));
    }
}

void VoxBlock::EnsureMeshes() {
    if (meshed_ || !source_) return;
    const VoxBlockMeshes::Meshes m = source_->Make(xm_, xM_, zm_, zM_);
    SetMeshes(m.mesh, m.collider);
}

void VoxBlock::ReleaseMeshes() {
    if (!meshed_) return;
    if (auto* f = meshFilter.Get()) f->SetSharedMesh(nullptr);
    if (auto* c = collider.Get()) c->SetMesh(nullptr);
}

void VoxBlock::Init(VoxModel& model, int xm, int xM, int zm, int zM,
                    const std::shared_ptr<Engine::Mesh>& mesh,
                    const std::shared_ptr<const Engine::CollisionMesh>& colliderMesh) {
    AssetManager* assets = AssetManager::Instance();
    if (assets == nullptr) return;
    Set(mesh, colliderMesh, model.material);
    Build(*assets, assets->BlockMeshesFor(model), model.material, xm, xM, zm, zM);
}

void VoxBlock::Build(AssetManager& assets, const std::shared_ptr<const VoxBlockMeshes>& source,
                     const std::shared_ptr<Engine::Material>& material, int xm, int xM, int zm, int zM) {
    source_ = source;
    const auto cell = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, VoxModel::MAX_SIZE - 1)); };
    xm_ = cell(xm);
    xM_ = cell(xM);
    zm_ = cell(zm);
    zM_ = cell(zM);
    const bool column = xm == xM && zm == zM;
    radius_ =
        column ? 0.1f : 0.1f * std::hypot(static_cast<float>(xM - xm + 1), static_cast<float>(zM - zm + 1));
    if (!meshed_)
        if (auto* r = meshRenderer.Get()) r->SetSharedMaterial(material);
    const VoxModel& model = source->Model();

    if (column) {
        children.reset();
        fragments.emplace();
        fragments->reserve(static_cast<size_t>(std::max(model.yM - model.ym + 1, 0)));
        for (int y = model.ym; y <= model.yM; ++y) {
            const uint8_t c = model.GetCellColor(xm, y, zm);
            if (c == 0) continue;
            VoxFragment* fragment = assets.NewVoxFragment(GetNode(), false);
            if (fragment == nullptr) continue;
            fragment->GetNode()->SetLocalPosition({0, static_cast<float>(y) + 0.5f, 0});
            fragment->Init(assets.CubeMesh(c), material);
            fragment->GetNode()->SetActive(false);
            fragments->emplace_back(fragment);
        }
        AddToFragmentCount(static_cast<int>(fragments->size()));
        if (fragments->empty()) finished_ = true;
        return;
    }

    fragments.reset();
    children.emplace();
    const int xmid = (xm + xM) / 2;
    const int zmid = (zm + zM) / 2;
    struct Quadrant {
        int x0, x1, z0, z1;
        float px, pz;
    };
    const auto half = [](int cells) { return static_cast<float>(cells) / 2.0f; };
    const Quadrant quadrants[4] = {
        {xm, xmid, zm, zmid, half(xmid - xM), half(zmid - zM)},
        {xmid + 1, xM, zm, zmid, half(xmid + 1 - xm), half(zmid - zM)},
        {xm, xmid, zmid + 1, zM, half(xmid - xM), half(zmid + 1 - zm)},
        {xmid + 1, xM, zmid + 1, zM, half(xmid + 1 - xm), half(zmid + 1 - zm)},
    };
    for (const Quadrant& q : quadrants) {
        // A footprint without a filled cell has no block. Children are built hidden and without
        // meshes: none of their hooks runs, and nothing is meshed, before their parent breaks.
        if (!source->HasCells(q.x0, q.x1, q.z0, q.z1)) continue;
        VoxBlock* child = assets.NewVoxBlock(GetNode(), false);
        if (child == nullptr) continue;
        child->Build(assets, source, material, q.x0, q.x1, q.z0, q.z1);
        if (child->Finished()) {
            GetNode()->GetWorld()->Destroy(child->GetNode());
            continue;
        }
        child->GetNode()->SetLocalPosition({q.px, 0, q.pz});
        child->GetNode()->SetActive(false);
        children->emplace_back(child);
    }
    if (children->empty()) finished_ = true;
}

Engine::Vec2 VoxBlock::Position() const {
    return GroundPlane(GetNode()->Position());
}

bool VoxBlock::InReach(Engine::Vec2 p, float radius) const {
    return Engine::Vec2::Distance(p, Position()) <= radius_ + radius;
}

void VoxBlock::Interact(Engine::Vec2 p, float radius) {
    if (!InReach(p, radius)) return;
    if (!broken_) {
        broken_ = true;
        if (auto* c = collider.Get()) c->SetEnabled(false);
        if (auto* r = meshRenderer.Get()) r->SetEnabled(false);
        ReleaseMeshes();
        if (children) {
            // A child within the same reach breaks below before it is ever drawn: it needs no meshes.
            for (auto& child : *children)
                if (VoxBlock* b = child.Get()) {
                    if (!b->InReach(p, radius)) b->EnsureMeshes();
                    b->GetNode()->SetActive(true);
                }
        }
    }
    if (fragments) {
        for (auto& handle : *fragments) {
            Fragment* fragment = handle.Get();
            if (fragment == nullptr) continue;
            fragment->GetNode()->SetActive(true);
            BreakToTornado(fragment);
        }
        broken_ = true;
        finished_ = true;
        return;
    }
    if (children->empty()) finished_ = true;
    for (auto it = children->begin(); it != children->end();) {
        const auto next = std::next(it);
        VoxBlock* child = it->Get();
        if (child != nullptr) child->Interact(p, radius);
        if (child == nullptr || child->Finished()) children->erase(it);
        it = next;
    }
    if (children->empty()) finished_ = true;
}

} // namespace Vorn
