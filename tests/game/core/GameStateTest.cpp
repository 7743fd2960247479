// The state machine's switch order, and the play state's hold on interstitials.
#include "game/core/GameState.h"
#include "game/services/Ads.h"
#include "tests/support/GameTestLoop.h"

using namespace Vorn;

namespace {

struct Recorder : GameState {
    std::string name;
    std::vector<std::string>* log;
    GameStateManager* machine = nullptr;
    Recorder(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void Enter() override {
        log->push_back(name +
                       ".Enter current=" + (machine && machine->CurrentState() == this ? "self" : "other"));
    }
    void Exit() override { log->push_back(name + ".Exit"); }
};

TEST(GameStateManager, ExitThenEnterWithNewStateAlreadyCurrent) {
    std::vector<std::string> log;
    GameStateManager m;
    Recorder a("a", &log), b("b", &log);
    a.machine = b.machine = &m;
    m.ChangeState(&a);
    m.ChangeState(&a); // same state: nothing
    m.ChangeState(&b);
    m.ChangeState(nullptr);
    EXPECT_EQ(log,
              (std::vector<std::string>{"a.Enter current=self", "a.Exit", "b.Enter current=self", "b.Exit"}));
    EXPECT_EQ(m.CurrentState(), nullptr);
}

TEST(PlayState, HoldsInterstitialsWhilePlaying) {
    VornTest::GameTestLoop t;
    GameStateManager m;
    PlayState play;
    PauseState pause;
    EXPECT_TRUE(Ads::Instance()->InterstitialAllowed());
    m.ChangeState(&play);
    EXPECT_FALSE(Ads::Instance()->InterstitialAllowed());
    m.ChangeState(&pause);
    EXPECT_TRUE(Ads::Instance()->InterstitialAllowed());
}

} // namespace
