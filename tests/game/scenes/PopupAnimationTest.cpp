// Popup animations and the shields' fades.
#include "game/scenes/PopupAnimation.h"
#include "engine/ui/Image.h"
#include "game/scenes/SceneManager.h"
#include "game/scenes/SceneShield.h"
#include "tests/support/GameTestLoop.h"

using namespace Vorn;

namespace {

class PopupAnimationTest : public ::testing::Test {
protected:
    VornTest::GameTestLoop t{VORN_ASSETS_DIR, 0.125}; // exact in binary
    SceneManager* m = t.World().CreateNode("SceneManager")->AddComponent<SceneManager>();
    void SetUp() override { t.Step(); }
};

TEST_F(PopupAnimationTest, FlyingSlideEndsExactlyOnTargetFirstFramePastDuration) {
    Engine::Node* n = t.World().CreateNode("popup");
    auto* popup = n->AddComponent<Popup>();
    auto* fly = n->AddComponent<PopupFlyingAnimation>();
    fly->popup = popup;
    fly->target = n;
    fly->from = {0, -1500};
    fly->to = {0, 0};
    fly->duration = 0.5f;
    popup->animation = fly;
    fly->AnimateIn();
    EXPECT_EQ(n->LocalPosition(), (Engine::Vec3{0, -1500, 0}));
    std::vector<float> ys;
    std::vector<bool> running;
    for (int i = 0; i < 8 && fly->Enabled(); ++i) {
        t.Step();
        ys.push_back(n->LocalPosition().y);
        running.push_back(fly->Enabled());
    }
    // 0.125 s frames: at 0.5 s the time has not yet exceeded the duration; at 0.625 s it has.
    ASSERT_EQ(ys.size(), 5u);
    EXPECT_TRUE(running[3]);
    EXPECT_FALSE(running[4]);
    EXPECT_EQ(ys.back(), 0.0f);
    EXPECT_LT(ys[0], ys[1]);
    EXPECT_GT(ys[1] - ys[0], ys[2] - ys[1]) << "fast at first, slowing down";
}

TEST_F(PopupAnimationTest, FlyingWithoutTargetReportsAtOnce) {
    Engine::Node* n = t.World().CreateNode("popup");
    auto* fly = n->AddComponent<PopupFlyingAnimation>();
    fly->duration = 0.5f; // no target
    fly->AnimateIn();
    EXPECT_FALSE(fly->Enabled());
}

TEST_F(PopupAnimationTest, PoppingStartsInvisibleOvershootsAndSettles) {
    Engine::Node* n = t.World().CreateNode("popup");
    auto* pop = n->AddComponent<PopupPoppingAnimation>();
    pop->popup = n->AddComponent<Popup>();
    pop->AnimateIn();
    EXPECT_EQ(n->LocalScale(), (Engine::Vec3{0, 0, 0}));
    float peak = 0;
    // 10 ms frames to see the overshoot.
    t.Loop().SetFixedFrameTime(0.01);
    for (int i = 0; i < 35; ++i) {
        t.Step();
        peak = std::max(peak, n->LocalScale().x);
    }
    EXPECT_GT(peak, 1.02f);
    EXPECT_FLOAT_EQ(n->LocalScale().x, 1.0f);
}

TEST_F(PopupAnimationTest, ShieldHideThenShowKeepsNodeActive) {
    Engine::Node* n = t.World().CreateInactiveNode("shield");
    auto* shield = n->AddComponent<SceneShield>();
    shield->image = n->AddComponent<Engine::Image>();
    n->SetActive(true);
    EXPECT_EQ(shield->image->color, (Engine::Color{0, 0, 0, 0})) << "transparent black until shown";
    shield->Show(0.7f);
    t.Step(6);
    EXPECT_NEAR(shield->Alpha(), 0.7f, 1e-4);
    shield->Hide();
    t.Step();
    shield->Show(0.7f);
    t.Step(8);
    EXPECT_TRUE(n->ActiveSelf());
    EXPECT_NEAR(shield->Alpha(), 0.7f, 1e-4);
    shield->Hide();
    t.Step(8);
    EXPECT_FALSE(n->ActiveSelf());
}

TEST_F(PopupAnimationTest, ShowCallbackRunsWhenTheFadeEnds) {
    Engine::Node* n = t.World().CreateNode("shield");
    auto* shield = n->AddComponent<SceneShield>();
    int called = 0;
    shield->Show(1.0f, [&] { ++called; });
    t.Step(3);
    EXPECT_EQ(called, 0);
    t.Step(1); // 0.5 s
    EXPECT_EQ(called, 1);
}

TEST_F(PopupAnimationTest, LoadingShieldWithoutAnimationKeepsSpinnerHiddenAndPaused) {
    Engine::Node* n = t.World().CreateInactiveNode("loading");
    Engine::Node* icon = t.World().CreateNode("icon", n);
    auto* shield = n->AddComponent<LoadingShield>();
    shield->icon = icon->AddComponent<Engine::Image>();
    n->SetActive(true);
    ASSERT_TRUE(shield->rotateTween);
    shield->Show(false, 1.0f);
    t.Step(10);
    EXPECT_FALSE(icon->ActiveSelf());
    EXPECT_FALSE(shield->rotateTween->IsPlaying());
    shield->Show(true, 1.0f);
    t.Step(3);
    EXPECT_TRUE(icon->ActiveSelf());
    EXPECT_TRUE(shield->rotateTween->IsPlaying());
    EXPECT_GT(Engine::Quat::Angle(icon->LocalRotation(), Engine::Quat::Identity()), 1.0f);
    shield->Hide();
    t.Step(8);
    EXPECT_FALSE(shield->rotateTween->IsPlaying());
    EXPECT_FALSE(n->ActiveSelf());
}

} // namespace
