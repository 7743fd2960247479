// Bombs: the endless pulse, one blink however often the tornado alerts, back to normal, and the
// tweens going with the bomb.
#include "game/gameplay/Bomb.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/gameplay/actors/ActorsWorld.h"

#include <gtest/gtest.h>

using namespace actors_test;

namespace {

// Follows the bomb's two tweens, a pulse of the model's scale and a blink of the glow's alpha, at
// frames of 0.05 s, and compares them with points worked out on straight lines. MakeBomb builds
// the nodes by hand and returns the pointers that the tests read. The pulse begins in the bomb's
// first frame, so most tests step before they alert or measure. Tween counts are compared with a
// count taken earlier in the same test, because the manager counts whatever else is running too.
struct TestBomb {
    Vorn::Bomb* bomb;
    Engine::Node* model;
    Engine::MeshRenderer* glow;
    std::shared_ptr<Engine::Material> shared;
    // Reads the renderer's own material, the one the bomb changes, and not the shared one it came
    // from.
    float GlowAlpha() const { return glow->GetMaterial()->GetColor().a; }
};

/// A bomb whose glow starts red and half visible, on a material shared with nobody else.
TestBomb MakeBomb(ActorsWorld& w) {
    Engine::Node* node = w.Node("Bomb");
    Engine::Node* model = w.loop.World().CreateNode("Model", node);
    Engine::Node* glowNode = w.loop.World().CreateNode("Glow", model);
    auto* glow = glowNode->AddComponent<Engine::MeshRenderer>();
    auto shared = Engine::Material::Create(nullptr);
    shared->SetColor({1, 0.1f, 0, 0.5f});
    glow->SetSharedMaterial(shared);
    auto* bomb = node->AddComponent<Vorn::Bomb>();
    // Set after the component was added, which is early enough because the bomb first uses its
    // model in its first frame.
    bomb->model = model;
    bomb->alert = glow;
    return {bomb, model, glow, shared};
}

} // namespace

TEST(Bomb, PulsesEndlesslyWithItsGlowHidden) {
    ActorsWorld w(0.05);
    TestBomb b = MakeBomb(w);
    w.loop.Step(); // first frame: the pulse starts
    EXPECT_FLOAT_EQ(b.GlowAlpha(), 0);
    EXPECT_EQ(b.glow->GetMaterial()->GetColor().r, 1) << "the glow keeps its colour";
    EXPECT_FLOAT_EQ(b.shared->GetColor().a, 0.5f) << "only the renderer's own material changes";
    w.loop.Step(4); // 0.25 s into the first half (it ran one frame already), linear
    // Five frames make 0.25 s, the middle of a half that lasts 0.5 s. The model widens towards 1.1
    // while its height shrinks towards 0.9, so half of each change has been made.
    EXPECT_NEAR(b.model->LocalScale().x, 1.05f, 1e-3f);
    EXPECT_NEAR(b.model->LocalScale().y, 0.95f, 1e-3f);
    w.loop.Step(10); // 0.75 s: half-way back
    EXPECT_NEAR(b.model->LocalScale().z, 1.05f, 1e-3f);
    // 55 frames in all are 2.75 s. A full pulse takes 1 s, so this is the same point as 0.75 s,
    // two pulses later.
    w.loop.Step(40); // 2.75 s: still going
    EXPECT_NEAR(b.model->LocalScale().x, 1.05f, 1e-3f);
    EXPECT_FALSE(b.bomb->Alerted());
}

