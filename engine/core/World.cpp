// Scenes, node creation, lifecycle walks and deferred destruction.
#include "engine/core/World.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Engine {

namespace {
// Worlds form a chain through previous_: each constructor saves the current one here and takes its
// place, and the destructor puts the saved one back.
World* g_current = nullptr;

// Drops the nulls from a list of components and renumbers the rest's index into it.
void Compact(std::vector<Component*>& list, int Component::*index) {
    // Compacts in place: out never runs ahead of the read position, so no unread entry is
    // overwritten. For [A, null, C], A keeps index 0, C moves to slot 1 with its index set to 1,
    // and the list shrinks to 2.
    size_t out = 0;
    for (Component* c : list) {
        if (!c) continue;
        c->*index = static_cast<int>(out);
        list[out++] = c;
    }
    list.resize(out);
}

} // namespace

// Returns a copy of the pointers, so a caller can go on iterating while roots_ changes. Ownership
// stays with the scene.
std::vector<Node*> SceneInstance::Roots() const {
    std::vector<Node*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_)
        out.push_back(r.get());
    return out;
}

World::World() : persistent_(new SceneInstance("DontDestroyOnLoad")) {
    persistent_->persistent_ = true;
    previous_ = g_current;
    g_current = this;
}

World::~World() {
    // Tear down everything with its hooks, the way a scene unload would.
    for (auto& s : scenes_)
        pendingUnload_.push_back(s.get());
    pendingUnload_.push_back(persistent_.get());
    // Runs before g_current is put back, so that destruction hooks calling Current() still reach
    // this world if it is the current one.
    FlushDestroyed();
    if (g_current == this) g_current = previous_;
}

World* World::Current() {
    return g_current;
}

SceneInstance* World::CreateScene(const std::string& name) {
    scenes_.push_back(std::unique_ptr<SceneInstance>(new SceneInstance(name)));
    return scenes_.back().get();
}

std::vector<SceneInstance*> World::Scenes() const {
    std::vector<SceneInstance*> out;
    for (const auto& s : scenes_)
        if (!s->unloading_) out.push_back(s.get());
    return out;
}

// Names need not be unique: the earliest loaded match wins, and a scene already being unloaded is
// never returned.
SceneInstance* World::FindScene(const std::string& name) const {
    for (const auto& s : scenes_)
        if (!s->unloading_ && s->name_ == name) return s.get();
    return nullptr;
}

// Never returns null: when no scene is loaded, or all of them are unloading, it adds one named
// "Main".
SceneInstance* World::ActiveScene() {
    for (const auto& s : scenes_)
        if (!s->unloading_) return s.get();
    return CreateScene("Main");
}

void World::UnloadScene(SceneInstance* scene) {
    if (!scene || scene->persistent_ || scene->unloading_) return;
    // Hides the scene from Scenes(), FindScene() and ActiveScene() at once, though its nodes live
    // until FlushDestroyed. It also keeps a second call from queueing the scene again.
    scene->unloading_ = true;
    pendingUnload_.push_back(scene);
}

Node* World::CreateInactiveNode(const std::string& name, Node* parent, SceneInstance* scene) {
    Node* node = CreateNode(name, parent, scene);
    // CreateNode runs no hooks, so clearing the flags directly leaves no OnDisable owed.
    node->activeSelf_ = false;
    node->activeInHierarchy_ = false;
    return node;
}

Node* World::CreateNode(const std::string& name, Node* parent, SceneInstance* scene) {
    std::unique_ptr<Node> owned(new Node(this, name));
    Node* node = owned.get();
    if (parent) {
        node->parent_ = parent;
        // A level's blocks get four children each and its columns a handful of pieces: room for
        // a few at once rather than growing one at a time.
        if (parent->children_.capacity() == 0) parent->children_.reserve(4);
        parent->children_.push_back(std::move(owned));
        node->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        SceneInstance* s = scene ? scene : ActiveScene();
        node->scene_ = s;
        s->roots_.push_back(std::move(owned));
        node->activeInHierarchy_ = true;
    }
    ++nodeCount_;
    return node;
}

void World::MoveNodeToScene(Node* node, SceneInstance* scene) {
    if (!node || !scene) return;
    // Comes before the scene check because only roots sit in a scene's own list, so a child has to
    // leave its parent first.
    if (node->parent_) node->SetParent(nullptr, true);
    if (node->scene_ == scene) return;
    // self holds ownership between the two lists, so the node keeps its address and existing
    // pointers to it stay valid.
    auto self = node->DetachFromOwner();
    scene->roots_.push_back(std::move(self));
    node->scene_ = scene;
}

void World::DontDestroyOnLoad(Node* node) {
    MoveNodeToScene(node, persistent_.get());
}

void World::Destroy(Node* node) {
    if (!node || node->destroying_) return;
    // Makes repeated requests harmless: one node is queued once, however often it is asked for.
    node->destroying_ = true;
    pendingDestroy_.emplace_back(node);
}

