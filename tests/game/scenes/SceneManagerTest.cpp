// The scene manager's queue, driven frame by frame with stub screens.
#include "game/scenes/SceneManager.h"
#include "engine/input/Input.h"
#include "tests/support/GameTestLoop.h"

using namespace Vorn;

namespace {

struct Calls {
    int init = 0, back = 0, in = 0, out = 0;
};
std::map<std::string, Calls>* g_calls;

/// A screen whose animations end when the test says so (or at once when `instant`).
struct StubScreen : Scene {
    static void DeclareType(Engine::TypeBuilder<StubScreen>& t) {
        DeclareSceneFields(t);
        t.Field("instant", &StubScreen::instant);
    }
    bool instant = true;
    Calls& C() { return (*g_calls)[GetNode()->Name()]; }
    void Init(const std::any&) override { ++C().init; }
    void OnBackButtonPressed() override { ++C().back; }
    void AnimateIn() override {
        ++C().in;
        if (instant) SceneBase::AnimateIn();
    }
    void AnimateOut() override {
        ++C().out;
        if (instant) SceneBase::AnimateOut();
    }
};

struct StubPopup : Popup {
    static void DeclareType(Engine::TypeBuilder<StubPopup>& t) { DeclareSceneFields(t); }
    Calls& C() { return (*g_calls)[GetNode()->Name()]; }
    void Init(const std::any&) override { ++C().init; }
    void OnBackButtonPressed() override { ++C().back; }
    void AnimateIn() override {
        ++C().in;
        Popup::AnimateIn();
    }
    void AnimateOut() override {
        ++C().out;
        Popup::AnimateOut();
    }
};

class SceneManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Engine::TypeRegistry::Instance().Register<StubScreen>();
        Engine::TypeRegistry::Instance().Register<StubPopup>();
    }
    void SetUp() override {
        g_calls = &calls;
        auto screen = [](const char* extra) {
            return std::string(
                       R"({"nodes":[{"name":"root","children":[{"name":"ui","components":[{"type":"StubScreen")") +
                   extra + "}]}]}]}";
        };
        assets.Write("Scenes/Home.json", screen(""));
        assets.Write("Scenes/Shop.json", screen(""));
        assets.Write("Scenes/GlobalUI.json", screen(""));
        assets.Write("Scenes/Gameplay.json", screen(R"(,"aliveAfterClose":false)"));
        for (const char* p : {"Rate", "Exit", "Settings"})
            assets.Write(std::string("Scenes/") + p + ".json",
                         R"({"nodes":[{"name":"p","components":[{"type":"StubPopup"}]}]})");
        assets.Write("Scenes/Upgrade.json", R"({"nodes":[{"name":"empty"}]})"); // holds no screen
        t = std::make_unique<VornTest::GameTestLoop>(assets.Path());
        SceneInstance* boot = t->World().CreateScene("GameManager");
        Engine::Node* shieldNode = t->World().CreateInactiveNode("PopupShield", nullptr, boot);
        shield = shieldNode->AddComponent<SceneShield>();
        Engine::Node* mgrNode = t->World().CreateInactiveNode("SceneManager", nullptr, boot);
        m = mgrNode->AddComponent<SceneManager>();
        m->popupShield = shield;
        mgrNode->SetActive(true);
        ASSERT_EQ(SceneManager::Instance(), m);
    }
    void TearDown() override { g_calls = nullptr; }
    using SceneInstance = Engine::SceneInstance;

    std::vector<std::string> Visible() const {
        std::vector<std::string> out;
        for (auto& s : m->VisibleScenes())
            out.push_back(s->GetNode()->Name());
        return out;
    }
    std::vector<std::string> Popups() const {
        std::vector<std::string> out;
        for (auto& p : m->VisiblePopups())
            out.push_back(p->GetNode()->Name());
        return out;
    }
    void Settle(int frames = 8) { t->Step(frames); }

    VornTest::TempDir assets;
    std::unique_ptr<VornTest::GameTestLoop> t;
    std::map<std::string, Calls> calls;
    SceneManager* m = nullptr;
    SceneShield* shield = nullptr;
};

