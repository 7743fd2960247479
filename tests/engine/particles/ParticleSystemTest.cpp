// Particle systems: emission by burst, rate and cycle, motion, over-life keys, world and local
// space, the draw calls counted by the null backend, the UI mesh and the layout fields.
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Register.h"
#include "engine/render/Shader.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystems.h"
#include "tests/engine/render/RenderFixture.h"

#include <gtest/gtest.h>

using namespace Engine;
using VornTest::RenderLoop;

namespace {

// Each call makes a new material, so two systems that should share one must be given the same
// pointer.
std::shared_ptr<Material> Glow() {
    return Material::Create(Shader::FromSource(
        "Glow", "#pragma vorn blend alpha\n#pragma vorn queue transparent\nvoid main() {}\n"));
}

/// A system that plays nothing by itself, with a material and no motion unless asked.
ParticleSystem* AddSystem(World& w, const char* name = "Fx", Vec3 at = {}) {
    // The node stays inactive until the fields are set. Activation is what can start a system, so
    // clearing playOnAwake after it would come too late.
    Node* n = w.CreateInactiveNode(name);
    n->SetPosition(at);
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSpeed = 0;
    ps->material = Glow();
    n->SetActive(true);
    return ps;
}

// Steps the system directly, without the frame loop. The small margin keeps rounding from adding a
// step: 0.1 s is six steps of 1/60, but their float sum may fall just short of 0.1 and would
// otherwise let a seventh run.
void Advance(ParticleSystem* ps, float seconds, float dt = 1.0f / 60) {
    for (float t = 0; t < seconds - 1e-5f; t += dt)
        ps->Simulate(dt);
}

} // namespace

