// Scene nodes: name, tag, layer, active flag, ordered children, a local transform and components.
// "Active in hierarchy" means the node and all its ancestors are active. World matrices are cached
// and recomputed when dirty. Nodes are created and destroyed through the World; destruction is
// deferred to the end of the frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class SceneInstance;
class World;

class Node final : public Object {
public:
    ~Node() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    /// Layer number 0..31.
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Activating runs creation and activation hooks of the subtree that becomes active.
    void SetActive(bool active);

    // Hierarchy.
    Node* Parent() const { return parent_; }
    /// Moves the node under parent (null: a root of its scene). With worldPositionStays the world
    /// position, rotation and scale are kept.
    void SetParent(Node* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Node* Child(int index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Finds a descendant by a slash-separated path of names ("panel/title").
    Node* Find(const std::string& path) const;
    bool IsChildOf(const Node* ancestor) const;
    SceneInstance* Scene() const;
    World* GetWorld() const { return world_; }
    /// Depth-first pre-order visit of this node and its descendants; return false to skip a subtree.
    void Visit(const std::function<bool(Node&)>& fn);

    // Local transform.
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    void SetLocalTransform(Vec3 p, Quat q, Vec3 s);

    // World transform.
    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 Position() const { return LocalToWorld().Translation(); }
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    /// World scale, ignoring any shear from rotated non-uniform parents.
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 p) const { return LocalToWorld().MultiplyPoint3x4(p); }
    Vec3 InverseTransformPoint(Vec3 p) const { return WorldToLocal().MultiplyPoint3x4(p); }
    Vec3 TransformDirection(Vec3 d) const { return Rotation() * d; }
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    void LookAt(Vec3 target, Vec3 up = Vec3::Up());
    /// Increments whenever this node's world transform may have changed (own or an ancestor's).
    uint64_t TransformVersion() const;

    // Watching: for whoever keeps state worked out from a node (the renderer's set of renderers
    // that stood still). A watched node is listed with its world (World::TakeChangedNodes) at the
    // first change after each look at its world transform: a move of its own or of an ancestor,
    // a change of layer, or a change a component reports with NoteChanged. Calls nest.
    void Watch() { ++watchers_; }
    void Unwatch() {
        assert(watchers_ > 0 && "Node::Unwatch without a matching Watch");
        if (watchers_ > 0) --watchers_;
    }
    bool IsWatched() const { return watchers_ > 0; }
    /// Something drawn or cached from this node changed (a component's mesh, say).
    void NoteChanged();

    // Components.
    template <typename T, typename... Args> T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        raw->template DeclareFrameHooks<T>();
        AttachComponent(std::move(owned));
        return raw;
    }
    /// Adds an already constructed component (used by layouts and the type registry).
    Component* AttachComponent(std::unique_ptr<Component> component);
    /// Makes room for `count` components in all, for a caller that knows how many it will add.
    void ReserveComponents(size_t count) { components_.reserve(count); }
    template <typename T> T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
        return out;
    }
    /// First T on this node or its descendants (pre-order); inactive ones only if asked for.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) {
        T* found = nullptr;
        Visit([&](Node& n) {
            if (found) return false;
            if (!includeInactive && !n.ActiveInHierarchy()) return false;
            found = n.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        Visit([&](Node& n) {
            if (!includeInactive && !n.ActiveInHierarchy()) return false;
            for (T* t : n.GetComponents<T>())
                out.push_back(t);
            return true;
        });
        return out;
    }
    template <typename T> T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (T* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class World;
    friend class SceneInstance;
    Node(World* world, std::string name);

    void MarkTransformDirty();
    void UpdateActiveInHierarchy(bool parentActive, std::vector<Node*>& changed);
    std::unique_ptr<Node> DetachFromOwner();

    World* world_;
    SceneInstance* scene_ = nullptr; // set on roots only
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;

    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 localToWorld_;
    mutable bool worldDirty_ = true;
    mutable uint64_t worldVersion_ = 1;
    int watchers_ = 0;
    int changedIndex_ = -1; // place in the world's list of changed watched nodes
};

} // namespace Engine
