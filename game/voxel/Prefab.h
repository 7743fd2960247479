// Templates that the voxel world copies by the thousand (blocks and single-voxel pieces). A
// template is instantiated once from its layout into a hidden prototype; every further copy is
// made from the prototype's components directly, which costs a fraction of reading the layout
// again. A copy carries every field its type declares (DeclareType), references pointed at the
// copies of their targets, so a field added to a type is copied with no further code. Templates
// holding a type not registered for copying fall back to instantiating the layout each time
// (same result, slower).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Layout.h"

#include <memory>
#include <span>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vorn {

/// Maps nodes and components of the prototype to their copies, for references between them.
class CopyMap : public Engine::CopyTargets {
public:
    CopyMap(std::span<const Engine::Component* const> sources, std::span<Engine::Component* const> copies,
            std::span<const Engine::Node* const> sourceNodes, std::span<Engine::Node* const> nodeCopies)
        : sources_(sources), copies_(copies), sourceNodes_(sourceNodes), nodeCopies_(nodeCopies) {}
    /// The copy of a prototype component or node; null for anything that is not part of the prototype.
    Engine::Component* MapComponent(const Engine::Component* source) const override;
    Engine::Node* MapNode(const Engine::Node* source) const override;

private:
    std::span<const Engine::Component* const> sources_;
    std::span<Engine::Component* const> copies_;
    std::span<const Engine::Node* const> sourceNodes_;
    std::span<Engine::Node* const> nodeCopies_;
};

class Prefab {
public:
    /// Lets templates holding components of type T be copied directly from their prototype. T
    /// must be registered with the type registry; its declared fields are what a copy carries.
    template <typename T> static void RegisterCopier() { AddCopier(std::type_index(typeid(T))); }

    /// `holder` is the node the hidden prototype is kept under (made inactive); null: a root of
    /// the active scene.
    Prefab(std::shared_ptr<Engine::Layout> layout, Engine::Node* holder);
    ~Prefab();
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    const std::shared_ptr<Engine::Layout>& Layout() const { return layout_; }
    /// The hidden prototype, built on first use; null when the layout cannot be instantiated.
    Engine::Node* Prototype();
    /// A copy of the template under parent with the template's local placement. With `active`
    /// false the copy starts inactive and none of its hooks has run yet; otherwise it is active
    /// as the template is. Null when the layout cannot be instantiated.
    Engine::Node* Instantiate(Engine::Node* parent, bool active = true) {
        return Copy(parent, active, nullptr);
    }
    /// Same, returning the copy's first T on its first node (null, and the copy destroyed, when
    /// there is none).
    template <typename T> T* InstantiateAs(Engine::Node* parent, bool active = true) {
        const int index = RootIndexOf(
            typeid(T), [](const Engine::Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
        Engine::Component* first = nullptr;
        Engine::Node* node = Copy(parent, active, index >= 0 ? &first : nullptr, index);
        if (node == nullptr) return nullptr;
        if (first == nullptr) first = node->GetComponent<T>(); // built from the layout
        if (first == nullptr) ReportMissing(*node, typeid(T).name());
        return static_cast<T*>(first);
    }
    /// True when copies are made from the prototype rather than from the layout.
    bool CopiesDirectly();

private:
    /// A registered type's fields, values apart from references (set once every copy exists).
    struct Copier {
        const Engine::TypeInfo* type = nullptr;
        std::vector<const Engine::FieldInfo*> values;
        std::vector<const Engine::FieldInfo*> references;
    };
    /// The prototype in hierarchy order, each node with its parent's place and its components.
    struct Plan {
        struct Item {
            const Engine::Node* node;
            int parent;
            int firstComponent, componentCount;
        };
        std::vector<Item> items;
        std::vector<const Engine::Node*> nodes; ///< items[i].node, for the copy map
        std::vector<const Engine::Component*> components;
        std::vector<const Copier*> copiers;
    };

    static std::unordered_map<std::type_index, std::unique_ptr<Copier>>& Copiers();
    static void AddCopier(std::type_index type);
    static const Copier* FindCopier(const Engine::Component& c);
    Engine::Node* Copy(Engine::Node* parent, bool active, Engine::Component** wanted, int wantedIndex = -1);
    /// Index of the prototype root's first component accepted by `is` (one check per type).
    int RootIndexOf(const std::type_info& type, bool (*is)(const Engine::Component*));
    void ReportMissing(Engine::Node& node, const char* type);

    std::shared_ptr<Engine::Layout> layout_;
    Engine::Handle<Engine::Node> holderParent_;
    bool hasHolderParent_ = false;
    Engine::Handle<Engine::Node> holder_;
    Engine::Handle<Engine::Node> prototype_;
    bool checked_ = false;
    bool direct_ = false;
    Plan plan_;
    std::vector<std::pair<const std::type_info*, int>> rootIndices_;
    std::vector<Engine::Node*> scratchNodes_;
    std::vector<Engine::Component*> scratchCopies_;
};

/// Registers the copiers of the engine's component types used by voxel templates (renderers,
/// mesh slots, bodies, colliders). Idempotent.
void RegisterEngineCopiers();

} // namespace Vorn