TEST(ParticleSystemTest, EmitsItsBurstItsRateAndItsCyclesWithinTheCap) {
    struct Case {
        const char* what;
        int burst;
        float rate;
        bool loop;
        int cap;
        float after;
        int expected;
    };
    // A system that does not loop emits for one cycle of 1 s, so 30 per second gives 30 even
    // though 2 s are simulated. In the last case the burst of 50 is cut to 20 and the rate finds
    // no room to add more.
    const Case cases[] = {
        {"a burst", 12, 0, false, 1000, 0.1f, 12},
        {"a rate over one cycle", 0, 30, false, 1000, 2.0f, 30},
        {"burst and rate", 5, 30, false, 1000, 2.0f, 35},
        {"a burst per cycle when looping", 5, 0, true, 1000, 1.55f, 20}, // cycles start at 0, 0.5, 1, 1.5
        {"the cap", 50, 30, false, 20, 2.0f, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh loop for each case keeps particles and time from carrying over.
        VornTest::TestLoop t;
        ParticleSystem* ps = AddSystem(t.World());
        ps->burst = c.burst;
        ps->rateOverTime = c.rate;
        ps->loop = c.loop;
        ps->duration = c.loop ? 0.5f : 1.0f;
        ps->maxParticles = c.cap;
        // Lifetimes outlast the longest run of 2 s, so no particle dies and the count equals the
        // number emitted.
        ps->startLifetime = 10;
        ps->Play();
        Advance(ps, c.after);
        // One particle of slack allows for how the rate's fractions round at the end of a cycle.
        EXPECT_NEAR(ps->ParticleCount(), c.expected, 1);
        // The first case stops after 0.1 s, inside its 1 s cycle, so it still plays without
        // looping; the others that do not loop have run past their end.
        EXPECT_EQ(ps->IsPlaying(), c.loop || c.after < ps->duration) << "plays until its cycle ends";
    }
}

TEST(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLivesAndTheSystemThenRests) {
    VornTest::TestLoop t;
    ParticleSystem* ps = AddSystem(t.World());
    ps->burst = 40;
    // Each particle draws its own lifetime from this range, which spreads the deaths between 0.5
    // and 1 s.
    ps->startLifetime = {0.5f, 1.0f};
    ps->Play();
    Advance(ps, 0.1f);
    EXPECT_EQ(ps->ParticleCount(), 40);
    for (const auto& p : ps->Particles()) {
        EXPECT_GE(p.lifetime, 0.5f);
        EXPECT_LE(p.lifetime, 1.0f);
    }
    // Now at 0.7 s, between the shortest and longest lifetime: some particles are gone and some
    // remain. An even spread would lose about 16 of the 40.
    Advance(ps, 0.6f);
    EXPECT_GT(ps->ParticleCount(), 0);
    EXPECT_LT(ps->ParticleCount(), 40);
    // At 1.1 s even the longest lifetime has ended.
    Advance(ps, 0.4f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());

    // Played by the frame loop when its node is shown; hiding it clears what is left.
    ps->playOnAwake = true;
    // The node has to be hidden and shown again, because playOnAwake acts on activation and the
    // node was already active.
    ps->GetNode()->SetActive(false);
    ps->GetNode()->SetActive(true);
    t.Step(2);
    EXPECT_EQ(ps->ParticleCount(), 40);
    ps->GetNode()->SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST(ParticleSystemTest, GravityDragAndSpeedMoveTheParticles) {
    VornTest::TestLoop t;
    ParticleSystem* ps = AddSystem(t.World());
    ps->burst = 20;
    ps->startLifetime = 10;
    ps->startSpeed = 4;
    ps->spread = 0;
    ps->direction = {1, 0, 0};
    ps->gravity = {0, -10, 0};
    ps->Play();
    ps->Simulate(0); // the burst, at the origin
    // The finer step keeps the summed motion near the exact result: 4 * 1 along x and -10 * 1 * 1
    // / 2 = -5 in height. Steps that update speed before position would end near -5.05, inside the
    // tolerance.
    Advance(ps, 1.0f, 0.01f);
    for (const auto& p : ps->Particles()) {
        EXPECT_NEAR(p.position.x, 4, 0.05f);
        EXPECT_NEAR(p.position.y, -5, 0.1f);
        EXPECT_NEAR(p.velocity.y, -10, 0.01f);
    }
    // Drag slows them down.
    ps->Clear();
    // With gravity gone, drag is the one thing left that changes the speed. Decaying at rate 1 for
    // 0.5 s leaves 4 * 0.607 = 2.43, under the bound of 2.6.
    ps->gravity = {};
    ps->drag = 1;
    ps->Play();
    ps->Simulate(0);
    Advance(ps, 0.5f, 0.01f);
    for (const auto& p : ps->Particles())
        EXPECT_LT(p.velocity.Length(), 4 * 0.65f);
}

TEST(ParticleSystemTest, StartDirectionsStayInsideTheCone) {
    VornTest::TestLoop t;
    ParticleSystem* ps = AddSystem(t.World());
    ps->burst = 300;
    ps->startSpeed = 1;
    ps->spread = 30;
    ps->Play();
    // A step of zero length emits the burst with no time for motion, so the velocities are still
    // the start directions.
    ps->Simulate(0);
    const float cos30 = std::cos(30 * 3.14159265f / 180);
    // The smallest dot product belongs to the particle furthest from the axis, so this one value
    // bounds the whole burst.
    float lowest = 1;
    for (const auto& p : ps->Particles())
        lowest = std::min(lowest, Vec3::Dot(p.velocity.Normalized(), Vec3::Up()));
    EXPECT_GE(lowest, cos30 - 1e-4f);
    // Some particle must have a dot product below about 0.916, which is more than 23 degrees off
    // the axis; 300 particles make that very likely when the cone is filled.
    EXPECT_LT(lowest, cos30 + 0.05f) << "the cone is used, not just its axis";
}

TEST(ParticleSystemTest, ColourAndSizeOverLifeBlendEvenlySpacedKeys) {
    VornTest::TestLoop t;
    ParticleSystem* ps = AddSystem(t.World());
    // Three keys sit at life 0, 0.5 and 1, two keys at 0 and 1. At 0.25 the colour is halfway from
    // red to green, and the size is 1 + 0.25 * 2 = 1.5. Beyond 1 the last key holds.
    ps->colorOverLife = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0}};
    ps->sizeOverLife = {1, 3};
    struct Case {
        float life;
        Color colour;
        float size;
    };
    for (const Case& c :
         {Case{0, {1, 0, 0, 1}, 1}, Case{0.25f, {0.5f, 0.5f, 0, 1}, 1.5f}, Case{0.5f, {0, 1, 0, 1}, 2},
          Case{1, {0, 0, 1, 0}, 3}, Case{1.5f, {0, 0, 1, 0}, 3}}) {
        SCOPED_TRACE(c.life);
        const Color got = ps->ColorAt(c.life);
        EXPECT_NEAR(got.r, c.colour.r, 1e-5f);
        EXPECT_NEAR(got.g, c.colour.g, 1e-5f);
        EXPECT_NEAR(got.b, c.colour.b, 1e-5f);
        EXPECT_NEAR(got.a, c.colour.a, 1e-5f);
        EXPECT_NEAR(ps->SizeAt(c.life), c.size, 1e-5f);
    }
    // Without keys both lookups fall back to neutral values, white and 1, that leave a particle's
    // own colour and size unchanged when multiplied.
    ps->colorOverLife.clear();
    ps->sizeOverLife.clear();
    EXPECT_EQ(ps->ColorAt(0.3f), Color::White());
    EXPECT_FLOAT_EQ(ps->SizeAt(0.3f), 1);
}

