// Mesh renderers: materials, own-copy semantics and the list the renderer walks each frame.
#include "engine/render/MeshRenderer.h"

#include "engine/core/Node.h"
#include "engine/render/SettledRenderers.h"
#include "engine/render/detail/Registry.h"

namespace Engine {

namespace {
// Keeps the lists of enabled renderers, manages shared and own materials, and works out what each
// renderer draws in a frame. Enabling puts a renderer in the full list and, unless it stands in a
// settled set, in the unsettled one; replacing or copying its materials sends it back to the
// unsettled list. StateForFrame finds the mesh through the node's filter and caches the result,
// relying on the filter change count, the mesh version and the node's transform version to tell
// when it is stale.
detail::Registry<MeshRenderer>& Renderers() {
    static detail::Registry<MeshRenderer> r;
    return r;
}
} // namespace

detail::Registry<MeshRenderer>& MeshRenderer::UnsettledList() {
    static detail::Registry<MeshRenderer> r;
    return r;
}

// Replaces entry 0 and leaves later passes alone; a slot bound to no list ignores the call.
void FirstMaterialSlot::Set(std::shared_ptr<Material> material) {
    if (!materials_) return;
    if (materials_->empty())
        materials_->push_back(std::move(material));
    else
        (*materials_)[0] = std::move(material);
}

void MeshRenderer::DeclareType(TypeBuilder<MeshRenderer>& t) {
    t.Field("materials", &MeshRenderer::materials_)
        .Field("material", &MeshRenderer::firstMaterial_)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows)
        .Field("lightProbes", &MeshRenderer::lightProbes)
        .Field("reflectionProbes", &MeshRenderer::reflectionProbes)
        .Field("allowOcclusionWhenDynamic", &MeshRenderer::allowOcclusionWhenDynamic);
}

// The lists hold plain pointers, so an entry left behind would dangle.
MeshRenderer::~MeshRenderer() {
    if (settled_) settled_->Forget(*this);
    Renderers().Remove(slot_);
    UnsettledList().Remove(unsettledSlot_);
}

void MeshRenderer::OnEnable() {
    Renderers().Add(this, slot_);
    if (!settled_) UnsettledList().Add(this, unsettledSlot_);
}

void MeshRenderer::OnDisable() {
    if (settled_) settled_->Evict(*this);
    Renderers().Remove(slot_);
    UnsettledList().Remove(unsettledSlot_);
}

void MeshRenderer::Unsettle() {
    if (!settled_) return;
    settled_->Evict(*this);
    UnsettledList().Add(this, unsettledSlot_);
}

const std::vector<MeshRenderer*>& MeshRenderer::All() {
    return Renderers().Items();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_[0] = std::move(material);
    // Clearing the flag makes the next Materials() call copy every entry again, so the newly
    // shared material is not edited through this renderer.
    ownMaterials_ = false;
    Unsettle();
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ownMaterials_ = false;
    Unsettle();
}

// Copies each non-null entry once; later calls return the same copies, so edits to them persist.
// Null entries stay null, keeping pass positions.
const std::vector<std::shared_ptr<Material>>& MeshRenderer::Materials() {
    if (!ownMaterials_) {
        for (auto& m : materials_)
            if (m) m = Material::Copy(*m);
        ownMaterials_ = true;
        Unsettle();
    }
    return materials_;
}

// Copies all the materials, not just the first, as it goes through Materials().
std::shared_ptr<Material> MeshRenderer::GetMaterial() {
    const auto& m = Materials();
    return m.empty() ? nullptr : m[0];
}

Mesh* MeshRenderer::GetMesh() const {
    MeshFilter* f = filter_.Get();
    // Looks the filter up again once the remembered one is gone or being destroyed.
    if (!f || f->IsDestroying()) {
        f = GetNode() ? GetNode()->GetComponent<MeshFilter>() : nullptr;
        filter_ = f;
    }
    return f ? f->SharedMesh().get() : nullptr;
}

const MeshRenderer::DrawState& MeshRenderer::StateForFrame(uint64_t frame) const {
    if (draw_.frame == frame) return draw_;
    draw_.frame = frame;
    Node* node = GetNode();
    // No filter came, went or changed its mesh since the last look: the mesh is the same.
    const bool sameFilters = draw_.mesh && draw_.filterChanges == MeshFilter::Changes();
    const Mesh* mesh = sameFilters ? draw_.mesh : node ? GetMesh() : nullptr;
    // Asked for every frame, because editing a mesh in place does not move the filter count.
    draw_.geometry = mesh ? mesh->Geometry().get() : nullptr;
    if (!draw_.geometry) {
        // A null mesh makes sameFilters false, so the next frame searches again.
        draw_.mesh = nullptr;
        return draw_;
    }
    draw_.filterChanges = MeshFilter::Changes();
    draw_.world = node->GetWorld();
    draw_.layer = node->Layer();
    draw_.uvBase = mesh->UvOffset();
    const uint64_t version = node->TransformVersion();
    // The world box depends on mesh and transform alone, so a renderer standing still with an
    // unedited mesh keeps its old one.
    if (mesh != draw_.mesh || version != draw_.transformVersion || mesh->Version() != draw_.meshVersion) {
        draw_.mesh = mesh;
        draw_.transformVersion = version;
        draw_.meshVersion = mesh->Version();
        draw_.bounds = mesh->GetBounds().Transformed(node->LocalToWorld());
    }
    return draw_;
}

// Computed afresh on each call, apart from the per-frame state; without a mesh or node it gives a
// default box.
Bounds MeshRenderer::WorldBounds() const {
    Mesh* m = GetMesh();
    if (!m || !GetNode()) return {};
    return m->GetBounds().Transformed(GetNode()->LocalToWorld());
}

} // namespace Engine
