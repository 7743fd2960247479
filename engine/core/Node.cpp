// Node hierarchy, activation and transforms.
#include "engine/core/Node.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace Engine {

Node::Node(World* world, std::string name) : world_(world), name_(std::move(name)) {}

Node::~Node() {
    // The world's changed list holds plain pointers. The slot is set to null rather than erased,
    // so the indices kept by other listed nodes stay right; whoever walks the list has to skip
    // nulls.
    if (changedIndex_ >= 0) world_->changed_[static_cast<size_t>(changedIndex_)] = nullptr;
}

void Node::SetLayer(int layer) {
    VORN_ASSERT(layer >= 0 && layer < 32, "Node layers are numbered 0..31");
    const int before = layer_;
    // Keeps layer_ within 0..31 even if execution goes on past the assert: 40 is stored as 31.
    layer_ = std::clamp(layer, 0, 31);
    if (layer_ != before) NoteChanged();
}

void Node::NoteChanged() {
    // An index of 0 or more means the node is already listed, so it is entered once however often
    // it changes. Nodes nobody watches are not listed.
    if (watchers_ > 0 && changedIndex_ < 0) world_->ListChanged(*this);
}

// Sets the node's own flag; whether it is really active also depends on its ancestors. Under an
// inactive parent only the flag changes and the world is told nothing. Otherwise the whole subtree
// is updated before the world is told, so its handlers see the final state.
void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    bool before = activeInHierarchy_;
    std::vector<Node*> changed;
    UpdateActiveInHierarchy(parentActive, changed);
    if (!before && activeInHierarchy_)
        world_->OnNodeActivated(*this);
    else if (before && !activeInHierarchy_)
        world_->OnNodeDeactivated(changed);
}

// Adds each node whose effective state flips to changed, parents before children. A child switched
// off by its own flag stays inactive when its parent comes on, and its subtree is skipped.
void Node::UpdateActiveInHierarchy(bool parentActive, std::vector<Node*>& changed) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        changed.push_back(this);
    } else if (!now) {
        return; // an inactive subtree stays inactive
    }
    for (auto& c : children_)
        c->UpdateActiveInHierarchy(now, changed);
}

Node* Node::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

// A linear search of the owner's list. Roots are listed by their scene, all other nodes by their
// parent.
int Node::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int current = SiblingIndex();
    if (current < 0) return;
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (index == current) return;
    // Moved out first, so that erase drops an empty pointer and not the node. The index is the
    // final position: moving A to 2 in A B C D leaves B C D after the erase and B C A D after the
    // insert.
    auto self = std::move(list[static_cast<size_t>(current)]);
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

// Walks down one child name per path part, taking the first sibling that matches, active or not.
// It doesn't backtrack: if two children are named a and only the second has a child b, "a/b" gives
// null. An empty path looks for a child with an empty name.
Node* Node::Find(const std::string& path) const {
    const Node* current = this;
    size_t start = 0;
    while (current && start <= path.size()) {
        size_t end = path.find('/', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const Node* next = nullptr;
        for (const auto& c : current->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        current = next;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return const_cast<Node*>(current);
}

// A node counts as a child of itself, which is how SetParent also refuses to put a node under
// itself.
bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

// Climbs to the root because SetParent clears scene_ on nodes that have a parent.
SceneInstance* Node::Scene() const {
    const Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return n->scene_;
}

void Node::Visit(const std::function<bool(Node&)>& fn) {
    // Returning false skips this node's descendants only; its siblings are still visited.
    if (!fn(*this)) return;
    // Index loop: the callback may add children; it must not remove them.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->Visit(fn);
}

std::unique_ptr<Node> Node::DetachFromOwner() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    // From the back: teardown destroys the last sibling first, which makes this O(1) there.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->get() == this) {
            auto self = std::move(*it);
            // base() of a reverse iterator points one element further on, so the iterator is
            // advanced first to make erase hit the emptied slot itself.
            list.erase(std::next(it).base());
            return self;
        }
    }
    VORN_ASSERT(false, "Node is not listed by its owner");
    return nullptr;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == parent_ && (parent || scene_)) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error(Str("Cannot move node '", name_, "' under its own descendant '", parent->name_, "'"));
        return;
    }
    // The world transform and the scene are both found through the old parent chain, so they must
    // be read before the node is detached.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    SceneInstance* scene = Scene();

    auto self = DetachFromOwner();
    if (parent) {
        parent->children_.push_back(std::move(self));
        parent_ = parent;
        scene_ = nullptr;
    } else {
        scene->roots_.push_back(std::move(self));
        parent_ = nullptr;
        scene_ = scene;
    }

    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(worldPos);
            localRotation_ = (parent_->Rotation().Inverse() * worldRot).Normalized();
            Vec3 ps = parent_->LossyScale();
            // Divides out the new parent's scale: world scale 2 under a parent of scale 4 becomes
            // local 0.5. Where the parent's scale is almost zero, the world scale is kept as it
            // is.
            auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
            localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                           safeDiv(worldScale.z, ps.z)};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    worldDirty_ = false; // force the subtree walk below
    MarkTransformDirty();

    bool before = activeInHierarchy_;
    std::vector<Node*> changed;
    // The move alone can switch the node on or off, as when an active node goes under an inactive
    // parent. This comes last so that handlers see the new place and transform.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true, changed);
    if (!before && activeInHierarchy_)
        world_->OnNodeActivated(*this);
    else if (before && !activeInHierarchy_)
        world_->OnNodeDeactivated(changed);
}

