// Layout parsing and instantiation.
#include "engine/scene/Layout.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Assert.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/QuitSignal.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace Engine {

namespace {

// A node level is an object in a "children" list: two levels of JSON, plus a few for the file's
// frame and for field values.
constexpr int MAX_JSON_DEPTH = 2 * MAX_LAYOUT_DEPTH + 8;

} // namespace

std::shared_ptr<Layout> Layout::Parse(const std::string& path, const std::string& text, std::string& error) {
    if (JsonNestingDepth(text) > MAX_JSON_DEPTH) {
        error = Str("nested deeper than ", MAX_LAYOUT_DEPTH, " nodes");
        return nullptr;
    }
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = "not valid JSON";
        return nullptr;
    }
    if (!root.is_object() || !root.contains("nodes") || !root["nodes"].is_array()) {
        error = "expected an object with a \"nodes\" list";
        return nullptr;
    }
    auto layout = std::make_shared<Layout>();
    layout->path_ = path;
    layout->root_ = std::move(root);
    return layout;
}

namespace {

constexpr int MAX_TEMPLATE_DEPTH = 16;

/// What all the passes of one build share: the chain of templates being included, the nodes made
/// so far, and whether the build has been stopped (after its one error line).
struct BuildContext {
    std::vector<std::string> includes;
    std::size_t nodes = 0;
    bool stopped = false;
};

/// One pass over one layout file: its ids, its deferred references, its errors.
class BuildPass : public FieldReader {
public:
    BuildPass(World& world, AssetStore* assets, const Layout& layout, BuildContext& context, int depth,
              int baseLevel)
        : world_(world), assets_(assets), layout_(layout), context_(context), depth_(depth),
          baseLevel_(baseLevel) {}

    /// Builds one node and its subtree under parent (or as a root of scene). Null once the build
    /// has been stopped.
    Node* BuildNode(const Json& j, Node* parent, SceneInstance* scene, const std::string& parentPath,
                    bool isTop, bool& wantedActive, int level = 0);
    void ResolveReferences();
    int Errors() const { return errors_; }

    void DeferNodeRef(const std::string& id, std::function<void(Node*)> assign) override {
        nodeRefs_.push_back({id, nodePath_, fieldName_, std::move(assign)});
    }
    void DeferComponentRef(const std::string& id, std::function<bool(Component*)> accept) override {
        compRefs_.push_back({id, nodePath_, fieldName_, std::move(accept)});
    }
    std::shared_ptr<void> LoadAsset(const std::string& path, std::type_index type) override {
        if (!assets_) return nullptr;
        return assets_->LoadRaw(path, type);
    }

private:
    void Error(const std::string& nodePath, const std::string& message) {
        ++errors_;
        Log::Error(Str("Layout '", layout_.Path(), "': node '", nodePath, "': ", message));
    }
    /// Ends the whole build with one error: what was built so far stays.
    void Stop(const std::string& nodePath, const std::string& message) {
        if (context_.stopped) return;
        Error(nodePath, message + "; the layout stops loading here");
        context_.stopped = true;
    }
    void ApplyNodeKeys(const Json& j, Node& node, const std::string& path);
    void AddComponents(const Json& list, Node& node, const std::string& path);

    struct NodeRef {
        std::string id, nodePath, field;
        std::function<void(Node*)> assign;
    };
    struct CompRef {
        std::string id, nodePath, field;
        std::function<bool(Component*)> accept;
    };

