// Layout files: a JSON tree of nodes with their components and field values, used both for
// scenes ("Scenes/<name>") and for templates that are instantiated at run time.
//
// {
//   "nodes": [
//     { "name": "Boot", "id": "boot", "tag": "Untagged", "layer": 0, "active": true,
//       "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//       "components": [ { "type": "Spinner", "id": "spin", "enabled": true, "speed": 90,
//                         "target": "otherNodeId" } ],
//       "children": [ ... ] },
//     { "template": "Props/Tree", "name": "Tree 1", "position": [3, 0, 2] }
//   ]
// }
//
// Field values are read with the field's declared type: node and component references name an
// "id" inside the same file, asset fields give a path under the assets root. A node with
// "template" instantiates that layout's first root node and then applies its own keys on top.
// Unknown components or fields, bad values and dangling references are errors that name the file
// and the node; the rest of the layout still loads. Limits stop a runaway layout with one error
// line, keeping what was built: nodes nested deeper than MAX_LAYOUT_DEPTH (a file nested deeper
// does not parse), a template that includes itself through any chain, more than MAX_LAYOUT_NODES
// nodes in one build. A quit signal abandons a build in progress.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class AssetStore;

/// Deepest nesting of nodes in one build, templates included.
inline constexpr int MAX_LAYOUT_DEPTH = 256;
/// Most nodes one build may make.
inline constexpr std::size_t MAX_LAYOUT_NODES = 200000;

class Layout {
public:
    /// Parses layout text; null with `error` set when it is not a layout.
    static std::shared_ptr<Layout> Parse(const std::string& path, const std::string& text,
                                         std::string& error);
    const std::string& Path() const { return path_; }
    const Json& Root() const { return root_; }
    size_t RootNodeCount() const { return root_["nodes"].size(); }

private:
    std::string path_;
    Json root_;
};

struct InstantiateResult {
    std::vector<Node*> roots;
    int errors = 0; ///< problems found (each was logged)
};

/// Builds nodes from layouts. Creation hooks of the whole tree run before it returns, after every
/// reference in the file has been resolved.
class LayoutBuilder {
public:
    explicit LayoutBuilder(World& world, AssetStore* assets = nullptr) : world_(world), assets_(assets) {}

    /// Instantiates every root node of the layout, as roots of scene (or under parent).
    InstantiateResult Build(const Layout& layout, Node* parent, SceneInstance* scene);
    /// Instantiates the layout's first root node under parent (null: a root of the active scene).
    Node* Instantiate(const Layout& layout, Node* parent = nullptr);
    /// Same, from a template path under the assets root; null (with an error) when it cannot load.
    Node* Instantiate(const std::string& templatePath, Node* parent = nullptr);

private:
    World& world_;
    AssetStore* assets_;
};

/// Lets the asset store load Layout assets (JSON files).
void RegisterLayoutLoader(AssetStore& store);

/// Shorthands on the running loop's world and asset store.
Node* Instantiate(const std::string& templatePath, Node* parent = nullptr);
Node* Instantiate(const Layout& layout, Node* parent = nullptr);

} // namespace Engine
