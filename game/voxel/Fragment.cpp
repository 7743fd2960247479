// Breakable pieces.
#include "game/voxel/Fragment.h"

#include "engine/core/Node.h"
#include "game/voxel/AssetManager.h"

#include <cmath>

namespace Vorn {

// A mirrored piece (negative scale) is as big as its mirror image.
float Fragment::Radius() const {
    return std::abs(GetNode()->LocalScale().y) * 0.5f;
}

Engine::Vec2 Fragment::Position() const {
    return GroundPlane(GetNode()->Position());
}

void Fragment::Activate() {
    if (auto* b = body.Get()) b->SetIsKinematic(false);
}

void Fragment::Deactivate() {
    if (auto* b = body.Get()) {
        b->SetIsKinematic(true);
        b->SetDetectCollisions(false);
    }
}

float SphereFragment::Radius() const {
    return std::abs(GetNode()->LocalScale().x) * 0.5f;
}

namespace {

void GiveDefaultLook(Fragment& piece, bool sphere) {
    AssetManager* assets = AssetManager::Instance();
    if (assets == nullptr) return;
    auto* filter = piece.GetNode()->GetComponent<Engine::MeshFilter>();
    if (filter != nullptr && !filter->SharedMesh())
        filter->SetSharedMesh(sphere ? assets->SphereMesh() : assets->cubeMesh);
    Engine::MeshRenderer* renderer = piece.MeshRenderer();
    if (renderer != nullptr && !renderer->SharedMaterial())
        renderer->SetSharedMaterial(assets->PieceMaterial());
}

} // namespace

void CubeFragment::OnCreate() {
    GiveDefaultLook(*this, false);
}

void SphereFragment::OnCreate() {
    GiveDefaultLook(*this, true);
}

} // namespace Vorn
