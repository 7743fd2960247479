// vorn-tool validate-levels: checks every entry of the level catalogue the way the game would load
// it. Each entry must name a level template ("Levels/" + name) that exists and instantiates without
// layout errors, with a Level on its root, exactly one next-level marker (tagged "Next", with a
// trigger collider), exactly one sell machine whose fields are all set, a trigger tagged "Sell",
// and one ground board. Markers, machines and boards that arrive through "template" includes count
// like any others.
//
//   vorn-tool validate-levels [--assets DIR] [--catalogue FILE]
//
// Every problem is one line on stdout naming the level by its number (1-based, as the profile
// counts) and its name; a last line sums up. Exit code 0 when every level is fine, 1 otherwise,
// 2 for a usage error.
#include "app/tool/ToolCommand.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layout.h"
#include "game/gameplay/LevelBoard.h"
#include "game/gameplay/Obstacle.h"
#include "game/gameplay/SellMachine.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/HeadlessVoxelWorld.h"
#include "game/voxel/Level.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace VornTool {

namespace {

constexpr int USAGE_ERROR = 2;
constexpr const char* USAGE = "validate-levels [--assets DIR] [--catalogue FILE]";

struct Options {
    std::string assets = VORN_ASSETS_DIR;
    /// A catalogue file to read instead of the text asset "NewLevelList" under the assets.
    std::string catalogue;
};

std::optional<Options> ParseOptions(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--assets" && i + 1 < args.size()) {
            o.assets = args[++i];
        } else if (args[i] == "--catalogue" && i + 1 < args.size()) {
            o.catalogue = args[++i];
        } else {
            std::cerr << "usage: vorn-tool " << USAGE << "\n";
            return std::nullopt;
        }
    }
    return o;
}

std::string NodePath(const Engine::Node& node) {
    std::string path = node.Name();
    for (const Engine::Node* n = node.Parent(); n != nullptr && n->Parent() != nullptr; n = n->Parent())
        path = n->Name() + "/" + path;
    return path;
}

bool IsBlank(const std::string& s) {
    return s.find_first_not_of(" \t") == std::string::npos;
}

bool HasTrigger(const Engine::Node& node) {
    for (const auto& c : node.Components())
        if (auto* collider = dynamic_cast<const Engine::Collider*>(c.get());
            collider && collider->IsTrigger())
            return true;
    return false;
}

void CheckNextMarker(Engine::Node& root, std::vector<std::string>& problems) {
    const auto markers = root.GetComponentsInChildren<Vorn::NextLevel>(true);
    if (markers.empty()) {
        problems.push_back("no next-level marker (NextLevel)");
        return;
    }
    // The level hides only the first marker; any other would stand open from the start.
    if (markers.size() > 1)
        problems.push_back(Engine::Str(markers.size(),
                                       " next-level markers; the level hides only the first, '",
                                       NodePath(*markers[0]->GetNode()), "'"));
    const Engine::Node& node = *markers[0]->GetNode();
    if (!node.CompareTag("Next"))
        problems.push_back("next-level marker '" + NodePath(node) + "' is tagged \"" + node.Tag() +
                           "\", not \"Next\"");
    if (!HasTrigger(node))
        problems.push_back("next-level marker '" + NodePath(node) + "' has no trigger collider");
}

void CheckSellMachine(Engine::Node& root, std::vector<std::string>& problems) {
    const auto machines = root.GetComponentsInChildren<Vorn::SellMachine>(true);
    if (machines.empty()) {
        problems.push_back("no sell machine (SellMachine)");
        return;
    }
    if (machines.size() > 1)
        problems.push_back(Engine::Str(machines.size(), " sell machines; a level has one"));
    const Vorn::SellMachine& m = *machines[0];
    const std::string where = "sell machine '" + NodePath(*m.GetNode()) + "'";
    const std::pair<const char*, bool> fields[] = {
        {"machine", static_cast<bool>(m.machine)},
        {"endPos", static_cast<bool>(m.endPos)},
        {"moneyPref", m.moneyPref != nullptr},
        {"moneyParent", static_cast<bool>(m.moneyParent)},
        {"moneyConveyerStart", static_cast<bool>(m.moneyConveyerStart)},
        {"moneyConveyerEnd", static_cast<bool>(m.moneyConveyerEnd)},
        {"sellPos", static_cast<bool>(m.sellPos)},
        {"upgradePos", static_cast<bool>(m.upgradePos)},
    };
    for (const auto& [field, set] : fields)
        if (!set) problems.push_back(where + ": " + field + " is not set");
    if (m.row < 1 || m.columb < 1 || !(m.sizeMoneyArea > 0))
        problems.push_back(Engine::Str(where,
                                       ": the money stack needs row, columb and sizeMoneyArea above 0 (",
                                       m.row, ", ", m.columb, ", ", m.sizeMoneyArea, ")"));

    bool sellZone = false;
    root.Visit([&](Engine::Node& n) {
        if (n.CompareTag("Sell") && HasTrigger(n)) sellZone = true;
        return !sellZone;
    });
    if (!sellZone) problems.push_back("no trigger collider tagged \"Sell\"");
}