// Relies on a clean node never having a dirty ancestor. The version rises only when a clean node
// turns dirty, so several moves between two reads count as one.
void Node::MarkTransformDirty() {
    if (worldDirty_) return; // descendants of a dirty node are dirty already
    worldDirty_ = true;
    ++worldVersion_;
    NoteChanged();
    for (auto& c : children_)
        c->MarkTransformDirty();
}

void Node::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkTransformDirty();
}

void Node::SetLocalRotation(Quat q) {
    localRotation_ = q.Normalized();
    MarkTransformDirty();
}

void Node::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkTransformDirty();
}

void Node::SetLocalTransform(Vec3 p, Quat q, Vec3 s) {
    localPosition_ = p;
    localRotation_ = q.Normalized();
    localScale_ = s;
    MarkTransformDirty();
}

const Mat4& Node::LocalToWorld() const {
    if (worldDirty_) {
        Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        // The parent is brought up to date first, recursively, which keeps that rule for
        // MarkTransformDirty.
        localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
        worldDirty_ = false;
    }
    return localToWorld_;
}

uint64_t Node::TransformVersion() const {
    // Computing the matrix clears the dirty flag, so the next move raises the version again.
    // Without this, a caller polling only the version would miss later moves.
    LocalToWorld();
    return worldVersion_;
}

void Node::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

// Multiplies the ancestors' rotations on the left, up to the root. Scale plays no part, so uneven
// or mirrored scales don't disturb the result.
Quat Node::Rotation() const {
    Quat q = localRotation_;
    for (const Node* n = parent_; n; n = n->parent_)
        q = n->localRotation_ * q;
    return q;
}

void Node::SetRotation(Quat q) {
    // The parent's inverse cancels the turn that Rotation() will put back in front.
    SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * q : q);
}

// Multiplies the scales axis by axis and ignores rotations, so it is only approximate for a turned
// node under an unevenly scaled parent.
Vec3 Node::LossyScale() const {
    Vec3 s = localScale_;
    for (const Node* n = parent_; n; n = n->parent_)
        s = Vec3::Scale(s, n->localScale_);
    return s;
}

void Node::LookAt(Vec3 target, Vec3 up) {
    Vec3 dir = target - Position();
    // A target at the node's own position gives no direction, so the rotation is left alone.
    if (dir.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, up));
}

Component* Node::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->node_ = this;
    // Room for a level piece's few components at once rather than growing one at a time.
    if (components_.capacity() == 0) components_.reserve(4);
    components_.push_back(std::move(component));
    // On an inactive node the component is only stored here, and neither created nor enabled.
    if (activeInHierarchy_) {
        world_->CreateComponent(*raw);
        // The state is read again after CreateComponent, so a component that was disabled,
        // deactivated or marked for destruction meanwhile gets no enable call.
        if (raw->enabled_ && raw->node_->activeInHierarchy_ && !raw->IsDestroying())
            world_->DeliverEnable(*raw);
    }
    return raw;
}

} // namespace Engine
