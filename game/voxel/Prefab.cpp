// Prototype copies of templates.
#include "game/voxel/Prefab.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

#include <unordered_map>

namespace Vorn {

Engine::Component* CopyMap::MapComponent(const Engine::Component* source) const {
    if (source == nullptr) return nullptr;
    for (size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i] == source) return copies_[i];
    return nullptr;
}

Engine::Node* CopyMap::MapNode(const Engine::Node* source) const {
    if (source == nullptr) return nullptr;
    for (size_t i = 0; i < sourceNodes_.size(); ++i)
        if (sourceNodes_[i] == source) return nodeCopies_[i];
    return nullptr;
}

// Entries are never removed, so plans may keep pointers to them.
std::unordered_map<std::type_index, std::unique_ptr<Prefab::Copier>>& Prefab::Copiers() {
    static std::unordered_map<std::type_index, std::unique_ptr<Copier>> copiers;
    return copiers;
}

void Prefab::AddCopier(std::type_index type) {
    auto& slot = Copiers()[type];
    if (!slot) slot = std::make_unique<Copier>();
}

const Prefab::Copier* Prefab::FindCopier(const Engine::Component& c) {
    auto& all = Copiers();
    auto it = all.find(std::type_index(typeid(c)));
    if (it == all.end()) return nullptr;
    Copier& copier = *it->second;
    // Resolved on first use: types may register with the registry after their copier.
    if (copier.type == nullptr) {
        const Engine::TypeInfo* type = Engine::TypeRegistry::Instance().Find(it->first);
        if (type == nullptr || !type->create) {
            Engine::Log::Error(
                Engine::Str("Prefab: '", Engine::QualifiedTypeName(typeid(c)),
                            "' has a copier but is not a registered component type; copies of its "
                            "templates are built from the layout"));
            return nullptr;
        }
        for (const auto& f : type->fields)
            (f.reference ? copier.references : copier.values).push_back(&f);
        copier.type = type;
    }
    return &copier;
}

void RegisterEngineCopiers() {
    Prefab::RegisterCopier<Engine::MeshFilter>();
    Prefab::RegisterCopier<Engine::MeshRenderer>();
    Prefab::RegisterCopier<Engine::Rigidbody>();
    Prefab::RegisterCopier<Engine::BoxCollider>();
    Prefab::RegisterCopier<Engine::SphereCollider>();
    Prefab::RegisterCopier<Engine::CapsuleCollider>();
    Prefab::RegisterCopier<Engine::MeshCollider>();
}

Prefab::Prefab(std::shared_ptr<Engine::Layout> layout, Engine::Node* holder)
    : layout_(std::move(layout)), holderParent_(holder), hasHolderParent_(holder != nullptr) {}

Prefab::~Prefab() {
    if (Engine::Node* h = holder_.Get()) h->GetWorld()->Destroy(h);
}

Engine::Node* Prefab::Prototype() {
    if (Engine::Node* p = prototype_.Get(); p && !p->IsDestroying()) return p;
    if (!layout_) return nullptr;
    Engine::World* world = Engine::World::Current();
    if (world == nullptr) return nullptr;
    // A holder that went with its scene (or its parent) is made again.
    Engine::Node* holder = holder_.Get();
    if (holder == nullptr || holder->IsDestroying()) {
        Engine::Node* parent = holderParent_.Get();
        if (hasHolderParent_ && (parent == nullptr || parent->IsDestroying())) return nullptr;
        holder = world->CreateInactiveNode("Prototype of " + layout_->Path(), parent);
        holder_ = holder;
    }
    Engine::Node* proto = Engine::Instantiate(*layout_, holder);
    prototype_ = proto;
    checked_ = false;
    return proto;
}

