// Costs of the voxel world at level start and during play.
//
// Budgets:
//  - BM_WholeBlockTree: the whole block tree of a dense 64 x 64 x 64 model (the root's meshes,
//    the hidden-cell pass, every block and every single-voxel piece pre-created; the other blocks'
//    meshes are made in play, as each block is shown) in 30 ms;
//  - BM_BlockTreeMeshing: the meshing calls of that tree (one per block, both meshes read back)
//    in 3 ms; BM_BlockTreeMeshes adds making the game's mesh objects from them (no budget): what
//    showing every block once costs over a level;
//  - BM_StaticGroupNothingInReach: one interaction of a static group of 10,000 pieces with
//    radius 2 that reaches no piece, in 20 us.
// BM_LargestLevelInit reports the time to initialise the largest shipped level (no budget).
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Register.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Systems.h"
#include "game/Register.h"
#include "game/core/Singleton.h"
#include "game/gameplay/Gameplay.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/FragmentFactories.h"
#include "game/voxel/HeadlessVoxelWorld.h"
#include "game/voxel/Level.h"
#include "game/voxel/Register.h"
#include "game/voxel/StaticGroup.h"
#include "game/voxel/VoxBlock.h"
#include "game/voxel/VoxFragment.h"
#include "geometry/geometry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

/// A headless game world with the voxel world's types, templates and a gameplay controller.
struct World : Vorn::HeadlessVoxelWorld {
    World() : HeadlessVoxelWorld(VORN_ASSETS_DIR, Engine::LogLevel::Error) {
        loop.SetFixedFrameTime(1.0 / 60.0);
        // Templates are read once, as a level start after the first would find them.
        Engine::Node* controller = gameplay->GetNode();
        auto* assets = Vorn::AssetManager::Instance();
        assets->GetNode()->GetWorld()->Destroy(assets->NewVoxFragment(controller, false)->GetNode());
        assets->GetNode()->GetWorld()->Destroy(assets->NewVoxBlock(controller, false)->GetNode());
        loop.Frame();
    }
    /// Destroys a node and its subtree now (at the end of a frame).
    void Drop(Engine::Node* node) {
        loop.GetWorld().Destroy(node);
        loop.Frame();
    }
};

/// Every cell filled, in patches of 4 x 4 x 4 cells of eight colours (the geometry library's
/// dense model), with the bounds of the whole grid.
Vorn::VoxModel DenseModel() {
    Vorn::VoxModel model;
    for (int z = 0; z < 64; ++z)
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                model.voxels[Vorn::VoxModel::VoxIndex(x, y, z)] =
                    static_cast<uint8_t>(1 + ((x / 4) * 7 + (y / 4) * 3 + (z / 4) * 5) % 8);
    model.xm = model.ym = model.zm = 0;
    model.xM = model.yM = model.zM = 63;
    model.material = Vorn::VoxModel::CreateMaterialFromPalette(model.palette, nullptr);
    return model;
}

void BM_WholeBlockTree(benchmark::State& state) {
    World world;
    const Vorn::VoxModel dense = DenseModel();
    int64_t blocks = 0, pieces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Vorn::VoxModel model = dense;
        Engine::Node* shape = world.loop.GetWorld().CreateNode("Shape");
        state.ResumeTiming();
        beginSession();
        Vorn::VoxBlock* root = Vorn::VoxBlock::Create(model, 0, 63, 0, 63, shape);
        endSession();
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        blocks = static_cast<int64_t>(shape->GetComponentsInChildren<Vorn::VoxBlock>(true).size());
        pieces = static_cast<int64_t>(shape->GetComponentsInChildren<Vorn::VoxFragment>(true).size());
        world.Drop(shape);
        state.ResumeTiming();
    }
    state.counters["blocks"] = static_cast<double>(blocks);
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["budget_ms"] = 30;
}
BENCHMARK(BM_WholeBlockTree)->Unit(benchmark::kMillisecond)->MinTime(2);

/// The blocks of the tree, as Create visits them: each footprint with a filled cell splits into
/// its four quadrants down to columns.
template <typename MeshFn>
int VisitTree(const Vorn::VoxModel& model, int xm, int xM, int zm, int zM, MeshFn& mesh) {
    if (xm > xM || zm > zM || !mesh(xm, xM, zm, zM)) return 0;
    if (xm == xM && zm == zM) return 1;
    const int xmid = (xm + xM) / 2, zmid = (zm + zM) / 2;
    return 1 + VisitTree(model, xm, xmid, zm, zmid, mesh) + VisitTree(model, xmid + 1, xM, zm, zmid, mesh) +
           VisitTree(model, xm, xmid, zmid + 1, zM, mesh) +
           VisitTree(model, xmid + 1, xM, zmid + 1, zM, mesh);
}

