// Additive asynchronous scene loading, unloading and nodes that survive it.
#include "engine/scene/SceneLoader.h"

#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Runs the scene loader on files in a temporary directory, one frame at a time. LoadSceneAsync and
// UnloadScene are requests, so the tests call Step before they check the outcome, which shows in
// handlers, in the world's scenes and in Marker's count of OnCreate calls. That count is static
// and outlives a test, so SetUp puts it back to 0.
struct Marker : Component {
    static int created;
    void OnCreate() override { ++created; }
};
int Marker::created = 0;

class SceneLoaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TypeRegistry::Instance().Register<Marker>(); }
    VornTest::TempDir dir;
    std::unique_ptr<VornTest::TestLoop> t;
    void SetUp() override {
        Marker::created = 0;
        // Two roots but one Marker, which is why a load gives RootCount 2 and created 1.
        dir.Write("Scenes/Home.json",
                  R"({"nodes":[{"name":"HomeRoot","components":[{"type":"Marker"}]},{"name":"Second"}]})");
        dir.Write("Scenes/Broken.json", R"({"nodes": [)");
        t = std::make_unique<VornTest::TestLoop>(dir.Path());
    }
};

TEST_F(SceneLoaderTest, LoadCompletesOnALaterFrameThroughHandlers) {
    std::vector<std::string> loaded;
    // The handler holds loaded by reference, so the vector has to live through the Step that fires
    // it.
    t->systems.scenes->AddSceneLoadedHandler([&](SceneInstance& s) { loaded.push_back(s.Name()); });
    t->systems.scenes->LoadSceneAsync("Home");
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(Marker::created, 0);
    t->Step();
    ASSERT_EQ(loaded, (std::vector<std::string>{"Home"}));
    EXPECT_EQ(Marker::created, 1);
    SceneInstance* s = t->World().FindScene("Home");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->RootCount(), 2);
}

TEST_F(SceneLoaderTest, MissingOrBrokenSceneReportsFailure) {
    LogCapture log;
    std::vector<std::string> failed;
    t->systems.scenes->AddSceneFailedHandler(
        [&](const std::string& n, const std::string&) { failed.push_back(n); });
    // A file that is not there, JSON cut short and a path that climbs out of the assets each reach
    // the handler within one Step.
    t->systems.scenes->LoadSceneAsync("Nowhere");
    t->systems.scenes->LoadSceneAsync("Broken");
    t->systems.scenes->LoadSceneAsync("../../etc/passwd");
    t->Step();
    EXPECT_EQ(failed.size(), 3u);
    EXPECT_TRUE(log.Contains("Scene 'Nowhere' could not be loaded"));
    EXPECT_TRUE(log.Contains("Scene 'Broken' could not be loaded: not valid JSON"));
}

TEST_F(SceneLoaderTest, UnloadKeepsMovedAndPersistentNodes) {
    SceneInstance* boot = t->World().CreateScene("Boot");
    Node* holder = t->World().CreateNode("holder", nullptr, boot);
    Node* service = t->World().CreateNode("service");
    t->World().DontDestroyOnLoad(service);
    SceneInstance* home = nullptr;
    t->systems.scenes->LoadSceneAsync("Home", [&](SceneInstance& s) { home = &s; });
    t->Step();
    ASSERT_NE(home, nullptr);
    Node* root = home->Roots()[0];
    // Handles, because the unload destroys the second root and a raw pointer to it would dangle;
    // its handle turns false instead.
    Handle<Node> moved(root), other(home->Roots()[1]), svc(service);
    // The holder is in Boot, so root changes scene with its new parent and survives when Home
    // goes.
    root->SetParent(holder);
    t->systems.scenes->UnloadScene(home);
    t->Step();
    EXPECT_TRUE(moved);
    EXPECT_FALSE(other);
    EXPECT_TRUE(svc);
    EXPECT_EQ(t->World().FindScene("Home"), nullptr);
    EXPECT_EQ(root->Scene(), boot);
}

} // namespace