void CheckBoard(Engine::Node& root, std::vector<std::string>& problems) {
    // The board is the only ground the tornado's navigation mesh is built on.
    const auto boards = root.GetComponentsInChildren<Vorn::LevelBoard>(true);
    if (boards.empty())
        problems.push_back("no ground board (LevelBoard): the tornado would have nowhere to drive");
    else if (boards.size() > 1)
        problems.push_back(Engine::Str(boards.size(), " ground boards; a level has one"));
}

/// The problems of one catalogue entry; none when the level is fine.
std::vector<std::string> CheckLevel(Vorn::HeadlessVoxelWorld& run, Engine::AssetStore& store,
                                    const std::string& name) {
    std::vector<std::string> problems;
    if (IsBlank(name)) {
        problems.push_back("the catalogue entry is empty");
        return problems;
    }
    const std::string path = Vorn::AssetManager::LEVEL_FOLDER + name;
    if (!Engine::AssetStore::IsSafePath(path)) {
        problems.push_back("'" + name + "' is not a level name (its template would lie outside the assets)");
        return problems;
    }
    if (!store.Exists(path, std::type_index(typeid(Engine::Layout)))) {
        problems.push_back("level template '" + path + "' does not exist");
        return problems;
    }

    Engine::World& world = run.loop.GetWorld();
    Engine::Node* screen = world.CreateNode("Screen");
    Engine::Node* root = nullptr;
    {
        // Layout errors name the file and the node.
        Engine::LogCapture log;
        auto layout = store.Load<Engine::Layout>(path);
        if (layout != nullptr) root = Engine::LayoutBuilder(world, &store).Instantiate(*layout, screen);
        const size_t before = problems.size();
        for (const auto& line : log.Lines())
            if (line.level == Engine::LogLevel::Error) problems.push_back(line.text);
        if (layout == nullptr || root == nullptr) {
            if (problems.size() == before)
                problems.push_back("level template '" + path + "' could not be loaded");
            world.Destroy(screen);
            world.FlushDestroyed();
            return problems;
        }
    }
    if (root->GetComponent<Vorn::Level>() == nullptr) problems.push_back("no Level on the template's root");
    CheckNextMarker(*root, problems);
    CheckSellMachine(*root, problems);
    CheckBoard(*root, problems);
    world.Destroy(screen);
    world.FlushDestroyed();
    return problems;
}

int ValidateLevels(const std::vector<std::string>& args) {
    const auto options = ParseOptions(args);
    if (!options) return USAGE_ERROR;
    Vorn::HeadlessVoxelWorld run(options->assets, Engine::LogLevel::Error);
    Engine::AssetStore* store = Engine::AssetStore::Current();
    if (store == nullptr) return PrintError("no asset store for '" + options->assets + "'");

    // The catalogue problems and the level problems are reported the same way: one line each.
    const std::string source =
        options->catalogue.empty() ? std::string(Vorn::AssetManager::LEVEL_LIST) : options->catalogue;
    std::optional<std::string> text;
    if (options->catalogue.empty()) {
        Engine::Log::SetConsoleEnabled(false);
        if (auto asset = store->Load<Engine::TextAsset>(Vorn::AssetManager::LEVEL_LIST)) text = asset->text;
        Engine::Log::SetConsoleEnabled(true);
    } else {
        text = Engine::AssetStore::ReadFile(options->catalogue);
    }
    if (!text) {
        std::cout << "catalogue '" << source << "' could not be read\n";
        std::cout << "validate-levels: no catalogue, nothing checked\n";
        return 1;
    }
    std::string error;
    const auto names = Vorn::AssetManager::ReadLevelColumn(*text, error);
    if (!error.empty()) {
        std::cout << "catalogue '" << source << "': " << error << "\n";
        std::cout << "validate-levels: the catalogue cannot be read, nothing checked\n";
        return 1;
    }
    if (names.empty()) {
        std::cout << "catalogue '" << source << "' names no level\n";
        std::cout << "validate-levels: 0 levels\n";
        return 1;
    }

    // Layout errors are collected per level and printed with its name, not on the console.
    Engine::Log::SetConsoleEnabled(false);
    int problemCount = 0, badLevels = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const auto problems = CheckLevel(run, *store, names[i]);
        for (const auto& p : problems)
            std::cout << "level " << i + 1 << " '" << names[i] << "': " << p << "\n";
        problemCount += static_cast<int>(problems.size());
        badLevels += problems.empty() ? 0 : 1;
    }
    Engine::Log::SetConsoleEnabled(true);
    if (problemCount == 0) {
        std::cout << "validate-levels: " << names.size() << " levels, all fine\n";
        return 0;
    }
    std::cout << "validate-levels: " << problemCount << (problemCount == 1 ? " problem" : " problems")
              << " in " << badLevels << " of " << names.size() << " levels\n";
    return 1;
}

const ToolCommand VALIDATE_LEVELS_COMMAND(
    "validate-levels",
    "validate-levels [--assets DIR] [--catalogue FILE]  every catalogue level loads, with its next-level "
    "marker and sell machine",
    ValidateLevels);

} // namespace

} // namespace VornTool