bool Prefab::CopiesDirectly() {
    Engine::Node* proto = Prototype();
    if (proto == nullptr) return false;
    if (checked_) return direct_;
    checked_ = true;
    direct_ = true;
    plan_ = Plan{};
    rootIndices_.clear();
    std::vector<std::pair<const Engine::Node*, int>> todo{{proto, -1}};
    while (!todo.empty() && direct_) {
        const auto [node, parent] = todo.back();
        todo.pop_back();
        const int self = static_cast<int>(plan_.items.size());
        Plan::Item item{node, parent, static_cast<int>(plan_.components.size()), 0};
        plan_.nodes.push_back(node);
        for (const auto& c : node->Components()) {
            if (c->IsDestroying()) continue;
            const Copier* copier = FindCopier(*c);
            if (copier == nullptr) {
                Engine::Log::Info(Engine::Str("Template '", layout_->Path(), "': component '", c->TypeName(),
                                              "' has no copier; copies are built from the layout"));
                direct_ = false;
                break;
            }
            plan_.components.push_back(c.get());
            plan_.copiers.push_back(copier);
            ++item.componentCount;
        }
        plan_.items.push_back(item);
        // Children pushed last first, so that they come out in order: the plan is in pre-order.
        for (int i = node->ChildCount() - 1; i >= 0; --i)
            if (!node->Child(i)->IsDestroying()) todo.emplace_back(node->Child(i), self);
    }
    if (!direct_) plan_ = Plan{};
    return direct_;
}

int Prefab::RootIndexOf(const std::type_info& type, bool (*is)(const Engine::Component*)) {
    if (!CopiesDirectly()) return -1;
    for (const auto& [t, index] : rootIndices_)
        if (*t == type) return index;
    int found = -1;
    const Plan::Item& root = plan_.items.front();
    for (int i = 0; i < root.componentCount && found < 0; ++i)
        if (is(plan_.components[static_cast<size_t>(root.firstComponent + i)]))
            found = root.firstComponent + i;
    rootIndices_.emplace_back(&type, found);
    return found;
}

Engine::Node* Prefab::Copy(Engine::Node* parent, bool active, Engine::Component** wanted, int wantedIndex) {
    if (!CopiesDirectly()) {
        if (!layout_) return nullptr;
        Engine::Node* node = Engine::Instantiate(*layout_, parent);
        if (node != nullptr && !active) node->SetActive(false);
        return node;
    }
    // Scratch kept between copies; a hook that copies this prefab again runs only after its last use.
    // Values need no targets: references are carried once every copy exists.
    const CopyMap noTargets({}, {}, {}, {});
    std::vector<Engine::Node*>& nodes = scratchNodes_;
    std::vector<Engine::Component*>& copies = scratchCopies_;
    nodes.assign(plan_.items.size(), nullptr);
    copies.assign(plan_.components.size(), nullptr);
    for (size_t n = 0; n < plan_.items.size(); ++n) {
        const Plan::Item& item = plan_.items[n];
        const Engine::Node& source = *item.node;
        Engine::Node* under = item.parent < 0 ? parent : nodes[static_cast<size_t>(item.parent)];
        Engine::Node* node = source.GetWorld()->CreateInactiveNode(source.Name(), under);
        node->SetTag(source.Tag());
        node->SetLayer(source.Layer());
        node->SetLocalTransform(source.LocalPosition(), source.LocalRotation(), source.LocalScale());
        node->ReserveComponents(static_cast<size_t>(item.componentCount));
        for (int i = 0; i < item.componentCount; ++i) {
            const auto k = static_cast<size_t>(item.firstComponent + i);
            const Copier& copier = *plan_.copiers[k];
            const Engine::Component& from = *plan_.components[k];
            std::unique_ptr<Engine::Component> copy = copier.type->create();
            for (const Engine::FieldInfo* f : copier.values)
                f->copy(from, *copy, noTargets);
            copy->SetEnabled(from.Enabled());
            copies[k] = node->AttachComponent(std::move(copy));
        }
        // Below an inactive copy, setting the flag runs no hook.
        if (item.parent >= 0) node->SetActive(source.ActiveSelf());
        nodes[n] = node;
    }
    const CopyMap map(plan_.components, copies, plan_.nodes, nodes);
    for (size_t k = 0; k < copies.size(); ++k)
        for (const Engine::FieldInfo* f : plan_.copiers[k]->references)
            f->copy(*plan_.components[k], *copies[k], map);
    if (wanted != nullptr && wantedIndex >= 0) *wanted = copies[static_cast<size_t>(wantedIndex)];
    Engine::Node* root = nodes.front();
    if (active && plan_.items.front().node->ActiveSelf()) root->SetActive(true);
    return root;
}

void Prefab::ReportMissing(Engine::Node& node, const char* type) {
    Engine::Log::Error(Engine::Str("Template '", layout_ ? layout_->Path() : std::string("?"), "' has no ",
                                   type, " on its first node; the copy is dropped"));
    node.GetWorld()->Destroy(&node);
}

} // namespace Vorn
