// Drawing meshes on nodes: MeshFilter is the node's mesh slot, MeshRenderer draws that mesh with
// its materials (one pass per material) on the node's layer. Renderers whose meshes share their
// geometry and whose materials share their state are drawn in one instanced call per camera.
//
// In layouts:
//
//   { "type": "MeshFilter", "mesh": "Meshes/Cube" },
//   { "type": "MeshRenderer", "materials": ["Materials/LitWhite"], "castShadows": true }
//
// "mesh" is a built-in mesh path (engine/render/BuiltinMeshes.h lists them); "materials" a list
// of material assets ("Materials/<name>", see engine/render/MaterialAsset.h), one pass each;
// "material": "Materials/<name>" sets just the first, for the usual one-material case (give one
// of the two keys). A bad path is a layout error naming the file, the node and the path; the
// renderer then has no material there and draws nothing for it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/BuiltinMeshes.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace Engine {

class SettledRenderers;
namespace detail {
template <typename T> class Registry;
}

class MeshFilter : public Component {
public:
    MeshFilter() { ++changes_; }
    ~MeshFilter() override { ++changes_; }
    static void DeclareType(TypeBuilder<MeshFilter>& t) { t.Field("mesh", &MeshFilter::mesh_); }

    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        mesh_ = std::move(mesh);
        ++changes_;
        if (GetNode()) GetNode()->NoteChanged();
    }
    /// Counts filters made, destroyed and given another mesh: while it stands still, every
    /// renderer still draws the mesh it found last.
    static uint64_t Changes() { return changes_; }

protected:
    // A filter that comes or goes changes what its node's renderer draws.
    void OnEnable() override { GetNode()->NoteChanged(); }
    void OnDisable() override { GetNode()->NoteChanged(); }

private:
    std::shared_ptr<Mesh> mesh_;
    static inline uint64_t changes_ = 0;
};

/// The layout field "material" of a renderer: reading it sets the renderer's first material.
class FirstMaterialSlot {
public:
    explicit FirstMaterialSlot(std::vector<std::shared_ptr<Material>>* materials = nullptr)
        : materials_(materials) {}
    FirstMaterialSlot(const FirstMaterialSlot&) = delete;
    FirstMaterialSlot& operator=(const FirstMaterialSlot&) = delete;
    void Set(std::shared_ptr<Material> material);

private:
    std::vector<std::shared_ptr<Material>>* materials_;
};

template <> struct FieldCodec<FirstMaterialSlot> {
    static const char* TypeName() { return "asset"; }
    static std::string Read(const Json& j, FirstMaterialSlot& v, FieldReader& r) {
        std::shared_ptr<Material> material;
        std::string err = FieldCodec<std::shared_ptr<Material>>::Read(j, material, r);
        if (err.empty()) v.Set(std::move(material));
        return err;
    }
    static Json Write(const FirstMaterialSlot&) { return nullptr; }
};
/// Only an entry point for layouts: a copy takes the materials through the "materials" field.
inline void CopyFieldValue(const FirstMaterialSlot&, FirstMaterialSlot&, const CopyTargets&) {}

class MeshRenderer : public Component {
public:
    ~MeshRenderer() override;
    static void DeclareType(TypeBuilder<MeshRenderer>& t);

    /// The first material, shared with whoever else holds it.
    std::shared_ptr<Material> SharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    /// The renderer's own copy of its first material, made on first use (null without one).
    std::shared_ptr<Material> GetMaterial();
    /// Own copies of every material, made on first use.
    const std::vector<std::shared_ptr<Material>>& Materials();

    bool CastShadows() const { return castShadows; }
    void SetCastShadows(bool v) { castShadows = v; }
    bool ReceiveShadows() const { return receiveShadows; }
    void SetReceiveShadows(bool v) { receiveShadows = v; }
    /// Probe and occlusion settings; kept for the scene's sake, the renderer has no probes.
    bool UseLightProbes() const { return lightProbes; }
    void SetUseLightProbes(bool v) { lightProbes = v; }
    bool UseReflectionProbes() const { return reflectionProbes; }
    void SetUseReflectionProbes(bool v) { reflectionProbes = v; }
    bool AllowOcclusionWhenDynamic() const { return allowOcclusionWhenDynamic; }
    void SetAllowOcclusionWhenDynamic(bool v) { allowOcclusionWhenDynamic = v; }

    /// The mesh of the MeshFilter on the same node, or null.
    Mesh* GetMesh() const;
    /// World-space box of the mesh.
    Bounds WorldBounds() const;

    /// Every active and enabled renderer (all worlds).
    static const std::vector<MeshRenderer*>& All();

    /// What the renderer needs of this one in a frame, worked out by the frame's first camera
    /// and reused by the others; the world box is recomputed only when the node moved or the
    /// mesh changed since it was last worked out.
    struct DrawState {
        uint64_t frame = 0;         ///< the frame it is for
        const Mesh* mesh = nullptr; ///< null: nothing to draw this frame
        const MeshGeometry* geometry = nullptr;
        const World* world = nullptr;
        uint64_t transformVersion = 0; ///< of the node, when the box was made
        uint64_t meshVersion = 0;
        uint64_t filterChanges = 0; ///< MeshFilter::Changes() when the mesh was looked up
        Bounds bounds;              ///< world-space box of the mesh
        Vec2 uvBase;
        int layer = 0;
    };
    /// This frame's draw state (`frame` counts the renderer's frames, from 1).
    const DrawState& StateForFrame(uint64_t frame) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class SettledRenderers;
    /// Enabled renderers that are in no renderer's set of those standing still.
    static detail::Registry<MeshRenderer>& UnsettledList();
    /// Leaves the set of renderers standing still, if in one (its materials changed).
    void Unsettle();

    std::vector<std::shared_ptr<Material>> materials_;
    FirstMaterialSlot firstMaterial_{&materials_};
    bool ownMaterials_ = false;
    bool castShadows = true;
    bool receiveShadows = true;
    bool lightProbes = true;
    bool reflectionProbes = true;
    bool allowOcclusionWhenDynamic = true;
    mutable Handle<MeshFilter> filter_;
    mutable DrawState draw_;
    int slot_ = -1;
    int unsettledSlot_ = -1;
    SettledRenderers* settled_ = nullptr; // the set this one stands in, or null
    int settledCell_ = -1, settledIndex_ = -1;
    uint64_t stillVersion_ = 0; // node's transform version when it was last seen still
    int stillFrames_ = 0;
};

} // namespace Engine