TEST_F(SceneManagerTest, NameLookups) {
    EXPECT_EQ(SceneNames::GetSceneName(SceneID::GameManager), "InvalidScene");
    EXPECT_EQ(SceneNames::GetSceneName(SceneID::END), "InvalidScene");
    EXPECT_EQ(SceneNames::GetSceneName(SceneID::Upgrade), "Upgrade");
    EXPECT_EQ(SceneNames::GetSceneId("Shop"), SceneID::Shop);
    EXPECT_EQ(SceneNames::GetSceneId("shop"), SceneID::END);
    EXPECT_EQ(SceneNames::GetSceneId("GameManager"), SceneID::GameManager);
}

TEST_F(SceneManagerTest, ThreeRequestsInOneFrameCompleteOnSeparateFrames) {
    m->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
    m->OpenScene(SceneID::GlobalUI, {}, SceneOpenType::Additive);
    m->OpenPopup(SceneID::Rate);
    std::vector<uint64_t> doneAt;
    size_t seen = 0;
    for (int i = 0; i < 12; ++i) {
        t->Step();
        size_t n = m->VisibleScenes().size() + m->VisiblePopups().size();
        if (n > seen) {
            doneAt.push_back(Engine::Time::FrameCount());
            seen = n;
        }
    }
    ASSERT_EQ(doneAt.size(), 3u);
    EXPECT_LT(doneAt[0], doneAt[1]);
    EXPECT_LT(doneAt[1], doneAt[2]);
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Home", "GlobalUI"}));
    EXPECT_EQ(Popups(), (std::vector<std::string>{"Rate"}));
    EXPECT_EQ(calls["Home"].init, 1);
}

TEST_F(SceneManagerTest, ActionWaitsForTheInAnimation) {
    m->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
    Settle();
    auto* home = dynamic_cast<StubScreen*>(m->Find("Home"));
    ASSERT_NE(home, nullptr);
    home->instant = false;
    m->CloseScene();
    m->OpenScene(SceneID::Shop, {}, SceneOpenType::Additive);
    Settle();
    EXPECT_TRUE(m->Busy());
    EXPECT_EQ(m->Find("Shop"), nullptr) << "the open waits for the close's out animation";
    m->OnSceneAnimatedOut(home);
    Settle();
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Shop"}));
    EXPECT_FALSE(home->GetNode()->ActiveSelf()) << "kept alive: pooled";
    EXPECT_EQ(home->GetNode()->Parent(), m->PoolNode());
}

TEST_F(SceneManagerTest, BackKeyReachesTopmostPopupElseTopmostScreen) {
    auto back = [&] {
        Engine::InputSystem* input = Engine::InputSystem::Current();
        input->KeyDown(Engine::Key::Escape);
        t->Step();
        input->KeyUp(Engine::Key::Escape);
        t->Step();
    };
    back(); // nothing visible: nothing happens
    m->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
    m->OpenScene(SceneID::Shop, {}, SceneOpenType::Additive);
    Settle();
    back();
    EXPECT_EQ(calls["Shop"].back, 1);
    EXPECT_EQ(calls["Home"].back, 0);
    m->OpenPopup(SceneID::Exit);
    Settle();
    back();
    EXPECT_EQ(calls["Exit"].back, 1);
    EXPECT_EQ(calls["Shop"].back, 1);
}

TEST_F(SceneManagerTest, PopupOverPopupThenClose) {
    m->OpenPopup(SceneID::Rate);
    Settle();
    EXPECT_TRUE(shield->GetNode()->ActiveSelf());
    m->OpenPopup(SceneID::Settings);
    Settle();
    EXPECT_EQ(Popups(), (std::vector<std::string>{"Rate", "Settings"}));
    EXPECT_EQ(calls["Rate"].out, 1);
    EXPECT_FALSE(m->Find("Rate")->GetNode()->ActiveSelf()) << "covered popup stays listed, inactive";
    m->ClosePopup();
    Settle();
    EXPECT_EQ(Popups(), (std::vector<std::string>{"Rate"}));
    EXPECT_TRUE(m->Find("Rate")->GetNode()->ActiveSelf());
    EXPECT_EQ(calls["Rate"].in, 2) << "the uncovered popup animates in again";
    EXPECT_TRUE(shield->GetNode()->ActiveSelf());
}

TEST_F(SceneManagerTest, ClosePopupsAnimatesOnlyTheTopmost) {
    m->OpenPopup(SceneID::Rate);
    m->OpenPopup(SceneID::Settings);
    m->OpenPopup(SceneID::Exit);
    Settle(20);
    ASSERT_EQ(Popups().size(), 3u);
    int ratOut = calls["Rate"].out, setOut = calls["Settings"].out;
    m->ClosePopups();
    Settle(60); // the shield's fade is 0.5 s
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(calls["Exit"].out, 1);
    EXPECT_EQ(calls["Rate"].out, ratOut);
    EXPECT_EQ(calls["Settings"].out, setOut);
    EXPECT_FALSE(shield->GetNode()->ActiveSelf());
}

