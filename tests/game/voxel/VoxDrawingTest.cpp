// Drawing cost of voxel pieces: the pieces of a model are drawn instanced, so the number of draw
// calls does not grow with the number of pieces shown.
#include "engine/render/Camera.h"
#include "engine/render/RenderSetup.h"
#include "game/voxel/VoxBlock.h"
#include "tests/game/voxel/VoxelWorldFixture.h"

#include <gtest/gtest.h>

using namespace voxel_world_test;

namespace {

/// Draw calls of one frame showing every piece of a w x 1 x d slab in `colours` colours, all released.
int DrawCallsForSlab(int width, int depth, int colours) {
    VoxelWorld w;
    Engine::RenderOptions options;
    options.backend = Engine::RenderOptions::Null;
    options.audio = false;
    auto render = Engine::RenderSetup::Install(w.loop.Loop(), options);
    Engine::Node* eye = w.loop.World().CreateNode("Camera");
    eye->SetLocalPosition({0, 25, -25});
    eye->LookAt({0, 0, 0});
    eye->AddComponent<Engine::Camera>();

    std::vector<Cell> cells;
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < depth; ++z)
            cells.push_back({x, 0, z, static_cast<uint8_t>(1 + (x + z) % colours)});
    auto model = ModelOf(cells);
    model->material = Vorn::VoxModel::CreateMaterialFromPalette(model->palette, w.Assets().voxMaterial.get());
    Engine::Node* shape = w.Node("Slab");
    Vorn::VoxBlock* root = Vorn::VoxBlock::Create(*model, model->xm, model->xM, model->zm, model->zM, shape);
    shape->SetLocalScale({0.2f, 0.2f, 0.2f});
    root->Interact({0, 0}, 100); // every column releases its piece; the tornado leaves them in place
    EXPECT_EQ(w.tornado->broken.size(), cells.size());
    w.loop.Step();
    const Engine::FrameStats stats = render->LastFrameStats();
    EXPECT_GE(stats.instances, static_cast<int>(cells.size()));
    return stats.drawCalls;
}

} // namespace

TEST(VoxDrawing, PiecesOfAModelShareOneInstancedDrawWhateverTheirCount) {
    const int few = DrawCallsForSlab(4, 4, 8);
    const int many = DrawCallsForSlab(32, 32, 8);
    EXPECT_GT(few, 0);
    EXPECT_EQ(many, few);
    EXPECT_EQ(DrawCallsForSlab(16, 16, 200), few) << "colours travel per instance";
}
