// Component lifecycle: hook order and timing, deferred destruction, handles, walks that change
// the tree.
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

std::vector<std::string>* g_events = nullptr;

class Probe : public Component {
public:
    std::string tag = "p";
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onDestroy;
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;

protected:
    void Record(const char* what) {
        if (g_events) g_events->push_back(tag + ":" + what);
    }
    void OnCreate() override { Record("create"); }
    void OnEnable() override { Record("enable"); }
    void OnDisable() override { Record("disable"); }
    void OnStart() override { Record("start"); }
    void OnUpdate() override {
        ++updates;
        Record("update");
        if (onUpdate) onUpdate(*this);
    }
    void OnLateUpdate() override { ++lateUpdates; }
    void OnFixedUpdate() override { ++fixedUpdates; }
    void OnDestroy() override {
        Record("destroy");
        if (onDestroy) onDestroy(*this);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> events;
    VornTest::TestLoop t{VORN_ASSETS_DIR, 0.02};
};

TEST_F(LifecycleTest, CreationWaitsForFirstActivation) {
    Node* n = t.World().CreateInactiveNode("n");
    auto* p = n->AddComponent<Probe>();
    EXPECT_TRUE(events.empty());
    t.Step();
    EXPECT_EQ(p->updates, 0) << "an inactive node's components get no frame calls";
    n->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"p:create", "p:enable"}));
    t.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"p:create", "p:enable", "p:start", "p:update"}));
}

TEST_F(LifecycleTest, CreationRunsAtOnceOnActiveNode) {
    Node* n = t.World().CreateNode("n");
    n->AddComponent<Probe>();
    EXPECT_EQ(events, (std::vector<std::string>{"p:create", "p:enable"}));
}

TEST_F(LifecycleTest, ParentActivationCreatesWholeSubtreeBeforeEnabling) {
    Node* root = t.World().CreateInactiveNode("root");
    Node* child = t.World().CreateNode("child", root);
    root->AddComponent<Probe>()->tag = "a";
    auto* b = child->AddComponent<Probe>();
    b->tag = "b";
    root->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"a:create", "b:create", "a:enable", "b:enable"}));
    events.clear();
    root->SetActive(false);
    EXPECT_EQ(events, (std::vector<std::string>{"a:disable", "b:disable"}));
    events.clear();
    root->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"a:enable", "b:enable"})) << "creation runs once";
}

TEST_F(LifecycleTest, DisabledStepGetsNoFrameCalls) {
    auto* p = t.World().CreateNode("n")->AddComponent<Probe>();
    t.Step(); // 0.02 s frames: one physics step each from the second frame on
    p->SetEnabled(false);
    int u = p->updates, f = p->fixedUpdates, l = p->lateUpdates;
    t.Step(3);
    EXPECT_EQ(p->updates, u);
    EXPECT_EQ(p->fixedUpdates, f);
    EXPECT_EQ(p->lateUpdates, l);
    p->SetEnabled(true);
    t.Step(2);
    EXPECT_EQ(p->updates, u + 2);
    EXPECT_EQ(p->fixedUpdates, f + 2);
}

TEST_F(LifecycleTest, DestructionIsDeferredAndHandlesExpire) {
    Node* n = t.World().CreateNode("n");
    auto* p = n->AddComponent<Probe>();
    Handle<Node> hn(n);
    Handle<Probe> hp(p);
    bool handleNoneInHook = false;
    p->onDestroy = [&](Probe&) { handleNoneInHook = !hp; };
    p->onUpdate = [&](Probe& self) { t.World().Destroy(self.GetNode()); };
    t.Step();
    EXPECT_FALSE(hn);
    EXPECT_FALSE(hp);
    EXPECT_TRUE(handleNoneInHook) << "references read as none from the moment the destruction hooks run";
    auto it = std::find(events.begin(), events.end(), "p:destroy");
    ASSERT_NE(it, events.end());
    EXPECT_EQ(*(it - 1), "p:disable");
}