TEST_F(SceneManagerTest, ReloadReinsertsAtOldIndexAsLastChild) {
    m->OpenScene(SceneID::Gameplay, {}, SceneOpenType::Additive);
    m->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
    m->OpenScene(SceneID::GlobalUI, {}, SceneOpenType::Additive);
    Settle();
    Engine::Handle<SceneBase> old(m->Find("Gameplay"));
    m->ReloadScene(SceneID::Gameplay);
    Settle();
    EXPECT_FALSE(old) << "not kept alive: destroyed and loaded anew";
    SceneBase* fresh = m->Find("Gameplay");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Gameplay", "Home", "GlobalUI"}));
    EXPECT_EQ(fresh->GetNode()->SiblingIndex(), m->SceneNode()->ChildCount() - 1);
    EXPECT_EQ(calls["Gameplay"].init, 2);
}

TEST_F(SceneManagerTest, CloseSceneWithNothingVisibleLetsTheQueueGoOn) {
    m->CloseScene();
    m->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
    t->Step();
    EXPECT_FALSE(m->Busy());
    Settle();
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Home"}));
}

TEST_F(SceneManagerTest, SingleOpenRetiresTheOthers) {
    m->OpenScene(SceneID::Gameplay, {}, SceneOpenType::Additive);
    m->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
    Settle();
    Engine::Handle<SceneBase> gameplay(m->Find("Gameplay"));
    m->OpenScene(SceneID::Shop, {}, SceneOpenType::Single);
    Settle();
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Shop"}));
    EXPECT_FALSE(gameplay);
    EXPECT_EQ(m->Find("Home")->GetNode()->Parent(), m->PoolNode());
    m->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
    Settle();
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Shop", "Home"})) << "reopened from the pool";
}

TEST_F(SceneManagerTest, MissingOrEmptySceneCompletesWithAnError) {
    Engine::LogCapture log;
    assets.Write("Scenes/Rate.json", "{ nope");
    m->OpenScene(SceneID::Upgrade, {}, SceneOpenType::Additive); // holds no screen
    m->OpenPopup(SceneID::Rate);                                 // broken file
    m->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
    Settle(80);
    EXPECT_TRUE(log.Contains("SceneManager: scene 'Upgrade' holds no screen component"));
    EXPECT_TRUE(log.Contains("SceneManager: screen 'Rate' could not be loaded"));
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Home"}));
    EXPECT_FALSE(shield->GetNode()->ActiveSelf()) << "the shield shown for the failed popup is hidden again";
}

TEST_F(SceneManagerTest, AScreenWithNoLayoutIsAWarningAndTheQueueGoesOn) {
    std::filesystem::remove(assets.Path() / "Scenes/Exit.json");
    Engine::LogCapture log;
    m->OpenPopup(SceneID::Exit); // no layout at all
    m->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
    Settle(80);
    EXPECT_TRUE(log.Contains("SceneManager: screen 'Exit' is not part of this build; OpenPopup skipped"));
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 0);
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Home"}));
    EXPECT_FALSE(shield->GetNode()->ActiveSelf());
}

TEST(SceneManagerAdoption, AdoptsScreensLoadedBeforeIt) {
    Engine::TypeRegistry::Instance().Register<StubScreen>();
    std::map<std::string, Calls> calls;
    g_calls = &calls;
    VornTest::TempDir dir;
    dir.Write("Scenes/Home.json", R"({"nodes":[{"name":"x","components":[{"type":"StubScreen"}]}]})");
    VornTest::GameTestLoop t2(dir.Path());
    ASSERT_TRUE(t2.Systems().scenes->LoadScene("Home"));
    auto* mgr = t2.World().CreateNode("SceneManager")->AddComponent<SceneManager>();
    ASSERT_EQ(mgr->VisibleScenes().size(), 1u);
    EXPECT_EQ(mgr->VisibleScenes()[0]->GetNode()->Name(), "Home");
    EXPECT_EQ(mgr->VisibleScenes()[0]->id, SceneID::Home);
    t2.Step();
    EXPECT_EQ(t2.World().FindScene("Home"), nullptr) << "the emptied container is unloaded";
    g_calls = nullptr;
}

} // namespace
