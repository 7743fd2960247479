// The shipped actor templates and the stickman's animations: they load and instantiate cleanly,
// are wired as the actors expect, and every animation state moves the figure it is made for.
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/WanderBehavior.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/Bomb.h"
#include "game/gameplay/Obstacle.h"
#include "game/gameplay/Stickman.h"
#include "tests/game/gameplay/actors/ActorsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace actors_test;

namespace {

// Puts the shipped templates into a small running world and checks them from outside. Most tests
// instantiate a template under the level node, check the component links that the actor depends
// on, then step the loop or drive the animator by hand and measure what changed. A log capture
// that starts before loading turns warnings into failures, and the helpers here count those
// messages and print them. The last test builds its node by hand, because it is about a component
// and not a template.
int Problems(const Engine::LogCapture& log) {
    return log.CountAt(Engine::LogLevel::Warning) + log.CountAt(Engine::LogLevel::Error);
}

// The text is just for failure messages. It takes whatever is not Info, so it shows the lines
// behind a failed count without the normal loading chatter.
std::string Lines(const Engine::LogCapture& log) {
    std::string out;
    for (const auto& l : log.Lines())
        if (l.level != Engine::LogLevel::Info) out += l.text + "\n";
    return out;
}

} // namespace

TEST(ActorTemplates, EveryTemplateInstantiatesWithoutAProblem) {
    for (const char* path :
         {"Templates/Stickman", "Templates/StickmanAgent", "Templates/Bomb", "Templates/Obstacle"}) {
        // A fresh world for each path keeps leftovers of one template from affecting the next.
        ActorsWorld w;
        // Starts after the world has run its own first frame and before loading, so messages from
        // loading, waking and the steps below are counted and the world's start-up is not.
        Engine::LogCapture log;
        Engine::Node* node = Engine::Instantiate(path, w.LevelNode());
        ASSERT_TRUE(node) << path;
        // Problems may show up only once updates run, so a few frames pass before the count.
        w.loop.Step(3);
        EXPECT_EQ(Problems(log), 0) << path << ":\n" << Lines(log);
    }
}