TEST(Bomb, AlertTwiceStartsOneBlinkAndDoublesThePulse) {
    ActorsWorld w(0.05);
    TestBomb b = MakeBomb(w);
    w.loop.Step();
    // Counted after the first frame, so the running pulse is already included.
    const size_t before = w.Tweens();
    b.bomb->Alert();
    // Holding the tween lets the check below tell the same blink from a new one started by the
    // second alert.
    const Engine::TweenPtr blink = b.bomb->alertTween;
    b.bomb->Alert();
    EXPECT_TRUE(b.bomb->Alerted());
    EXPECT_EQ(b.bomb->alertTween, blink);
    EXPECT_EQ(w.Tweens(), before + 1);
    // Two alerts leave the pulse at double speed; doubling again would have given 4.
    EXPECT_FLOAT_EQ(b.bomb->tween->TimeScale(), 2);
    w.loop.Step(5); // 0.25 s: the glow rises linearly to 0.7 over 0.5 s
    // Half of the 0.5 s rise to 0.7 gives 0.35.
    EXPECT_NEAR(b.GlowAlpha(), 0.35f, 1e-3f);
    w.loop.Step(10); // 0.75 s: on its way back
    EXPECT_NEAR(b.GlowAlpha(), 0.35f, 1e-3f);
}

TEST(Bomb, NormalEndsTheBlinkAndWithoutAlertChangesNothing) {
    ActorsWorld w(0.05);
    TestBomb b = MakeBomb(w);
    w.loop.Step(3);
    const size_t before = w.Tweens();
    const Engine::Color glow = b.glow->GetMaterial()->GetColor();
    // No alert came before this call, so the tween count, the speed and the glow must stay as they
    // were.
    b.bomb->Normal();
    EXPECT_EQ(w.Tweens(), before);
    EXPECT_FLOAT_EQ(b.bomb->tween->TimeScale(), 1);
    EXPECT_EQ(b.glow->GetMaterial()->GetColor(), glow);
    EXPECT_FALSE(b.bomb->Alerted());

    b.bomb->Alert();
    w.loop.Step(4);
    // After 0.2 s the alpha is about 0.28. This makes sure the blink is visible, so the 0 further
    // down is Normal's doing.
    ASSERT_GT(b.GlowAlpha(), 0.2f);
    b.bomb->Normal();
    EXPECT_FALSE(b.bomb->Alerted());
    EXPECT_FALSE(b.bomb->alertTween);
    EXPECT_FLOAT_EQ(b.bomb->tween->TimeScale(), 1);
    // Checked before another frame runs: Normal itself hides the glow and does not leave that to a
    // tween.
    EXPECT_FLOAT_EQ(b.GlowAlpha(), 0);
    w.loop.Step(3);
    EXPECT_FLOAT_EQ(b.GlowAlpha(), 0) << "the blink is over";
    EXPECT_EQ(w.Tweens(), before);
}

TEST(Bomb, AlertedBeforeItsFirstFrameStillPulsesFast) {
    ActorsWorld w(0.05);
    TestBomb b = MakeBomb(w);
    // There is no pulse yet whose speed could be doubled, so the bomb has to remember the alert
    // and apply it when the first frame starts the pulse.
    b.bomb->Alert();
    w.loop.Step();
    ASSERT_TRUE(b.bomb->tween);
    EXPECT_FLOAT_EQ(b.bomb->tween->TimeScale(), 2);
    EXPECT_TRUE(b.bomb->Alerted());
}

TEST(Bomb, DestroyedBombTakesBothTweensAlong) {
    ActorsWorld w(0.05);
    // Taken before the bomb exists, so the two added later are its pulse and its blink.
    const size_t baseline = w.Tweens();
    TestBomb b = MakeBomb(w);
    w.loop.Step();
    b.bomb->Alert();
    EXPECT_EQ(w.Tweens(), baseline + 2);
    w.loop.World().Destroy(b.bomb->GetNode());
    w.loop.Step(2);
    EXPECT_EQ(w.Tweens(), baseline);
}

TEST(Bomb, WithoutModelOrGlowItStillAlertsSafely) {
    ActorsWorld w(0.05);
    Engine::LogCapture log;
    auto* bomb = w.Node("Bare bomb")->AddComponent<Vorn::Bomb>();
    w.loop.Step();
    EXPECT_TRUE(log.Contains("'Bare bomb' has no model"));
    bomb->Alert();
    // The alerted state does not depend on there being a glow to blink.
    EXPECT_TRUE(bomb->Alerted());
    w.loop.Step(3);
    bomb->Normal();
    EXPECT_FALSE(bomb->Alerted());
}