void World::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    pendingDestroy_.emplace_back(component);
}

void World::CreateComponent(Component& c) {
    if (c.created_) return;
    // Set before OnCreate, so a hook that leads back here does not create the component twice.
    c.created_ = true;
    // The index equals the slot about to be filled: with 5 entries it is 5. Destruction uses it to
    // null that slot without searching the list.
    c.worldIndex_ = static_cast<int>(components_.size());
    components_.push_back(&c);
    if (c.frameHooks_) {
        c.hookedIndex_ = static_cast<int>(hooked_.size());
        hooked_.push_back(&c);
    }
    c.OnCreate();
}

// enableDelivered_ pairs the hooks: OnEnable runs once until DeliverDisable clears the flag, and
// OnDisable never runs without an OnEnable before it. Both flip the flag before calling the hook,
// so a nested call does nothing.
void World::DeliverEnable(Component& c) {
    if (c.enableDelivered_) return;
    c.enableDelivered_ = true;
    c.OnEnable();
}

void World::DeliverDisable(Component& c) {
    if (!c.enableDelivered_) return;
    c.enableDelivered_ = false;
    c.OnDisable();
}

void World::CollectSubtree(Node& root, bool activeOnly, std::vector<Node*>& out) {
    // Depth-first pre-order without recursion or a callback: a level's teardown goes over tens of
    // thousands of nodes. Children are pushed last first, so that they come out in order.
    if (activeOnly && !root.activeInHierarchy_) return;
    std::vector<Node*> stack{&root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        out.push_back(n);
        for (auto c = n->children_.rbegin(); c != n->children_.rend(); ++c)
            if (!activeOnly || (*c)->activeInHierarchy_) stack.push_back(c->get());
    }
}

// The hooks below may add nodes and components or move them about, but they cannot free any:
// only FlushDestroyed frees, and no hook reaches it. So the snapshots hold plain pointers.
void World::OnNodeActivated(Node& root) {
    // Snapshot the subtree first: hooks may change it. Creation hooks of the whole subtree run
    // before any activation hook, so references set up in OnCreate are there for OnEnable.
    std::vector<Node*> nodes;
    CollectSubtree(root, true, nodes);
    std::vector<Component*> comps;
    for (Node* n : nodes)
        for (auto& c : n->components_)
            comps.push_back(c.get());
    for (Component* c : comps)
        if (c->node_->activeInHierarchy_) CreateComponent(*c);
    for (Component* c : comps)
        if (c->created_ && c->enabled_ && c->node_->activeInHierarchy_) DeliverEnable(*c);
}

void World::OnNodeDeactivated(const std::vector<Node*>& nodes) {
    std::vector<Component*> comps;
    for (Node* n : nodes)
        for (auto& c : n->components_)
            comps.push_back(c.get());
    for (Component* c : comps)
        if (!c->node_->activeInHierarchy_) DeliverDisable(*c);
}

void World::EnsureStarted(Component& c) {
    if (c.started_) return;
    c.started_ = true;
    c.OnStart();
}

template <typename Fn> void World::Walk(bool startNew, unsigned char hook, Fn&& fn) {
    // Components created during the walk join from the next walk on. The after-per-frame walk
    // skips components that have not had their first frame yet: they begin with a per-frame
    // step (or a physics step), never with an after-per-frame one. One destroyed on the spot
    // during the walk reads as null here (see DestroyComponentNow).
    const size_t count = hooked_.size();
    // Goes by index because a hook may add components and make hooked_ reallocate. Slots do not
    // shift meanwhile: destruction only nulls them, and compaction waits for FlushDestroyed.
    for (size_t i = 0; i < count; ++i) {
        Component* c = hooked_[i];
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (!c->started_) {
            if (!startNew) continue;
            EnsureStarted(*c);
        }
        // The hook mask is tested after starting, so a component with only a late hook still gets
        // OnStart in the first fixed or per-frame walk that finds it active. The active test is
        // repeated because OnStart may have disabled it.
        if ((c->frameHooks_ & hook) && c->IsActiveAndEnabled()) fn(*c);
    }
}

void World::RunFixedUpdate() {
    Walk(true, Component::kHookFixedUpdate, [](Component& c) { c.OnFixedUpdate(); });
}

void World::RunUpdate() {
    Walk(true, Component::kHookUpdate, [](Component& c) { c.OnUpdate(); });
}

void World::RunLateUpdate() {
    Walk(false, Component::kHookLateUpdate, [](Component& c) { c.OnLateUpdate(); });
}

void World::Quit() {
    const size_t count = components_.size();
    // Unlike Walk, this does not ask whether the component is active, so disabled ones are told
    // too.
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]) c->OnApplicationQuit();
}

void World::ApplicationPause(bool paused) {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]) c->OnApplicationPause(paused);
}

