// Single-instance services: created on first use, found in loaded screens, gone after destruction.
#include "game/core/EventManager.h"
#include "game/core/VornUtils.h"
#include "tests/support/GameTestLoop.h"

#include <list>

using namespace Vorn;

// Outside any namespace on purpose: its full name is its bare name.
class Widget : public Singleton<Widget> {};

// A service a screen's layout holds with its settings, as the scene manager is.
class Board : public Singleton<Board> {
public:
    static constexpr ServiceOrigin ORIGIN = ServiceOrigin::PlacedInScreen;
};

namespace {

TEST(Singleton, CreatesNamedPersistentServiceOnFirstUse) {
    VornTest::GameTestLoop t;
    EventManager* e = EventManager::Instance();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetNode()->Name(), "Vorn.EventManager (Singleton)");
    EXPECT_TRUE(e->GetNode()->Scene()->IsPersistent());
    EXPECT_TRUE(e->IsCreated()) << "creation hook ran before Instance returned";
    EXPECT_EQ(EventManager::Instance(), e);
}

TEST(Singleton, FindsComponentPlacedInAScreenWithoutMakingItPersistent) {
    VornTest::GameTestLoop t;
    Engine::SceneInstance* screen = t.World().CreateScene("Home");
    Widget* placed = t.World().CreateNode("w", nullptr, screen)->AddComponent<Widget>();
    EXPECT_EQ(Widget::Instance(), placed);
    EXPECT_EQ(placed->GetNode()->Scene(), screen);
}

TEST(Singleton, DestroyedTypeAnswersNoneWithWarningForever) {
    VornTest::GameTestLoop t;
    Engine::LogCapture log;
    Widget* w = Widget::Instance();
    t.World().Destroy(w->GetNode());
    t.Step();
    t.World().CreateNode("again")->AddComponent<Widget>();
    EXPECT_EQ(Widget::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("[Singleton] Instance 'Widget' already destroyed. Returning null."))
        << "a class outside the namespace keeps its bare name";
}

TEST(Singleton, AServicePlacedInAScreenIsNeverMadeEmptyAndItsAbsenceIsNamedOnce) {
    VornTest::GameTestLoop t;
    Engine::LogCapture log;
    EXPECT_EQ(Board::Instance(), nullptr);
    EXPECT_EQ(Board::Instance(), nullptr);
    EXPECT_EQ(t.World().FindObjectOfType<Board>(), nullptr) << "no empty service was made";
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 1) << "the callers that poll each frame get one line";
    EXPECT_TRUE(log.Contains("[Singleton] No Board in the loaded screens"));
    // Once its screen is loaded, it is found.
    Engine::SceneInstance* boot = t.World().CreateScene("GameManager");
    Board* placed = t.World().CreateNode("board", nullptr, boot)->AddComponent<Board>();
    EXPECT_EQ(Board::Instance(), placed);
}

TEST(VornUtils, IsNullOrEmpty) {
    std::vector<int> empty, one{1};
    std::list<int> none, some{2};
    struct Counted {
        int n;
        int Count() const { return n; }
    } zero{0}, negative{-1}, three{3};
    EXPECT_TRUE(VornUtils::IsNullOrEmpty(static_cast<std::vector<int>*>(nullptr)));
    EXPECT_TRUE(VornUtils::IsNullOrEmpty(&empty));
    EXPECT_FALSE(VornUtils::IsNullOrEmpty(&one));
    EXPECT_TRUE(VornUtils::IsNullOrEmpty(&none));
    EXPECT_FALSE(VornUtils::IsNullOrEmpty(&some));
    EXPECT_TRUE(VornUtils::IsNullOrEmpty(&zero));
    EXPECT_TRUE(VornUtils::IsNullOrEmpty(&negative));
    EXPECT_FALSE(VornUtils::IsNullOrEmpty(&three));
}

} // namespace