TEST_F(LifecycleTest, DestroyBeforeEndOfFrameKeepsObjectUsable) {
    Node* n = t.World().CreateNode("n");
    Handle<Node> h(n);
    t.World().Destroy(n);
    EXPECT_TRUE(h) << "still alive until the end of the frame";
    EXPECT_TRUE(n->IsDestroying());
    t.Step();
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, DestroyingDuringWalkIsSafe) {
    // Each probe destroys the next one and creates a new node; the walk must neither crash nor
    // call a destroyed component after the end of the frame.
    std::vector<Handle<Probe>> probes;
    for (int i = 0; i < 5; ++i)
        probes.emplace_back(t.World().CreateNode("n" + std::to_string(i))->AddComponent<Probe>());
    for (int i = 0; i < 5; ++i) {
        probes[i]->onUpdate = [&, i](Probe&) {
            if (i + 1 < 5 && probes[i + 1]) t.World().Destroy(probes[i + 1]->GetNode());
            t.World().CreateNode("spawned")->AddComponent<Probe>()->tag = "s";
        };
    }
    t.Step();
    int alive = 0;
    for (auto& p : probes)
        alive += p ? 1 : 0;
    EXPECT_EQ(alive, 1) << "destruction is deferred, so every probe still ran and destroyed its successor";
    // Components created during the walk join from the next frame, with their first-frame hook.
    EXPECT_EQ(std::count(events.begin(), events.end(), "s:update"), 0);
    events.clear();
    t.Step();
    EXPECT_EQ(std::count(events.begin(), events.end(), "s:start"), 5) << ::testing::PrintToString(events);
}

TEST_F(LifecycleTest, ComponentDestroyLeavesNode) {
    Node* n = t.World().CreateNode("n");
    auto* p = n->AddComponent<Probe>();
    t.World().Destroy(p);
    t.Step();
    EXPECT_EQ(n->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(std::count(events.begin(), events.end(), "p:destroy"), 1);
}

TEST_F(LifecycleTest, SceneUnloadDestroysItsNodesButNotMovedOnes) {
    Node* keeper = t.World().CreateNode("keeper"); // in the first scene
    SceneInstance* s = t.World().CreateScene("S");
    Node* stays = t.World().CreateNode("stays", nullptr, s);
    Node* goes = t.World().CreateNode("goes", nullptr, s);
    stays->SetParent(keeper);
    Handle<Node> hs(stays), hg(goes);
    t.World().UnloadScene(s);
    t.Step();
    EXPECT_TRUE(hs);
    EXPECT_FALSE(hg);
    EXPECT_EQ(t.World().FindScene("S"), nullptr);
}

TEST_F(LifecycleTest, PauseHookOncePerChange) {
    struct Pauser : Component {
        std::vector<bool> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p); }
    };
    auto* p = t.World().CreateNode("p")->AddComponent<Pauser>();
    t.loop.SetApplicationPaused(true);
    t.loop.SetApplicationPaused(true);
    t.loop.SetApplicationPaused(false);
    EXPECT_EQ(p->seen, (std::vector<bool>{true, false}));
}

// Types for the per-frame hook declaration: none of the hooks, an inherited override, a private
// override, only a start hook.
struct Plain : Component {
    void OnCreate() override {}
};
struct ProbeChild : Probe {};
class PrivateLate : public Component {
public:
    int lates = 0;

private:
    void OnLateUpdate() override { ++lates; }
};
struct StartOnly : Component {
    bool started = false;
    void OnStart() override { started = true; }
};