void World::DestroyComponentNow(Component* c) {
    compactDue_ = true;
    DeliverDisable(*c);
    c->Release();
    if (c->created_) c->OnDestroy();
    if (c->worldIndex_ >= 0) components_[static_cast<size_t>(c->worldIndex_)] = nullptr;
    if (c->hookedIndex_ >= 0) hooked_[static_cast<size_t>(c->hookedIndex_)] = nullptr;
    auto& list = c->node_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void World::DestroyNow(Node* node) {
    compactDue_ = true;
    // One walk gathers the subtree; the passes below go over flat lists. DestroyNow never runs
    // inside itself (hooks cannot reach FlushDestroyed), so the lists are kept between calls.
    std::vector<Node*>& subtree = destroyNodes_;
    std::vector<Component*>& comps = destroyComponents_;
    subtree.clear();
    comps.clear();
    CollectSubtree(*node, false, subtree);
    if (node->activeInHierarchy_) {
        std::vector<Node*> changed;
        changed.reserve(subtree.size());
        for (Node* n : subtree)
            if (n->activeInHierarchy_) {
                n->activeInHierarchy_ = false;
                changed.push_back(n);
            }
        OnNodeDeactivated(changed);
    }
    // Only created components have hooks to run and places in the lists; the hidden pieces of a
    // level (most of it) have neither.
    for (Node* n : subtree) {
        n->Release();
        for (auto& c : n->components_) {
            c->Release();
            if (c->created_) comps.push_back(c.get());
        }
    }
    for (Component* c : comps)
        c->OnDestroy();
    for (Component* c : comps) {
        if (c->worldIndex_ >= 0) components_[static_cast<size_t>(c->worldIndex_)] = nullptr;
        if (c->hookedIndex_ >= 0) hooked_[static_cast<size_t>(c->hookedIndex_)] = nullptr;
    }
    nodeCount_ -= static_cast<int>(subtree.size());
    subtree.clear();
    comps.clear();
    auto owned = node->DetachFromOwner();
    owned.reset();
}

void World::FlushDestroyed() {
    // Hooks may ask for destruction but never run it: the walks and snapshots rely on nothing
    // being freed while they run.
    VORN_ASSERT(!flushing_,
                "FlushDestroyed was called from a hook; ask for destruction with Destroy instead");
    if (flushing_) {
        Log::Error("FlushDestroyed was called from a hook; the nested call does nothing");
        return;
    }
    flushing_ = true;
    for (int round = 0; round < 64 && (!pendingDestroy_.empty() || !pendingUnload_.empty()); ++round) {
        auto pending = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        auto unloads = std::move(pendingUnload_);
        pendingUnload_.clear();
        // Last root first, so that each one leaves the end of its scene's list.
        for (SceneInstance* s : unloads)
            for (auto r = s->roots_.rbegin(); r != s->roots_.rend(); ++r)
                pending.emplace_back(r->get());

        for (auto& h : pending) {
            Object* o = h.Get();
            if (!o) continue; // already gone with an ancestor
            if (auto* n = dynamic_cast<Node*>(o))
                DestroyNow(n);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c);
        }
        for (SceneInstance* s : unloads) {
            if (s == persistent_.get()) continue;
            if (!s->roots_.empty()) {
                pendingUnload_.push_back(s); // roots added by destruction hooks go next round
                continue;
            }
            auto it =
                std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == s; });
            if (it != scenes_.end()) scenes_.erase(it);
        }
    }
    flushing_ = false;
    if (!pendingDestroy_.empty())
        Log::Error("Destruction hooks kept asking for more destruction; the rest waits for the next frame");

    // Compact the component lists, keeping creation order (only after something has gone: the
    // lists are long in a level).
    if (compactDue_) {
        compactDue_ = false;
        Compact(components_, &Component::worldIndex_);
        Compact(hooked_, &Component::hookedIndex_);
    }
}

void World::ListChanged(Node& node) {
    // Remembers the node's slot in changed_, so that its entry can be found without a search.
    node.changedIndex_ = static_cast<int>(changed_.size());
    changed_.push_back(&node);
}

void World::TakeChangedNodes(std::vector<Node*>& out) {
    out.clear();
    for (Node* n : changed_) {
        if (n == nullptr) continue;
        // Marks the node as no longer listed; its old slot number means nothing once changed_ is
        // cleared.
        n->changedIndex_ = -1;
        out.push_back(n);
    }
    changed_.clear();
}

void World::ForEachComponent(const std::function<void(Component&)>& fn) const {
    // The count is fixed up front, so components created by fn are not visited in this call.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]) fn(*c);
}

// Scenes being unloaded are included. Root counts are read again at each step, so roots appended
// by fn are visited too, but fn must not create scenes, as that can invalidate the loop over
// scenes_.
void World::VisitNodes(const std::function<bool(Node&)>& fn) {
    for (auto& s : scenes_)
        for (size_t i = 0; i < s->roots_.size(); ++i)
            s->roots_[i]->Visit(fn);
    for (size_t i = 0; i < persistent_->roots_.size(); ++i)
        persistent_->roots_[i]->Visit(fn);
}

} // namespace Engine