TEST(ActorTemplates, StickmanIsWiredAndEveryStateMovesItsFigure) {
    ActorsWorld w;
    Engine::LogCapture log;
    Engine::Node* node = Engine::Instantiate("Templates/Stickman", w.LevelNode());
    ASSERT_TRUE(node);
    auto* s = node->GetComponent<Vorn::Stickman>();
    ASSERT_TRUE(s && s->Body() && s->MeshRenderer() && s->animator && s->model && s->agentTemplate);
    EXPECT_FLOAT_EQ(s->Radius(), 0.5f);
    ASSERT_TRUE(s->Agent());
    // The agent hangs under the controller and not under the stickman, so the stickman's own
    // movement does not carry it along.
    EXPECT_EQ(s->Agent()->GetNode()->Parent(), w.gameplay->GetNode());
    EXPECT_TRUE(s->Agent()->GetNode()->GetComponent<Engine::WanderBehavior>());
    // The agent has to be the slower one; otherwise it could draw away without limit while the
    // stickman follows.
    EXPECT_LT(s->Agent()->Speed(), s->speed) << "the stickman can catch up with its agent";

    Engine::Animator* animator = s->animator.Get();
    Engine::Node* legL = s->model->Find("LegL");
    Engine::Node* legR = s->model->Find("LegR");
    // The legs are measured below; the head and the arm are looked up just to prove that the
    // figure has them under these paths.
    ASSERT_TRUE(legL && legR && s->model->Find("Torso/Head") && s->model->Find("Torso/ArmL"));
    for (const char* state : {"Idle", "Running"})
        for (int i = 1; i <= Vorn::STICKMAN_VARIANTS; ++i) {
            const std::string name = Engine::Str(state, "-", i);
            // Must succeed before the next lines, which look up the clip by the same name and use
            // it unchecked. Names are built as state, dash and number, such as "Running-3".
            ASSERT_TRUE(animator->Play(name)) << name;
            const Engine::AnimationClip* clip = animator->Controller()->Find(name);
            ASSERT_TRUE(clip->loop) << name;
            // Over a cycle some bone moves; running swings the legs against each other.
            float legSwing = 0, legPhase = 0, moved = 0;
            // The pose right after Play, one rotation per node in the order of the walk. The walk
            // further down pairs nodes with these entries by position, so both must visit the same
            // nodes in the same order.
            std::vector<Engine::Quat> start;
            s->model->Visit([&](Engine::Node& n) {
                start.push_back(n.LocalRotation());
                return true;
            });
            // Eight steps of an eighth of the length cover one full cycle whatever the clip's
            // duration; a 2 s clip is sampled each 0.25 s. The animator is advanced directly, so
            // no world frame runs in between.
            for (int k = 1; k <= 8; ++k) {
                animator->Advance(clip->length / 8);
                const float l = legL->LocalEulerAngles().x, r = legR->LocalEulerAngles().x;
                // Angles above 180 are brought to the signed form: 340 becomes -20, which makes a
                // backward swing negative and its size comparable with a forward one.
                const float lx = l > 180 ? l - 360 : l, rx = r > 180 ? r - 360 : r;
                legSwing = std::max(legSwing, std::fabs(lx));
                // The product is negative just when the legs point to opposite sides: 25 and -25
                // give -625, while 25 and 10 give 250. Starting from 0, the minimum stays 0 for
                // legs that swing together.
                legPhase = std::min(legPhase, lx * rx);
                size_t j = 0;
                s->model->Visit([&](Engine::Node& n) {
                    // The largest turn of any node against its starting pose, over the whole
                    // cycle, so one moving bone is enough.
                    moved = std::max(moved, Engine::Quat::Angle(n.LocalRotation(), start[j++]));
                    return true;
                });
            }
            EXPECT_GT(moved, 1.5f) << name << " moves something";
            if (std::string(state) == "Running") {
                EXPECT_GE(legSwing, 20) << name;
                EXPECT_LT(legPhase, 0) << name << ": one leg forward while the other is back";
            }
        }
    EXPECT_EQ(Problems(log), 0) << Lines(log);
}

TEST(ActorTemplates, StickmanRunsAfterItsWanderingAgentOverTheNavMesh) {
    ActorsWorld w;
    Engine::Node* ground = w.loop.World().CreateNode("Ground");
    auto* surface = ground->AddComponent<Engine::NavMeshSurface>();
    Engine::Node* floor = w.loop.World().CreateNode("Floor", ground);
    // The box is 1 high and centred at -0.5, which puts its top, the walking surface, at y = 0.
    floor->SetPosition({0, -0.5f, 0});
    floor->AddComponent<Engine::BoxCollider>()->SetSize({30, 1, 30});
    w.loop.Step();
    // The mesh is built before the stickman comes in, so its agent has ground to walk on from the
    // start.
    ASSERT_TRUE(surface->BuildNavMesh());
    // The layout nests the template to give it a position. A height of 0.5 equals the stickman's
    // radius, so it starts resting on the floor at 0.
    auto placed = ActorsWorld::LayoutOf(
        R"({ "nodes": [ { "template": "Templates/Stickman", "position": [2, 0.5, 1] } ] })");
    Engine::Node* node = Engine::Instantiate(*placed, w.LevelNode());
    ASSERT_TRUE(node);
    auto* s = node->GetComponent<Vorn::Stickman>();
    ASSERT_TRUE(s && s->Agent());
    Engine::Node* agent = s->Agent()->GetNode();
    // Following happens only during play, so without this the stickman would stay where it is.
    w.StartPlay();
    const Engine::Vec3 start = node->Position();
    float farthest = 0, agentTravel = 0;
    bool ran = false;
    for (int i = 0; i < 600; ++i) { // 10 s
        w.loop.Step();
        // Maxima are kept because a wanderer may be back near its start when the time is up.
        farthest = std::max(farthest, Engine::Vec3::Distance(node->Position(), start));
        agentTravel = std::max(agentTravel, Engine::Vec3::Distance(agent->Position(), start));
        ran = ran || s->State() == Vorn::StickmanState::Running;
    }
    EXPECT_GT(agentTravel, 1.5f) << "the agent wanders";
    EXPECT_GT(farthest, 1.0f) << "and the stickman runs after it";
    EXPECT_TRUE(ran);
    EXPECT_NEAR(node->Position().y, 0.5f, 0.05f) << "on its feet";
    // Distance on the ground plane leaves out any difference in height between the two.
    EXPECT_LT(
        Engine::Vec2::Distance(Vorn::GroundPlane(node->Position()), Vorn::GroundPlane(agent->Position())),
        1.6f)
        << "it keeps up";
}