// The particles have no speed, so any change of x in their instances comes from the node's move
// after the burst.
TEST(ParticleSystemTest, WorldSpaceParticlesStayBehindAMovingNodeAndLocalOnesFollowIt) {
    for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
        SCOPED_TRACE(space == ParticleSpace::World ? "world" : "local");
        RenderLoop r;
        Camera* cam = r.AddCamera({0, 0, -20});
        ParticleSystem* ps = AddSystem(r.loop.World(), "Fx", {1, 2, 3});
        ps->simulationSpace = space;
        ps->burst = 3;
        ps->startLifetime = 10;
        ps->Play();
        ps->Simulate(0);
        ps->GetNode()->SetPosition({11, 2, 3});
        InstancedDraw d;
        ASSERT_TRUE(ps->CollectInstances(*cam, d));
        ASSERT_EQ(d.count, 3u);
        // The burst is made with the node at x = 1. World particles keep that x, while local ones
        // move with the node by 10 to 11.
        const float x = space == ParticleSpace::World ? 1.0f : 11.0f;
        for (uint32_t i = 0; i < d.count; ++i)
            EXPECT_NEAR(d.instances[i].model.Translation().x, x, 1e-4f);
    }
}

TEST(ParticleSystemTest, EachSystemIsOneDrawCallWhateverItsParticleCount) {
    RenderLoop r;
    r.AddCamera({0, 0, -20});
    r.AddObject(VornTest::CubeMesh(), Glow());
    const int baseline = r.Frame().drawCalls;
    // The three systems share one material, and the count still has to rise by three: they are not
    // merged into a single call.
    auto material = Glow();
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 3; ++i) {
        ParticleSystem* ps = AddSystem(r.loop.World(), "Fx", {static_cast<float>(i), 0, 0});
        ps->material = material;
        ps->burst = 100 * (i + 1);
        ps->startLifetime = 10;
        ps->Play();
        systems.push_back(ps);
    }
    FrameStats s = r.Frame();
    EXPECT_EQ(s.drawCalls, baseline + 3);
    // The cube accounts for the 12 triangles taken off. Each particle is a quad of two, so the 600
    // particles give 1200.
    EXPECT_EQ(s.triangles - 12, 2 * (100 + 200 + 300));

    // Out of the camera's layers, or with nothing alive, a system draws nothing.
    systems[0]->GetNode()->SetLayer(9);
    // The first system is now on layer 9, and this clears bit 9 in the mask of each camera.
    for (Camera* c : Camera::AllCameras())
        c->SetCullingMask(~(1 << 9));
    // Clear removes the living particles and Stop keeps new ones from being emitted; the third
    // system alone still draws.
    systems[1]->Clear();
    systems[1]->Stop();
    EXPECT_EQ(r.Frame().drawCalls, baseline + 1);
    // A destroyed system leaves the renderer's list.
    r.loop.World().Destroy(systems[2]->GetNode());
    // One frame passes after the removal, and the count is taken from the next.
    r.Frame();
    EXPECT_EQ(r.Frame().drawCalls, baseline);
}