/// The meshing calls of the whole tree: the library's makeMesh and read-back of both meshes per
/// block, into buffers that only grow (the library's share of BM_WholeBlockTree).
void BM_BlockTreeMeshing(benchmark::State& state) {
    Vorn::VoxModel model = DenseModel();
    model.Optimize(); // every block below the root is meshed after the hidden-cell pass
    std::vector<float> positions, normals, uvs, colliderPositions;
    std::vector<int32_t> indices, colliderIndices;
    auto grow = [](auto& v, size_t n) {
        if (v.size() < n) v.resize(n);
    };
    auto mesh = [&](int xm, int xM, int zm, int zM) {
        makeMesh(model.voxels.data(), xm, xM, model.ym, model.yM, zm, zM);
        const auto v = static_cast<size_t>(getVertexCount()), i = static_cast<size_t>(getIndexCount());
        if (v == 0 && i == 0) return false;
        grow(positions, 3 * v), grow(normals, 3 * v), grow(uvs, 2 * v), grow(indices, i);
        getMesh(positions.data(), normals.data(), uvs.data(), indices.data());
        const auto cv = static_cast<size_t>(getColliderVertexCount()),
                   ci = static_cast<size_t>(getColliderIndexCount());
        grow(colliderPositions, 3 * cv), grow(colliderIndices, ci);
        getColliderMesh(colliderPositions.data(), colliderIndices.data());
        return true;
    };
    int blocks = 0;
    beginSession();
    for (auto _ : state)
        blocks = VisitTree(model, 0, 63, 0, 63, mesh);
    endSession();
    state.counters["blocks"] = blocks;
    state.counters["budget_ms"] = 3;
}
BENCHMARK(BM_BlockTreeMeshing)->Unit(benchmark::kMillisecond);

/// The same blocks meshed as the game keeps them: render and collision meshes of their own.
void BM_BlockTreeMeshes(benchmark::State& state) {
    Vorn::VoxModel model = DenseModel();
    model.Optimize();
    auto mesh = [&](int xm, int xM, int zm, int zM) {
        std::shared_ptr<Engine::Mesh> render;
        std::shared_ptr<const Engine::CollisionMesh> collider;
        Vorn::VoxBlock::MakeMesh(model, xm, xM, zm, zM, render, collider);
        return render != nullptr;
    };
    int blocks = 0;
    beginSession();
    for (auto _ : state)
        blocks = VisitTree(model, 0, 63, 0, 63, mesh);
    endSession();
    state.counters["blocks"] = blocks;
}
BENCHMARK(BM_BlockTreeMeshes)->Unit(benchmark::kMillisecond);

/// A static group of 100 x 100 pieces 0.2 apart (20 x 20 units), asked with radius 2 at a point
/// `offset` units outside its edge.
void StaticGroupInteraction(benchmark::State& state, float offset) {
    World world;
    Engine::Node* node = world.loop.GetWorld().CreateNode("Group");
    auto* group = node->AddComponent<Vorn::StaticGroup>();
    node->AddComponent<Vorn::FragmentCollection>();
    auto pieceTemplate =
        world.loop.GetSystem<Engine::AssetStore>()->Load<Engine::Layout>("Templates/CubeFragment");
    Vorn::Prefab* prefab = Vorn::AssetManager::Instance()->PrefabOf(pieceTemplate);
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) {
            Engine::Node* piece = prefab->Instantiate(node);
            piece->SetLocalPosition(
                {-10 + 0.2f * static_cast<float>(i) + 0.1f, 0.1f, -10 + 0.2f * static_cast<float>(j) + 0.1f});
            piece->SetLocalScale({0.2f, 0.2f, 0.2f});
        }
    group->Init();
    const Engine::Vec2 p{10 + offset, 3};
    for (auto _ : state)
        group->Interact(p, 2);
    if (world.tornado->broken != 0) state.SkipWithError("a piece was in reach");
    state.counters["budget_us"] = 20;
}
void BM_StaticGroupNothingInReach(benchmark::State& state) {
    StaticGroupInteraction(state, 2.15f);
}
BENCHMARK(BM_StaticGroupNothingInReach)->Unit(benchmark::kMicrosecond);
void BM_StaticGroupFarAway(benchmark::State& state) {
    StaticGroupInteraction(state, 50);
}
BENCHMARK(BM_StaticGroupFarAway)->Unit(benchmark::kMicrosecond);

void BM_LargestLevelInit(benchmark::State& state) {
    World world;
    int64_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Node* screen = world.loop.GetWorld().CreateNode("Screen");
        Engine::Node* root = Engine::Instantiate("Levels/Dev/Lambda", screen);
        auto* level = root ? root->GetComponent<Vorn::Level>() : nullptr;
        if (level == nullptr) {
            state.SkipWithError("Levels/Dev/Lambda did not load");
            break;
        }
        world.gameplay->SetLevel(level);
        state.ResumeTiming();
        level->Init();
        state.PauseTiming();
        count = level->FragmentCount();
        world.Drop(screen);
        state.ResumeTiming();
    }
    state.counters["fragmentCount"] = static_cast<double>(count);
}
BENCHMARK(BM_LargestLevelInit)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

BENCHMARK_MAIN();
