// A game test run with the voxel world in place: physics, the render components, a gameplay
// controller whose tornado records the pieces it is handed, and a level node to build shapes under.
#pragma once

#include "engine/core/Node.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/Register.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/Level.h"
#include "game/voxel/Register.h"
#include "game/voxel/VoxModel.h"
#include "tests/support/GameTestLoop.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>

namespace voxel_world_test {

/// Stands in for the tornado: keeps every piece it is handed, in order, and activates it.
class RecordingTornado : public Engine::Component, public Vorn::FragmentSink {
public:
    void BreakFragment(Vorn::Fragment* fragment) override { broken.push_back(fragment); }
    Engine::Vec2 Position() const override { return position; }

    std::vector<Vorn::Fragment*> broken;
    Engine::Vec2 position;
};

struct Cell {
    int x, y, z;
    uint8_t color;
};

class VoxelWorld {
public:
    explicit VoxelWorld(std::filesystem::path assetsRoot = VORN_ASSETS_DIR) : loop(std::move(assetsRoot)) {
        loop.InstallPlayWorld();
        Vorn::RegisterVoxelComponents();
        Vorn::RegisterActorComponents();
        Engine::Node* controller = loop.World().CreateNode("Gameplay");
        gameplay = controller->AddComponent<Vorn::Gameplay>();
        tornado = controller->AddComponent<RecordingTornado>();
        gameplay->SetTornado(tornado);
        Engine::Node* levelNode = loop.World().CreateNode("Level");
        level = levelNode->AddComponent<Vorn::Level>();
        gameplay->SetLevel(level);
    }

    Engine::Node* LevelNode() const { return level->GetNode(); }
    Vorn::AssetManager& Assets() const { return *Vorn::AssetManager::Instance(); }
    /// A new active node under the level.
    Engine::Node* Node(const std::string& name, Engine::Vec3 position = {}) {
        Engine::Node* n = loop.World().CreateNode(name, LevelNode());
        n->SetLocalPosition(position);
        return n;
    }

    VornTest::GameTestLoop loop;
    Vorn::Gameplay* gameplay = nullptr;
    RecordingTornado* tornado = nullptr;
    Vorn::Level* level = nullptr;
};

/// A model holding exactly these cells, its bounds widened to them, with a palette material.
inline std::unique_ptr<Vorn::VoxModel> ModelOf(const std::vector<Cell>& cells) {
    auto model = std::make_unique<Vorn::VoxModel>();
    for (const Cell& c : cells) {
        model->Set(c.x, c.y, c.z, c.color);
        model->xm = std::min(model->xm, c.x), model->xM = std::max(model->xM, c.x);
        model->ym = std::min(model->ym, c.y), model->yM = std::max(model->yM, c.y);
        model->zm = std::min(model->zm, c.z), model->zM = std::max(model->zM, c.z);
    }
    model->material = Vorn::VoxModel::CreateMaterialFromPalette(model->palette, nullptr);
    return model;
}

/// Every cell of the inclusive box filled with one colour.
inline std::unique_ptr<Vorn::VoxModel> SolidModel(int xm, int xM, int ym, int yM, int zm, int zM,
                                                  uint8_t color = 1) {
    std::vector<Cell> cells;
    for (int z = zm; z <= zM; ++z)
        for (int y = ym; y <= yM; ++y)
            for (int x = xm; x <= xM; ++x)
                cells.push_back({x, y, z, color});
    return ModelOf(cells);
}

} // namespace voxel_world_test
