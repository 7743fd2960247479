// Submitting a frame of single-voxel pieces (each its own mesh of one palette colour, all sharing
// one cube geometry and one material), on the null and the GL backend (offscreen).
//
// Budget: the draw calls do not grow with the piece count (one call for all pieces), and the
// engine's own CPU time to submit a frame of 20,000 pieces (culling, batching, instance data:
// the null backend's figure) stays under 5 ms, under a third of a 60 fps frame. The GL figures
// add the driver's work; on Mesa's llvmpipe that includes running the vertex shader on the CPU,
// so they are for comparison between runs, not a budget for a phone's GPU.
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSetup.h"
#include "engine/scene/Systems.h"
#include "game/presentation/RenderDemo.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using namespace Engine;

void SubmitFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool gl = state.range(1) != 0;
    MainLoop loop;
    loop.SetFixedFrameTime(1.0 / 60);
    RenderOptions o;
    o.backend = gl ? RenderOptions::Gl : RenderOptions::Null;
    o.headless = true;
    o.width = 540;
    o.height = 960;
    o.audio = false;
    o.vsync = false;
    auto setup = RenderSetup::Create(loop, o);
    auto core = InstallCoreSystems(loop, VORN_ASSETS_DIR);
    setup->InstallRenderer(core.assets);
    if (gl && setup->ActiveBackend() != RenderOptions::Gl) {
        state.SkipWithError("no GL context offscreen");
        return;
    }

    // A square grid seen from straight above, every piece in view.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const float spacing = 0.4f;
    Node* camNode = loop.GetWorld().CreateNode("Camera");
    camNode->SetPosition({0, 50, 0});
    camNode->SetLocalEulerAngles({90, 0, 0});
    auto* cam = camNode->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize((static_cast<float>(side) * spacing * 0.5f + 1) / cam->Aspect());

    auto material = Vorn::MakeDefaultPaletteMaterial(core.assets->Load<Shader>("Shaders/VoxelLit"));
    for (int i = 0; i < count; ++i) {
        Node* n = loop.GetWorld().CreateNode("Piece");
        n->SetPosition({(static_cast<float>(i % side) - static_cast<float>(side) * 0.5f) * spacing, 0,
                        (static_cast<float>(i / side) - static_cast<float>(side) * 0.5f) * spacing});
        n->SetLocalScale({0.3f, 0.3f, 0.3f});
        n->SetLocalEulerAngles({0, static_cast<float>(i % 90), 0});
        n->AddComponent<MeshFilter>()->SetSharedMesh(Vorn::MakeVoxelCubeMesh(i % 16 + 1));
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    loop.Frame(); // uploads and program builds happen here, not in the measured frames

    RenderSystem* renderer = setup->Renderer();
    for (auto _ : state)
        renderer->Render();

    const FrameStats& s = renderer->LastFrameStats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["pieces"] = s.instances;
    state.SetLabel(gl ? setup->Window()->Description() : "null");
}

BENCHMARK(SubmitFrame)
    ->ArgNames({"pieces", "gl"})
    ->ArgsProduct({{1000, 5000, 20000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
