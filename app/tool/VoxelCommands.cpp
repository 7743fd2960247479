// vorn-tool commands over the voxel world, each printing one JSON object (or array) on stdout:
//   mesh FILE         the block tree a voxel file gives: {"vertices", "indices", "colliderVertices",
//                     "colliderIndices"} of the root block's meshes, "blocks" in the tree, "fragments"
//                     (single-voxel pieces), "hiddenCleared" (cells the hidden-cell pass cleared) and
//                     "buildMs" (meshes, collision meshes, that pass and every piece).
//   csv FILE          the "Level" column of a catalogue file, read as the game reads "NewLevelList".
//   level-info NAME   the level template "Levels/NAME" after Init: "fragmentCount", "shapes"
//                     (still unfinished), "bombs", "stickmen", "obstacles" and "initMs".
// Commands that build nodes read templates from the game's assets, or from --assets DIR.
// A file or template that cannot be loaded prints {"error": "..."} and exits 1.
#include "app/tool/ToolCommand.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/scene/Layout.h"
#include "game/gameplay/Bomb.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/Obstacle.h"
#include "game/gameplay/Stickman.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/HeadlessVoxelWorld.h"
#include "game/voxel/Level.h"
#include "game/voxel/VoxBlock.h"
#include "game/voxel/VoxFragment.h"
#include "geometry/geometry.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

namespace VornTool {

namespace {

constexpr int USAGE_ERROR = 2;

/// One positional argument and an optional --assets DIR; nullopt (usage printed) otherwise.
std::optional<std::pair<std::string, std::string>> ParseArgs(const std::vector<std::string>& args,
                                                             const char* usage) {
    std::string positional, assets = VORN_ASSETS_DIR;
    int count = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--assets" && i + 1 < args.size()) {
            assets = args[++i];
        } else if (args[i].rfind("--", 0) == 0) {
            count = -100;
        } else {
            positional = args[i];
            ++count;
        }
    }
    if (count != 1) {
        std::cerr << "usage: vorn-tool " << usage << "\n";
        return std::nullopt;
    }
    return std::make_pair(positional, assets);
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int Mesh(const std::vector<std::string>& args) {
    const char* usage = "mesh FILE [--assets DIR]";
    auto parsed = ParseArgs(args, usage);
    if (!parsed) return USAGE_ERROR;
    const auto& [path, assets] = *parsed;
    const auto bytes = Engine::AssetStore::ReadFile(path);
    if (!bytes) return PrintError("cannot read '" + path + "'");
    Vorn::HeadlessVoxelWorld run(assets);
    std::string error;
    const std::vector<uint8_t> data(bytes->begin(), bytes->end());
    auto model = Vorn::VoxModel::Load(data, path, &error);
    if (!model) return PrintError(error.empty() ? "'" + path + "' is not a voxel file" : error);
    auto* manager = Vorn::AssetManager::Instance();
    if (manager == nullptr) return PrintError("no asset manager");
    model->material = Vorn::VoxModel::CreateMaterialFromPalette(model->palette, manager->voxMaterial.get());
    const auto filledBefore =
        std::count_if(model->voxels.begin(), model->voxels.end(), [](uint8_t c) { return c; });

    Engine::Node* shape = run.loop.GetWorld().CreateNode("Shape");
    const auto start = std::chrono::steady_clock::now();
    beginSession();
    Vorn::VoxBlock* root =
        model->IsEmpty() ? nullptr
                         : Vorn::VoxBlock::Create(*model, model->xm, model->xM, model->zm, model->zM, shape);
    endSession();
    const double buildMs = MsSince(start);
    const auto filledAfter =
        std::count_if(model->voxels.begin(), model->voxels.end(), [](uint8_t c) { return c; });

    nlohmann::ordered_json out;
    const Engine::Mesh* mesh = root ? root->meshFilter->SharedMesh().get() : nullptr;
    const Engine::CollisionMesh* collider = root ? root->collider->Mesh().get() : nullptr;
    out["vertices"] = mesh ? mesh->VertexCount() : 0;
    out["indices"] = mesh ? mesh->IndexCount() : 0;
    out["colliderVertices"] = collider ? collider->positions.size() : 0;
    out["colliderIndices"] = collider ? collider->indices.size() : 0;
    out["blocks"] = shape->GetComponentsInChildren<Vorn::VoxBlock>(true).size();
    out["fragments"] = shape->GetComponentsInChildren<Vorn::VoxFragment>(true).size();
    out["hiddenCleared"] = filledBefore - filledAfter;
    out["buildMs"] = buildMs;
    std::cout << out.dump() << "\n";
    return 0;
}

int Csv(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << "usage: vorn-tool csv FILE\n";
        return USAGE_ERROR;
    }
    const auto text = Engine::AssetStore::ReadFile(args[0]);
    if (!text) return PrintError("cannot read '" + args[0] + "'");
    std::string error;
    const auto names = Vorn::AssetManager::ReadLevelColumn(*text, error);
    if (!error.empty()) return PrintError(error);
    std::cout << nlohmann::json(names).dump() << "\n";
    return 0;
}

int LevelInfo(const std::vector<std::string>& args) {
    const char* usage = "level-info NAME [--assets DIR]";
    auto parsed = ParseArgs(args, usage);
    if (!parsed) return USAGE_ERROR;
    const auto& [name, assets] = *parsed;
    Vorn::HeadlessVoxelWorld run(assets);
    if (!Engine::AssetStore::IsSafePath(name)) return PrintError("'" + name + "' is not a level name");
    Engine::Node* screen = run.loop.GetWorld().CreateNode("Screen");
    Engine::Node* root = Engine::Instantiate(Vorn::AssetManager::LEVEL_FOLDER + name, screen);
    if (root == nullptr) return PrintError("level template 'Levels/" + name + "' could not be loaded");
    auto* level = root->GetComponent<Vorn::Level>();
    if (level == nullptr) return PrintError("'Levels/" + name + "' has no Level on its root");
    run.gameplay->SetLevel(level);
    const auto start = std::chrono::steady_clock::now();
    level->Init();
    const double initMs = MsSince(start);
    nlohmann::ordered_json out;
    out["fragmentCount"] = level->FragmentCount();
    out["shapes"] = level->shapes.size();
    out["bombs"] = level->Bombs().size();
    out["stickmen"] = level->Stickmans().size();
    out["obstacles"] = level->Obstacles().size();
    out["initMs"] = initMs;
    std::cout << out.dump() << "\n";
    return 0;
}

const ToolCommand
    MESH_COMMAND("mesh",
                 "mesh FILE [--assets DIR]                  the block tree of a voxel file: root "
                 "meshes, blocks, pieces, hidden cells, build time",
                 Mesh);
const ToolCommand
    CSV_COMMAND("csv", "csv FILE                                  the \"Level\" column of a catalogue", Csv);
const ToolCommand
    LEVEL_INFO_COMMAND("level-info",
                       "level-info NAME [--assets DIR]            a level after Init: pieces, shapes, "
                       "actors, init time",
                       LevelInfo);

} // namespace

} // namespace VornTool