    World& world_;
    AssetStore* assets_;
    const Layout& layout_;
    BuildContext& context_;
    int depth_;     // templates included above this file
    int baseLevel_; // node level of this file's top node in the whole build
    std::unordered_map<std::string, Handle<Node>> nodesById_;
    std::unordered_map<std::string, Handle<Component>> compsById_;
    std::vector<NodeRef> nodeRefs_;
    std::vector<CompRef> compRefs_;
    std::string nodePath_, fieldName_;
    int errors_ = 0;
};

void BuildPass::ApplyNodeKeys(const Json& j, Node& node, const std::string& path) {
    static const std::unordered_set<std::string> known = {"name",       "id",       "tag",      "layer",
                                                          "active",     "position", "rotation", "scale",
                                                          "components", "children", "template"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!known.count(it.key())) Error(path, Str("unknown key '", it.key(), "'"));

    if (j.contains("tag")) {
        if (j["tag"].is_string())
            node.SetTag(j["tag"].get<std::string>());
        else
            Error(path, "\"tag\" must be a string");
    }
    if (j.contains("layer")) {
        if (j["layer"].is_number_integer() && j["layer"].get<int>() >= 0 && j["layer"].get<int>() < 32)
            node.SetLayer(j["layer"].get<int>());
        else
            Error(path, "\"layer\" must be an integer from 0 to 31");
    }
    Vec3 v;
    if (j.contains("position")) {
        if (auto e = detail::ReadFloats(j["position"], &v.x, 3); e.empty())
            node.SetLocalPosition(v);
        else
            Error(path, "\"position\": " + e);
    }
    if (j.contains("rotation")) {
        if (auto e = detail::ReadFloats(j["rotation"], &v.x, 3); e.empty())
            node.SetLocalEulerAngles(v);
        else
            Error(path, "\"rotation\": " + e);
    }
    if (j.contains("scale")) {
        if (auto e = detail::ReadFloats(j["scale"], &v.x, 3); e.empty())
            node.SetLocalScale(v);
        else
            Error(path, "\"scale\": " + e);
    }
    if (j.contains("id")) {
        if (!j["id"].is_string())
            Error(path, "\"id\" must be a string");
        else if (!nodesById_.emplace(j["id"].get<std::string>(), Handle<Node>(&node)).second)
            Error(path, Str("id '", j["id"].get<std::string>(), "' is used twice"));
    }
}

void BuildPass::AddComponents(const Json& list, Node& node, const std::string& path) {
    if (!list.is_array()) {
        Error(path, "\"components\" must be a list");
        return;
    }
    for (const auto& cj : list) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            Error(path, "a component needs a \"type\"");
            continue;
        }
        const std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
        if (!type || !type->create) {
            Error(path, Str("unknown component '", typeName, "'"));
            continue;
        }
        Component* c = node.AttachComponent(type->create());
        nodePath_ = path;
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            if (key == "id") {
                if (!it->is_string())
                    Error(path, "component \"id\" must be a string");
                else if (!compsById_.emplace(it->get<std::string>(), Handle<Component>(c)).second)
                    Error(path, Str("id '", it->get<std::string>(), "' is used twice"));
                continue;
            }
            if (key == "enabled") {
                if (it->is_boolean())
                    c->SetEnabled(it->get<bool>());
                else
                    Error(path, Str(typeName, ".enabled must be true or false"));
                continue;
            }
            const FieldInfo* field = type->Field(key);
            if (!field) {
                Error(path, Str("component '", typeName, "' has no field '", key, "'"));
                continue;
            }
            fieldName_ = typeName + "." + key;
            std::string err = field->read(*c, *it, *this);
            if (!err.empty()) Error(path, Str(fieldName_, ": ", err));
        }
    }
}

Node* BuildPass::BuildNode(const Json& j, Node* parent, SceneInstance* scene, const std::string& parentPath,
                           bool isTop, bool& wantedActive, int level) {
    wantedActive = true;
    if (context_.stopped) return nullptr;
    const std::string here = parentPath.empty() ? "(root)" : parentPath;
    if (QuitSignalled()) {
        context_.stopped = true;
        Log::Info(Str("Layout '", layout_.Path(), "': the load is abandoned, the game is quitting"));
        return nullptr;
    }
    if (baseLevel_ + level >= MAX_LAYOUT_DEPTH) {
        Stop(here, Str("nodes nest deeper than ", MAX_LAYOUT_DEPTH));
        return nullptr;
    }
    if (++context_.nodes > MAX_LAYOUT_NODES) {
        Stop(here, Str("more than ", MAX_LAYOUT_NODES, " nodes"));
        return nullptr;
    }
    if (!j.is_object()) {
        Error(parentPath.empty() ? "(root)" : parentPath, "a node must be an object");
        return nullptr;
    }
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    // The top node of a build stays inactive until the whole file is in place, so no hook runs
    // before every reference is resolved; nodes below it are built inside that inactive subtree.
    auto create = [&](const std::string& n) {
        return isTop ? world_.CreateInactiveNode(n, parent, scene) : world_.CreateNode(n, parent);
    };
    Node* node = nullptr;
    std::string path;
    bool templateActive = true;

    if (j.contains("template")) {
        const std::string tpath = j["template"].is_string() ? j["template"].get<std::string>() : "";
        const std::string shown = name.empty() ? tpath : name;
        path = parentPath.empty() ? shown : parentPath + "/" + shown;
        std::shared_ptr<Layout> tmpl;
        bool attempted = false;
        const auto& includes = context_.includes;
        if (tpath.empty())
            Error(path, "\"template\" must be an asset path");
        else if (std::find(includes.begin(), includes.end(), tpath) != includes.end()) {
            std::string chain;
            for (const auto& include : includes)
                chain += include + " -> ";
            Stop(path, Str("template cycle: ", chain, tpath));
            return nullptr;
        } else if (depth_ >= MAX_TEMPLATE_DEPTH)
            Error(path, Str("templates nest deeper than ", MAX_TEMPLATE_DEPTH));
        else if (!assets_)
            Error(path, "templates need an asset store");
        else {
            attempted = true;
            // Quiet: the line below says which node wanted which template; a template that
            // does not parse still logs its own error.
            tmpl = assets_->Load<Layout>(tpath, true);
        }
        if (tmpl && tmpl->RootNodeCount() > 0) {
            context_.includes.push_back(tpath);
            BuildPass inner(world_, assets_, *tmpl, context_, depth_ + 1, baseLevel_ + level);
            node = inner.BuildNode(tmpl->Root()["nodes"][0], parent, scene, "", true, templateActive);
            inner.ResolveReferences();
            errors_ += inner.Errors();
            context_.includes.pop_back();
        } else if (tmpl) {
            Error(path, Str("template '", tpath, "' has no nodes"));
        } else if (attempted) {
            Error(path, Str("template '", tpath, "' could not be loaded"));
        }
        if (context_.stopped) return node;
        // Keep the place in the tree so that references and children still work.
        if (!node) node = world_.CreateInactiveNode(name, parent, scene);
        if (!name.empty()) node->SetName(name);
    } else {
        path = parentPath.empty() ? name : parentPath + "/" + name;
        node = create(name);
    }

    ApplyNodeKeys(j, *node, path);
    if (j.contains("components")) AddComponents(j["components"], *node, path);
    if (j.contains("children")) {
        if (!j["children"].is_array())
            Error(path, "\"children\" must be a list");
        else
            for (const auto& cj : j["children"]) {
                if (context_.stopped) break;
                bool childActive = true;
                BuildNode(cj, node, scene, path, false, childActive, level + 1);
            }
    }
    wantedActive = templateActive;
    if (j.contains("active")) {
        if (j["active"].is_boolean())
            wantedActive = j["active"].get<bool>();
        else
            Error(path, "\"active\" must be true or false");
    }
    if (!isTop) node->SetActive(wantedActive); // inside an inactive subtree: no hooks yet
    return node;
}

