// Frame order, fixed physics steps and time scale.
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

struct OrderProbe : Component {
    std::vector<std::string>* log;
    explicit OrderProbe(std::vector<std::string>* l) : log(l) {}
    void OnFixedUpdate() override { log->push_back("fixed"); }
    void OnUpdate() override { log->push_back("update"); }
    void OnLateUpdate() override { log->push_back("late"); }
};

struct RecordingSystem : FrameSystem {
    static constexpr SystemSlot SLOT{SystemPhase::Tools, 0};
    std::vector<std::string>* log;
    explicit RecordingSystem(std::vector<std::string>* l) : log(l) {}
    void BeginFrame() override { log->push_back("input"); }
    void PhysicsStep(float) override { log->push_back("simulate"); }
    void AfterPhysicsStep() override { log->push_back("triggers"); }
    void AfterUpdate() override { log->push_back("tweens"); }
    void Render() override { log->push_back("render"); }
};

TEST(FrameOrder, PhasesRunInDocumentedOrder) {
    std::vector<std::string> log;
    MainLoop loop;
    loop.SetFixedFrameTime(0.045); // two physics steps per frame once time flows
    loop.AddSystem(std::make_unique<RecordingSystem>(&log));
    loop.GetWorld().CreateNode("n")->AddComponent<OrderProbe>(&log);
    loop.Frame(); // the first frame has no elapsed time: no physics step
    EXPECT_EQ(log, (std::vector<std::string>{"input", "update", "tweens", "late", "render"}));
    log.clear();
    loop.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"input", "simulate", "fixed", "triggers", "simulate", "fixed",
                                             "triggers", "update", "tweens", "late", "render"}));
}

TEST(FrameOrder, FixedStepsFollowScaledGameTime) {
    MainLoop loop;
    loop.SetFixedFrameTime(0.02);
    std::vector<std::string> log;
    loop.GetWorld().CreateNode("n")->AddComponent<OrderProbe>(&log);
    loop.Frame();
    for (int i = 0; i < 50; ++i)
        loop.Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "fixed"), 50) << "one 0.02 s step per 0.02 s frame";
    log.clear();
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 50; ++i)
        loop.Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "fixed"), 25);
    log.clear();
    Time::SetTimeScale(0);
    for (int i = 0; i < 10; ++i)
        loop.Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "fixed"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "update"), 10) << "frames go on at time scale 0";
}

TEST(Clock, GameAndRealTime) {
    MainLoop loop;
    loop.SetFixedFrameTime(0.1);
    loop.Frame();
    for (int i = 0; i < 10; ++i)
        loop.Frame();
    EXPECT_NEAR(Time::GameTime(), 1.0, 1e-6);
    Time::SetTimeScale(0);
    for (int i = 0; i < 10; ++i)
        loop.Frame();
    EXPECT_NEAR(Time::GameTime(), 1.0, 1e-6);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 2.0, 1e-6);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
}

TEST(Dispatcher, WorkFromAnotherThreadRunsOnNextFrame) {
    MainLoop loop;
    std::atomic<bool> ran{false};
    std::thread::id mainId = std::this_thread::get_id(), ranOn;
    std::thread worker([&] {
        Dispatcher::Main()->Post([&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
    });
    worker.join();
    EXPECT_FALSE(ran);
    loop.Frame();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ranOn == mainId);
}

} // namespace