TEST(ActorTemplates, BombGlowsRedAndStartsHidden) {
    ActorsWorld w;
    Engine::Node* node = Engine::Instantiate("Templates/Bomb", w.LevelNode());
    ASSERT_TRUE(node);
    auto* bomb = node->GetComponent<Vorn::Bomb>();
    ASSERT_TRUE(bomb && bomb->Body() && bomb->MeshRenderer() && bomb->model && bomb->alert);
    EXPECT_TRUE(bomb->Body()->IsKinematic());
    EXPECT_NEAR(bomb->Radius(), 0.3f, 1e-6f);
    // The first frame starts the pulse and hides the glow, so the colour is read after it.
    w.loop.Step();
    const Engine::Color glow = bomb->alert->GetMaterial()->GetColor();
    // Hidden means transparent: alpha is 0 while the red stays in the material, ready for the
    // blink.
    EXPECT_FLOAT_EQ(glow.a, 0);
    EXPECT_GT(glow.r, 0.9f);
    EXPECT_LT(glow.g, 0.3f);
    bomb->Alert();
    w.loop.Step(15); // 0.25 s
    // The blink climbs to 0.7 in 0.5 s, so about 0.35 is expected here and 0.2 leaves a margin.
    EXPECT_GT(bomb->alert->GetMaterial()->GetColor().a, 0.2f);
}

TEST(ActorTemplates, ObstacleIsAStillFragment) {
    ActorsWorld w;
    Engine::Node* node = Engine::Instantiate("Templates/Obstacle", w.LevelNode());
    ASSERT_TRUE(node);
    auto* obstacle = node->GetComponent<Vorn::Obstacle>();
    ASSERT_TRUE(obstacle && obstacle->Body() && obstacle->MeshRenderer());
    EXPECT_TRUE(obstacle->Body()->IsKinematic());
    EXPECT_TRUE(obstacle->MeshRenderer()->GetMesh());
}

TEST(Tint, ColoursTheRenderersOwnMaterialOnly) {
    ActorsWorld w;
    // Created inactive so that the material and the colour are in place before the tint wakes with
    // SetActive.
    Engine::Node* node = w.loop.World().CreateInactiveNode("Part", w.LevelNode());
    auto* renderer = node->AddComponent<Engine::MeshRenderer>();
    auto shared = Engine::Material::Create(nullptr);
    renderer->SetSharedMaterial(shared);
    node->AddComponent<Vorn::Tint>()->color = {0.2f, 0.4f, 0.6f, 0.8f};
    node->SetActive(true);
    EXPECT_EQ(renderer->GetMaterial()->GetColor(), (Engine::Color{0.2f, 0.4f, 0.6f, 0.8f}));
    // The tint went to the renderer's own copy; other users of the shared material keep white.
    EXPECT_EQ(shared->GetColor(), Engine::Color::White());

    Engine::LogCapture log;
    // No frame is run before the check, so the warning has to come while the component is being
    // added.
    w.Node("Bare part")->AddComponent<Vorn::Tint>();
    EXPECT_TRUE(log.Contains("'Bare part': no renderer material"));
}