// The node is activated last, once it sits under the canvas with its fields set, because
// playOnAwake starts the burst at that point.
TEST(ParticleSystemTest, UnderACanvasTheParticlesAreOneUiCommandOfQuads) {
    VornTest::TestLoop t;
    RegisterUiComponents();
    Node* root = t.World().CreateNode("Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    Node* n = t.World().CreateInactiveNode("Burst", root);
    n->AddComponent<RectTransform>();
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->playOnAwake = true;
    ps->burst = 25;
    ps->startLifetime = 5;
    ps->startSpeed = 100;
    // A spread of 180 sends particles in all directions, so zero z below shows that they are
    // flattened and not merely aimed along the plane.
    ps->spread = 180;
    n->SetActive(true);
    t.Step(2);
    ASSERT_TRUE(ps->InUi());
    EXPECT_EQ(ps->ParticleCount(), 25);
    for (const auto& p : ps->Particles())
        EXPECT_EQ(p.position.z, 0) << "in the canvas plane";
    std::vector<UiDrawCommand> out;
    canvas->BuildUi(out);
    ASSERT_EQ(out.size(), 1u);
    // Each particle has its own four corners and six indices, two triangles: 100 vertices and 150
    // indices in one command.
    EXPECT_EQ(out[0].vertices.size(), 25u * 4);
    EXPECT_EQ(out[0].indices.size(), 25u * 6);
}

TEST(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    VornTest::TestLoop t;
    // Both systems get the same name and the same fields, and the test sets no seed itself. Speed
    // and direction are random here, so equal positions mean equal random draws.
    auto make = [&](const char* name) {
        ParticleSystem* ps = AddSystem(t.World(), name);
        ps->burst = 10;
        ps->startSpeed = {1, 5};
        ps->spread = 90;
        return ps;
    };
    ParticleSystem* a = make("Same");
    ParticleSystem* b = make("Same");
    a->Play();
    b->Play();
    Advance(a, 0.2f);
    Advance(b, 0.2f);
    // Must hold before the loop, which indexes both lists by the first one's count.
    ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
    for (int i = 0; i < a->ParticleCount(); ++i)
        EXPECT_EQ(a->Particles()[static_cast<size_t>(i)].position,
                  b->Particles()[static_cast<size_t>(i)].position);
}

TEST(ParticleSystemTest, LayoutsSetTheFieldsAndABadRangeIsAnErrorNamingTheNode) {
    VornTest::TempDir dir;
    // The directory is declared first, so it outlives the loop that reads its layouts from it.
    VornTest::TestLoop t(dir.Path());
    // Layouts name components by a type string, so the types have to be registered before
    // Instantiate is called.
    RegisterRenderComponents();
    LogCapture log;
    dir.Write("Good.json", R"({"nodes":[{"name":"Fx","components":[{"type":"ParticleSystem","burst":7,
        "startLifetime":[0.5,1.5],"startSize":2,"simulationSpace":"Local","startColors":["#FF0000"],
        "sizeOverLife":[1,0],"playOnAwake":false}]}]})");
    Node* n = Instantiate("Good");
    ASSERT_TRUE(n);
    auto* ps = n->GetComponent<ParticleSystem>();
    ASSERT_TRUE(ps);
    EXPECT_EQ(ps->burst, 7);
    // A two-number array sets the ends of a range, while the single number in startSize gives the
    // same value as FloatRange(2).
    EXPECT_EQ(ps->startLifetime, (FloatRange{0.5f, 1.5f}));
    EXPECT_EQ(ps->startSize, FloatRange(2));
    EXPECT_EQ(ps->simulationSpace, ParticleSpace::Local);
    EXPECT_EQ(ps->startColors.size(), 1u);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);

    // Three ways to get a range wrong: the ends in falling order, a string, and three numbers.
    for (const char* bad : {R"([2, 1])", R"("fast")", R"([1, 2, 3])"}) {
        SCOPED_TRACE(bad);
        log.Clear();
        dir.Write("Bad.json",
                  std::string(
                      R"({"nodes":[{"name":"Broken","components":[{"type":"ParticleSystem","startSpeed":)") +
                      bad + "}]}]}");
        // The same file name is rewritten each round, so the layout held from the round before has
        // to be let go for the new text to be read.
        t.systems.assets->ReleaseUnused();
        Node* b = Instantiate("Bad");
        ASSERT_TRUE(b) << "the rest of the layout still loads";
        EXPECT_GE(log.CountContaining("node 'Broken'"), 1);
        EXPECT_EQ(b->GetComponent<ParticleSystem>()->startSpeed, FloatRange(5)) << "the default stays";
    }
}