TEST_F(LifecycleTest, FrameHooksAreDeclaredPerType) {
    EXPECT_EQ(Component::FrameHooksOf<Plain>(), 0);
    EXPECT_EQ(Component::FrameHooksOf<Probe>(), Component::kAllFrameHooks);
    EXPECT_EQ(Component::FrameHooksOf<ProbeChild>(), Component::kAllFrameHooks) << "overrides are inherited";
    EXPECT_EQ(Component::FrameHooksOf<PrivateLate>(), Component::kHookLateUpdate);
    EXPECT_EQ(Component::FrameHooksOf<StartOnly>(), Component::kHookStart);
    Plain undeclared;
    EXPECT_EQ(undeclared.FrameHooks(), Component::kAllFrameHooks)
        << "a component made elsewhere keeps every hook";
}

TEST_F(LifecycleTest, WalksReachEveryHookAmongHooklessComponents) {
    // Hookless components around and between the hooked ones, some destroyed, must not hide
    // anyone from the walks.
    std::vector<Node*> plain;
    for (int i = 0; i < 50; ++i)
        plain.push_back(t.World().CreateNode("plain"));
    for (Node* n : plain)
        n->AddComponent<Plain>();
    auto* child = t.World().CreateNode("child")->AddComponent<ProbeChild>();
    auto* starter = t.World().CreateNode("start")->AddComponent<StartOnly>();
    auto* late = t.World().CreateNode("late")->AddComponent<PrivateLate>();
    for (int i = 0; i < 50; i += 2)
        t.World().Destroy(plain[static_cast<size_t>(i)]);
    t.Step(3);
    EXPECT_EQ(child->updates, 3);
    EXPECT_GE(child->fixedUpdates, 2);
    EXPECT_EQ(child->lateUpdates, 3);
    EXPECT_TRUE(starter->started);
    EXPECT_EQ(late->lates, 3);
    t.World().Destroy(starter->GetNode());
    t.Step();
    EXPECT_EQ(child->updates, 4) << "the hooked list stays in step after compaction";
}

TEST_F(LifecycleTest, HandlesFirstMadeDuringDestructionReadNone) {
    // None of these had a handle before its destruction began: one made in a destruction hook
    // must read none all the same, for the created and the never-created alike.
    Node* n = t.World().CreateNode("n");
    auto* p = n->AddComponent<Probe>();
    auto* sibling = n->AddComponent<Plain>();
    Node* hidden = t.World().CreateInactiveNode("hidden", n);
    auto* unborn = hidden->AddComponent<Plain>();
    std::vector<bool> live;
    p->onDestroy = [&](Probe&) {
        live = {static_cast<bool>(Handle<Node>(n)), static_cast<bool>(Handle<Plain>(sibling)),
                static_cast<bool>(Handle<Node>(hidden)), static_cast<bool>(Handle<Plain>(unborn))};
    };
    t.World().Destroy(n);
    t.Step();
    EXPECT_EQ(live, (std::vector<bool>{false, false, false, false}));
}

TEST_F(LifecycleTest, FlushingFromADestructionHookStopsTheRun) {
    // The snapshots of the lifecycle walks hold plain pointers: nothing may be freed while hooks run.
#if defined(VORN_NO_ASSERTS)
    GTEST_SKIP() << "asserts are off in release builds";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* p = t.World().CreateNode("n")->AddComponent<Probe>();
    p->onDestroy = [&](Probe&) { t.World().FlushDestroyed(); };
    t.World().Destroy(p->GetNode());
    EXPECT_DEATH(t.World().FlushDestroyed(), "FlushDestroyed was called from a hook");
    p->onDestroy = nullptr; // the death happened in a child process; this one tears down as usual
#endif
}

TEST_F(LifecycleTest, QuitHookReachesEveryComponent) {
    struct Quitter : Component {
        int* count;
        explicit Quitter(int* c) : count(c) {}
        void OnApplicationQuit() override { ++*count; }
    };
    int count = 0;
    t.World().CreateNode("a")->AddComponent<Quitter>(&count);
    t.World().CreateNode("b")->AddComponent<Quitter>(&count);
    t.loop.Shutdown();
    EXPECT_EQ(count, 2);
}

} // namespace
