// The world: every loaded scene with its nodes, and the lifecycle walks over their components.
// Adding or removing nodes and components during a walk is safe: walks go over a stable list and
// destruction is deferred to FlushDestroyed at the end of the frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

/// One loaded scene: a named container of root nodes.
class SceneInstance final : public Object {
public:
    const std::string& Name() const { return name_; }
    /// Root nodes in order.
    std::vector<Node*> Roots() const;
    int RootCount() const { return static_cast<int>(roots_.size()); }
    bool IsPersistent() const { return persistent_; }

private:
    friend class World;
    friend class Node;
    explicit SceneInstance(std::string name) : name_(std::move(name)) {}
    std::string name_;
    std::vector<std::unique_ptr<Node>> roots_;
    bool persistent_ = false;
    bool unloading_ = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world of the running game (the most recently constructed one still alive).
    static World* Current();

    // Scenes.
    SceneInstance* CreateScene(const std::string& name);
    /// Loaded scenes in load order; excludes the persistent scene and scenes being unloaded.
    std::vector<SceneInstance*> Scenes() const;
    SceneInstance* FindScene(const std::string& name) const;
    /// Holds nodes marked to survive scene unloading.
    SceneInstance* PersistentScene() { return persistent_.get(); }
    /// Scene new root nodes go to when none is named: the first loaded scene (created on demand).
    SceneInstance* ActiveScene();
    /// Destroys the scene's nodes at the end of the frame and removes the scene.
    void UnloadScene(SceneInstance* scene);

    // Nodes.
    /// Creates an active node, under parent if given, else as a root of scene (or ActiveScene()).
    Node* CreateNode(const std::string& name, Node* parent = nullptr, SceneInstance* scene = nullptr);
    /// Creates a node that is not yet active, for building a subtree before running its hooks.
    Node* CreateInactiveNode(const std::string& name, Node* parent = nullptr, SceneInstance* scene = nullptr);
    void MoveNodeToScene(Node* node, SceneInstance* scene);
    void DontDestroyOnLoad(Node* node);

    /// Deferred destruction of a node (with its subtree) or of one component.
    void Destroy(Node* node);
    void Destroy(Component* component);

    // Lifecycle walks, called by the main loop.
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    /// Runs destruction hooks and frees everything asked to be destroyed this frame.
    void FlushDestroyed();
    /// Calls OnApplicationQuit on every created component.
    void Quit();
    /// Calls OnApplicationPause(paused) on every created component.
    void ApplicationPause(bool paused);

    /// Every created component, in creation order (nulls removed at the end of each frame).
    void ForEachComponent(const std::function<void(Component&)>& fn) const;
    /// First created T on a node active in hierarchy, in any scene (the persistent one included),
    /// whether or not its per-frame step is enabled; null if none.
    template <typename T> T* FindObjectOfType() const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && IsLive(*c)) return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && IsLive(*c)) out.push_back(t);
        return out;
    }
    /// Moves the watched nodes listed since the last call into `out` (replacing its contents), in
    /// the order they changed; each is listed again at its next change (see Node::Watch).
    void TakeChangedNodes(std::vector<Node*>& out);

    /// Every node of every scene, depth-first pre-order, scenes in order, persistent last.
    void VisitNodes(const std::function<bool(Node&)>& fn);
    int NodeCount() const { return nodeCount_; }

private:
    friend class Node;
    friend class Component;
    static bool IsLive(const Component& c) {
        return c.IsCreated() && !c.IsDestroying() && c.GetNode() && c.GetNode()->ActiveInHierarchy();
    }
    void ListChanged(Node& node);
    void OnNodeActivated(Node& root);
    void OnNodeDeactivated(const std::vector<Node*>& nodes);
    void CreateComponent(Component& c);
    void DeliverEnable(Component& c);
    void DeliverDisable(Component& c);
    void EnsureStarted(Component& c);
    void DestroyNow(Node* node);
    /// Appends root's subtree to out in hierarchy order; with activeOnly, without inactive subtrees.
    static void CollectSubtree(Node& root, bool activeOnly, std::vector<Node*>& out);
    void DestroyComponentNow(Component* c);
    template <typename Fn> void Walk(bool startNew, unsigned char hook, Fn&& fn);

    // First, so that it outlives every node (a node leaves it when destroyed).
    std::vector<Node*> changed_; // watched nodes that changed; destroyed ones read null
    std::vector<std::unique_ptr<SceneInstance>> scenes_;
    std::unique_ptr<SceneInstance> persistent_;
    std::vector<Component*> components_;
    // The components whose type has at least one per-frame hook, in creation order: the only
    // ones the walks need to look at (a level's pieces have none).
    std::vector<Component*> hooked_;
    bool compactDue_ = false;
    bool flushing_ = false;
    std::vector<Handle<Object>> pendingDestroy_;
    std::vector<SceneInstance*> pendingUnload_;
    std::vector<Node*> destroyNodes_;           // scratch of DestroyNow
    std::vector<Component*> destroyComponents_; // scratch of DestroyNow
    int nodeCount_ = 0;
    World* previous_ = nullptr;
};

} // namespace Engine
