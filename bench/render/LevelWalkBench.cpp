// The render walk on the largest level, null backend: the gameplay screen's two cameras (the
// follow camera and the orthographic shadow camera with its replacement shader), both on one rig
// that drives over the level, and a share of the pieces moving every frame as loose pieces do
// while the rest of the level stands still.
//
// Budget (one core, release): with 8,000 pieces broken loose, a frame's walk (culling, batching
// and instance data for both cameras) at most 40 % of what it cost when every camera tested every
// renderer each frame (0.44-0.49 ms then): 0.18 ms, with or without 500 of them moving. The draw
// calls and triangles summed over 300 frames are those of a walk that tests every renderer
// (BM_LambdaWalkTotals: 23,216 calls, 30,215,000 triangles).
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Layout.h"
#include "game/voxel/Fragment.h"
#include "game/voxel/HeadlessVoxelWorld.h"
#include "game/voxel/Level.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace Engine;

constexpr double WALK_BUDGET_MS = 0.18;

/// Sets every piece that breaks off loose, where it is: the level as it looks after a while of
/// play, its pieces scattered, each drawn by its own renderer.
class LooseningSink : public Component, public Vorn::FragmentSink {
public:
    void BreakFragment(Vorn::Fragment* f) override {
        if (f == nullptr || loosened >= limit) return;
        f->Activate();
        ++loosened;
    }
    Vec2 Position() const override { return at; }
    Vec2 at;
    int loosened = 0;
    int limit = 0;
};

struct LambdaScene : Vorn::HeadlessVoxelWorld {
    explicit LambdaScene(int broken)
        : HeadlessVoxelWorld(VORN_ASSETS_DIR, LogLevel::Error), renderer(loop.GetWorld(), nullptr, nullptr) {
        loop.SetFixedFrameTime(1.0 / 60.0);
        Node* screen = loop.GetWorld().CreateNode("Screen");
        Node* root = Instantiate("Levels/Dev/Lambda", screen);
        level = root ? root->GetComponent<Vorn::Level>() : nullptr;
        if (level == nullptr) return;
        gameplay->SetLevel(level);
        level->Init();
        if (broken > 0) {
            auto* sink = gameplay->GetNode()->AddComponent<LooseningSink>();
            sink->limit = broken;
            gameplay->SetTornado(sink);
            for (float x = -20; x <= 20 && sink->loosened < broken; x += 1.0f)
                for (float z = -20; z <= 20 && sink->loosened < broken; z += 1.0f) {
                    sink->at = {x, z};
                    level->Interact(sink->at, 2.0f);
                }
            loop.Frame();
        }
        // The gameplay screen's camera rig.
        rig = loop.GetWorld().CreateNode("Camera Rig");
        Node* mainNode = loop.GetWorld().CreateNode("Main Camera", rig);
        mainNode->SetLocalPosition({0, 13, -13});
        mainNode->SetLocalEulerAngles({45, 0, 0});
        auto* main = mainNode->AddComponent<Camera>();
        main->SetFieldOfView(42);
        main->SetNearClipPlane(0.3f);
        main->SetFarClipPlane(200);
        main->SetCullingMask(-33);
        main->SetAspect(540.0f / 960.0f);
        Node* shadowNode = loop.GetWorld().CreateNode("Shadow Camera", rig);
        shadowNode->SetLocalPosition({9.72f, 19.15f, -8.16f});
        shadowNode->SetLocalEulerAngles({50, -35, 0});
        auto* shadow = shadowNode->AddComponent<Camera>();
        shadow->SetOrthographic(true);
        shadow->SetOrthographicSize(13);
        shadow->SetDepth(-2);
        shadow->SetNearClipPlane(1);
        shadow->SetFarClipPlane(60);
        shadow->SetCullingMask(14593);
        shadow->SetAspect(2);
        shadow->SetReplacementShader(Shader::FromSource("ShadowDepth", ""), "");
        loop.Frame();
    }
    /// Moves the rig along a loop over the level and `movers` pieces round it; then draws.
    void Frame(const std::vector<Node*>& movers) {
        t += 1.0 / 60.0;
        const auto at = [&](double phase, float r) {
            return Vec3{r * static_cast<float>(std::cos(t * 0.3 + phase)), 0.5f,
                        r * static_cast<float>(std::sin(t * 0.3 + phase))};
        };
        rig->SetPosition(at(0, 12));
        for (size_t i = 0; i < movers.size(); ++i)
            movers[i]->SetPosition(at(static_cast<double>(i), 2 + static_cast<float>(i % 7)));
        renderer.Render();
    }
    /// The nodes of the first `count` renderers below a root (the level's pieces, not the roots).
    std::vector<Node*> Movers(int count) {
        std::vector<Node*> out;
        for (MeshRenderer* r : MeshRenderer::All())
            if (static_cast<int>(out.size()) < count && r->GetNode()->Parent() != nullptr)
                out.push_back(r->GetNode());
        return out;
    }

    RenderSystem renderer;
    Vorn::Level* level = nullptr;
    Node* rig = nullptr;
    double t = 0;
};

void BM_LambdaWalk(benchmark::State& state) {
    LambdaScene scene(static_cast<int>(state.range(0)));
    if (scene.level == nullptr) {
        state.SkipWithError("Levels/Dev/Lambda did not load");
        return;
    }
    const std::vector<Node*> movers = scene.Movers(static_cast<int>(state.range(1)));
    for (int i = 0; i < 10; ++i)
        scene.Frame(movers);
    for (auto _ : state)
        scene.Frame(movers);
    const FrameStats& s = scene.renderer.LastFrameStats();
    state.counters["renderers"] = static_cast<double>(MeshRenderer::All().size());
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["instances"] = s.instances;
    state.counters["budget_ms"] = WALK_BUDGET_MS;
}
BENCHMARK(BM_LambdaWalk)
    ->ArgNames({"broken", "moving"})
    ->Args({0, 0})
    ->Args({8000, 0})
    ->Args({8000, 500})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

/// The same frames counted, not timed: draw calls and triangles summed over 300 frames of the
/// moving rig, to compare walks on the same run.
void BM_LambdaWalkTotals(benchmark::State& state) {
    LambdaScene scene(8000);
    if (scene.level == nullptr) {
        state.SkipWithError("Levels/Dev/Lambda did not load");
        return;
    }
    const std::vector<Node*> movers = scene.Movers(500);
    double draws = 0, triangles = 0;
    for (auto _ : state) {
        draws = triangles = 0;
        scene.t = 0;
        for (int i = 0; i < 300; ++i) {
            scene.Frame(movers);
            draws += scene.renderer.LastFrameStats().drawCalls;
            triangles += static_cast<double>(scene.renderer.LastFrameStats().triangles);
        }
    }
    state.counters["drawCalls"] = draws;
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_LambdaWalkTotals)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
