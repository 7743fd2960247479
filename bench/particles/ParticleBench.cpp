// A frame of particle effects: 20 systems of 500 live particles each, simulated and submitted
// (camera-facing instances, one draw call per system) on the null backend.
//
// Budget: simulation plus submission of the 10,000 particles stays under 1 ms a frame, and the
// draw calls are one per system.
#include "engine/core/Node.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/Shader.h"
#include "engine/scene/Systems.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Engine;

void SimulateAndSubmit(benchmark::State& state) {
    const int systems = static_cast<int>(state.range(0));
    const int particles = static_cast<int>(state.range(1));
    MainLoop loop;
    loop.SetFixedFrameTime(1.0 / 60);
    RenderOptions o;
    o.backend = RenderOptions::Null;
    o.headless = true;
    o.audio = false;
    auto setup = RenderSetup::Create(loop, o);
    auto core = InstallCoreSystems(loop, VORN_ASSETS_DIR);
    setup->InstallRenderer(core.assets);

    Node* camNode = loop.GetWorld().CreateNode("Camera");
    camNode->SetPosition({0, 10, -25});
    camNode->SetLocalEulerAngles({20, 0, 0});
    camNode->AddComponent<Camera>();
    auto material = Material::Create(core.assets->Load<Shader>("Shaders/UnlitTransparent"));

    std::vector<ParticleSystem*> all;
    for (int i = 0; i < systems; ++i) {
        Node* n = loop.GetWorld().CreateInactiveNode("Fx " + std::to_string(i));
        n->SetPosition({static_cast<float>(i % 5) * 4 - 8, 0, static_cast<float>(i / 5) * 4});
        auto* ps = n->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->material = material;
        ps->maxParticles = particles;
        // A fountain that keeps its count: every particle lives 2 s, 1/120 of them replaced a frame.
        ps->loop = true;
        ps->duration = 2;
        ps->rateOverTime = static_cast<float>(particles) / 2;
        ps->startLifetime = 2;
        ps->startSpeed = {3, 6};
        ps->startSize = {0.1f, 0.3f};
        ps->startRotation = {0, 360};
        ps->spread = 40;
        ps->gravity = {0, -9.8f, 0};
        ps->drag = 0.2f;
        ps->colorOverLife = {Color::White(), Color{1, 0.6f, 0.2f, 0}};
        ps->sizeOverLife = {0.5f, 1, 0.2f};
        ps->simulationSpace = ParticleSpace::World;
        n->SetActive(true);
        ps->Emit(particles);
        ps->Play();
        all.push_back(ps);
    }
    loop.Frame();

    RenderSystem* renderer = setup->Renderer();
    for (auto _ : state) {
        for (ParticleSystem* ps : all)
            ps->Simulate(1.0f / 60);
        renderer->Render();
    }

    int live = 0;
    for (ParticleSystem* ps : all)
        live += ps->ParticleCount();
    state.counters["particles"] = live;
    state.counters["drawCalls"] = renderer->LastFrameStats().drawCalls;
}

BENCHMARK(SimulateAndSubmit)
    ->ArgNames({"systems", "particles"})
    ->Args({20, 500})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
