// Tweens: eases, loops, yoyo, kill with and without completion, time scales, real time.
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class TweenTest : public ::testing::Test {
protected:
    VornTest::TestLoop t{VORN_ASSETS_DIR, 0.1};
    float value = 0;
    TweenPtr FloatTo(float end, float duration) {
        return Tweens::Float([this] { return value; }, [this](const float& v) { value = v; }, end, duration);
    }
    void SetUp() override { t.Step(); } // first frame has no elapsed time
};

TEST(Ease, EndpointsAndShapes) {
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(e), 0), 0) << e;
        EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(e), 1), 1) << e;
    }
    EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::InQuad, 0.5f), 0.25f);
    float maxBack = 0;
    for (float x = 0; x <= 1; x += 0.01f)
        maxBack = std::max(maxBack, EaseValue(Ease::OutBack, x));
    EXPECT_GT(maxBack, 1.05f) << "OutBack overshoots";
}

TEST_F(TweenTest, LinearReachesEndExactlyAndCompletesOnce) {
    int completions = 0;
    FloatTo(1.0f, 0.3f)->SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    t.Step();
    EXPECT_NEAR(value, 1.0f / 3.0f, 1e-5);
    t.Step(2);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
    t.Step(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DelayHoldsStartValueCapturedAfterDelay) {
    value = 5;
    FloatTo(10, 0.2f)->SetEase(Ease::Linear).SetDelay(0.2f);
    t.Step();
    value = 6; // changed during the delay: the tween starts from here
    t.Step();  // delay over, 0 s into the tween
    EXPECT_FLOAT_EQ(value, 6);
    t.Step();
    EXPECT_NEAR(value, 8, 1e-4);
}

TEST_F(TweenTest, YoyoLoopsGoThereAndBack) {
    auto tw = FloatTo(1, 0.2f);
    tw->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        t.Step();
        seen.push_back(value);
    }
    EXPECT_NEAR(seen[0], 0.5f, 1e-4);
    EXPECT_NEAR(seen[1], 1.0f, 1e-4);
    EXPECT_NEAR(seen[2], 0.5f, 1e-4);
    EXPECT_NEAR(seen[3], 0.0f, 1e-4);
    EXPECT_TRUE(tw->IsActive()) << "endless loops never complete";
}

TEST_F(TweenTest, FiniteYoyoEndsAtStart) {
    int done = 0;
    FloatTo(1, 0.2f)->SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++done; });
    t.Step(5);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, RestartLoopsAndIncrementalLoops) {
    FloatTo(1, 0.2f)->SetEase(Ease::Linear).SetLoops(3, LoopType::Restart);
    t.Step(3); // 0.3 s: second cycle half way
    EXPECT_NEAR(value, 0.5f, 1e-4);
    t.Step(10);
    EXPECT_FLOAT_EQ(value, 1);
    value = 0;
    FloatTo(1, 0.2f)->SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    t.Step(10);
    EXPECT_FLOAT_EQ(value, 3);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    int done = 0;
    auto a = FloatTo(10, 1.0f);
    a->OnComplete([&] { ++done; });
    t.Step();
    float mid = value;
    a->Kill(false);
    t.Step();
    EXPECT_FLOAT_EQ(value, mid);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(a->IsActive());

    auto b = FloatTo(20, 1.0f);
    b->OnComplete([&] { ++done; });
    b->Kill(true);
    EXPECT_FLOAT_EQ(value, 20);
    EXPECT_EQ(done, 1);
    t.Step();
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, PerTweenTimeScaleAndPause) {
    auto tw = FloatTo(1, 0.4f);
    tw->SetEase(Ease::Linear).SetTimeScale(2);
    t.Step();
    EXPECT_NEAR(value, 0.5f, 1e-4);
    tw->Pause();
    t.Step(3);
    EXPECT_NEAR(value, 0.5f, 1e-4);
    tw->Play();
    t.Step();
    EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(TweenTest, RealTimeDelayedCallFiresWhileGameTimeStands) {
    Time::SetTimeScale(0);
    int real = 0, game = 0;
    Tweens::DelayedCall(
        0.25f, [&] { ++real; }, true);
    Tweens::DelayedCall(
        0.25f, [&] { ++game; }, false);
    t.Step(2);
    EXPECT_EQ(real, 0);
    t.Step();
    EXPECT_EQ(real, 1);
    t.Step(20);
    EXPECT_EQ(game, 0) << "game time does not move at time scale 0";
    Time::SetTimeScale(1);
    t.Step(3);
    EXPECT_EQ(game, 1);
}

TEST_F(TweenTest, TweenDiesWithItsNode) {
    Node* n = t.World().CreateNode("n");
    int done = 0;
    auto tw = Tweens::LocalMove(n, {10, 0, 0}, 1.0f);
    tw->OnComplete([&] { ++done; });
    t.Step();
    t.World().Destroy(n);
    t.Step(20);
    EXPECT_FALSE(tw->IsActive());
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, RotationBeyond360TurnsAllTheWay) {
    Node* n = t.World().CreateNode("n");
    Tweens::LocalRotate(n, {0, 360, 0}, 0.4f, RotateMode::FastBeyond360)->SetRelative().SetEase(Ease::Linear);
    t.Step(2); // half way: 180 degrees
    EXPECT_NEAR(std::fabs(n->LocalEulerAngles().y - 180.0f), 0.0f, 0.05f);
    t.Step(2);
    EXPECT_LT(Quat::Angle(n->LocalRotation(), Quat::Identity()), 0.05f);
}

TEST_F(TweenTest, ZeroDurationCompletesOnFirstUpdate) {
    int done = 0;
    FloatTo(7, 0)->OnComplete([&] { ++done; });
    EXPECT_EQ(done, 0);
    t.Step();
    EXPECT_FLOAT_EQ(value, 7);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, CallbacksMayCreateTweens) {
    int chain = 0;
    std::function<void()> next = [&] {
        if (++chain < 3) Tweens::DelayedCall(0.1f, next);
    };
    Tweens::DelayedCall(0.1f, next);
    t.Step(5);
    EXPECT_EQ(chain, 3);
}

} // namespace