void BuildPass::ResolveReferences() {
    for (auto& r : nodeRefs_) {
        auto it = nodesById_.find(r.id);
        if (it == nodesById_.end() || !it->second) {
            Error(r.nodePath, Str(r.field, ": no node with id '", r.id, "'"));
            continue;
        }
        r.assign(it->second.Get());
    }
    for (auto& r : compRefs_) {
        auto it = compsById_.find(r.id);
        if (it == compsById_.end() || !it->second) {
            Error(r.nodePath, Str(r.field, ": no component with id '", r.id, "'"));
            continue;
        }
        if (!r.accept(it->second.Get()))
            Error(r.nodePath, Str(r.field, ": component '", r.id, "' is not of the field's type"));
    }
    nodeRefs_.clear();
    compRefs_.clear();
}

InstantiateResult BuildRoots(World& world, AssetStore* assets, const Layout& layout, Node* parent,
                             SceneInstance* scene, bool onlyFirst) {
    InstantiateResult result;
    BuildContext context;
    context.includes.push_back(layout.Path());
    BuildPass pass(world, assets, layout, context, 0, 0);
    std::vector<std::pair<Node*, bool>> built;
    for (const auto& nj : layout.Root()["nodes"]) {
        bool active = true;
        if (Node* node = pass.BuildNode(nj, parent, scene, "", true, active)) {
            built.push_back({node, active});
            result.roots.push_back(node);
        }
        if (onlyFirst) break;
    }
    pass.ResolveReferences();
    result.errors = pass.Errors();
    for (auto& [node, active] : built)
        node->SetActive(active);
    return result;
}

} // namespace

InstantiateResult LayoutBuilder::Build(const Layout& layout, Node* parent, SceneInstance* scene) {
    return BuildRoots(world_, assets_, layout, parent, scene, false);
}

Node* LayoutBuilder::Instantiate(const Layout& layout, Node* parent) {
    if (layout.RootNodeCount() == 0) {
        Log::Error(Str("Layout '", layout.Path(), "' has no nodes to instantiate"));
        return nullptr;
    }
    auto result = BuildRoots(world_, assets_, layout, parent, nullptr, true);
    return result.roots.empty() ? nullptr : result.roots.front();
}

Node* LayoutBuilder::Instantiate(const std::string& templatePath, Node* parent) {
    if (!assets_) {
        Log::Error(Str("Cannot instantiate '", templatePath, "': no asset store"));
        return nullptr;
    }
    auto layout = assets_->Load<Layout>(templatePath);
    if (!layout) return nullptr;
    return Instantiate(*layout, parent);
}

Node* Instantiate(const std::string& templatePath, Node* parent) {
    MainLoop* loop = MainLoop::Current();
    VORN_ASSERT(loop, "Instantiate needs a running main loop");
    return LayoutBuilder(loop->GetWorld(), AssetStore::Current()).Instantiate(templatePath, parent);
}

Node* Instantiate(const Layout& layout, Node* parent) {
    MainLoop* loop = MainLoop::Current();
    VORN_ASSERT(loop, "Instantiate needs a running main loop");
    return LayoutBuilder(loop->GetWorld(), AssetStore::Current()).Instantiate(layout, parent);
}

void RegisterLayoutLoader(AssetStore& store) {
    store.RegisterLoader<Layout>({".json", ""},
                                 [](AssetStore&, const std::string& path, const std::filesystem::path& file) {
                                     auto text = AssetStore::ReadFile(file);
                                     if (!text) return std::shared_ptr<Layout>();
                                     std::string error;
                                     auto layout = Layout::Parse(path, *text, error);
                                     if (!layout) Log::Error(Str("Layout '", path, "': ", error));
                                     return layout;
                                 });
}

} // namespace Engine
