// The frame schedule: systems run by phase and priority whatever the order they are added in,
// and can be removed, also from inside their own hooks.
#include "engine/core/MainLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

std::vector<std::string> g_ran;

template <SystemPhase P, int Priority> struct Probe : FrameSystem {
    static constexpr SystemSlot SLOT{P, Priority};
    void BeginFrame() override { g_ran.push_back(std::string(ToString(P)) + " " + std::to_string(Priority)); }
};

using Renderer = Probe<SystemPhase::Render, 0>;
using Physics = Probe<SystemPhase::Simulation, 10>;
using Tweens = Probe<SystemPhase::Simulation, 0>;
using Fingers = Probe<SystemPhase::Input, 20>;

/// Removes a system when its turn comes, possibly itself.
template <typename Victim> struct Remover : FrameSystem {
    static constexpr SystemSlot SLOT{SystemPhase::Content, 0};
    MainLoop* loop = nullptr;
    bool removed = false;
    void BeginFrame() override {
        g_ran.push_back("remover");
        if (!removed) removed = loop->RemoveSystem<Victim>();
    }
};

/// Removes itself in its own hook.
struct SelfRemover : FrameSystem {
    static constexpr SystemSlot SLOT{SystemPhase::Content, 5};
    MainLoop* loop = nullptr;
    void BeginFrame() override {
        g_ran.push_back("self");
        loop->RemoveSystem<SelfRemover>(); // destroyed after the frame, not under its own feet
    }
};

/// Adds the renderer during the frame, once.
struct Adder : FrameSystem {
    static constexpr SystemSlot SLOT{SystemPhase::Input, 0};
    MainLoop* loop = nullptr;
    void BeginFrame() override {
        g_ran.push_back("adder");
        if (!loop->GetSystem<Renderer>()) loop->AddSystem(std::make_unique<Renderer>());
    }
};

TEST(FrameSchedule, SystemsRunByPhaseThenPriorityWhateverTheOrderAdded) {
    g_ran.clear();
    MainLoop loop;
    loop.AddSystem(std::make_unique<Renderer>());
    loop.AddSystem(std::make_unique<Physics>());
    loop.AddSystem(std::make_unique<Fingers>());
    loop.AddSystem(std::make_unique<Tweens>());
    loop.Frame();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"Input 20", "Simulation 0", "Simulation 10", "Render 0"}));
    const auto schedule = loop.Schedule();
    ASSERT_EQ(schedule.size(), 4u);
    EXPECT_EQ(schedule.front().rfind("Input 20 ", 0), 0u) << schedule.front();
}

TEST(FrameSchedule, RemovingASystemTakesItOutOfTheFrameAndTheLookUps) {
    g_ran.clear();
    MainLoop loop;
    loop.AddSystem(std::make_unique<Fingers>());
    loop.AddSystem(std::make_unique<Physics>());
    EXPECT_TRUE(loop.RemoveSystem<Physics>());
    EXPECT_FALSE(loop.RemoveSystem<Physics>()) << "there is none left to remove";
    EXPECT_EQ(loop.GetSystem<Physics>(), nullptr);
    loop.Frame();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"Input 20"}));
}

TEST(FrameSchedule, ASystemRemovedFromInsideAHookIsSkippedAtOnceAndCanRemoveItself) {
    g_ran.clear();
    MainLoop loop;
    loop.AddSystem(std::make_unique<Remover<Physics>>())->loop = &loop;
    loop.AddSystem(std::make_unique<Physics>());
    loop.Frame();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"remover"})) << "removed before its turn in the same walk";

    loop.AddSystem(std::make_unique<SelfRemover>())->loop = &loop;
    loop.AddSystem(std::make_unique<Tweens>());
    g_ran.clear();
    loop.Frame();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"remover", "self", "Simulation 0"})) << "the walk goes on";
    g_ran.clear();
    loop.Frame();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"remover", "Simulation 0"}));
}

TEST(FrameSchedule, ASystemAddedDuringAFrameJoinsOnTheNext) {
    g_ran.clear();
    MainLoop loop;
    loop.AddSystem(std::make_unique<Adder>())->loop = &loop;
    loop.Frame();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"adder"}));
    loop.Frame();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"adder", "adder", "Render 0"}));
}

} // namespace
