// The event bus delivers one event per frame, in order, to handlers identified by target and method.
#include "game/core/EventManager.h"
#include "tests/support/GameTestLoop.h"

using namespace Vorn;

namespace {

struct Listener : Engine::Component {
    int coins = 0, skins = 0;
    std::vector<uint64_t> frames;
    void OnCoins(const EventData&) {
        ++coins;
        frames.push_back(Engine::Time::FrameCount());
    }
    void OnSkin(const EventData&) { ++skins; }
    void Throw(const EventData&) { throw std::runtime_error("boom"); }
    void ThrowInt(const EventData&) { throw 42; }
};

class EventManagerTest : public ::testing::Test {
protected:
    VornTest::GameTestLoop t;
    EventManager* bus = EventManager::Instance();
    Listener* l = t.World().CreateNode("l")->AddComponent<Listener>();
};

TEST_F(EventManagerTest, ThreeAnnouncementsInOneFrameArriveOnThreeFrames) {
    bus->Subscribe(EventType::CoinAmountChanged, EventHandler::Of(l, &Listener::OnCoins));
    for (int i = 0; i < 3; ++i)
        bus->Annouce(EventType::CoinAmountChanged);
    EXPECT_EQ(l->coins, 0) << "nothing is called at announcement";
    t.Step(3);
    ASSERT_EQ(l->coins, 3);
    EXPECT_EQ(l->frames[1], l->frames[0] + 1);
    EXPECT_EQ(l->frames[2], l->frames[1] + 1);
}

TEST_F(EventManagerTest, EventWithoutSubscriberConsumesTheFrame) {
    bus->Subscribe(EventType::CoinAmountChanged, EventHandler::Of(l, &Listener::OnCoins));
    bus->Annouce(EventType::VipChanged);
    bus->Annouce(EventType::CoinAmountChanged);
    t.Step();
    EXPECT_EQ(l->coins, 0);
    EXPECT_EQ(bus->PendingCount(), 1u);
    t.Step();
    EXPECT_EQ(l->coins, 1);
}

TEST_F(EventManagerTest, SameHandlerTwiceIsOneSubscription) {
    auto h = EventHandler::Of(l, &Listener::OnCoins);
    bus->Subscribe(EventType::CoinAmountChanged, h);
    bus->Subscribe(EventType::CoinAmountChanged, EventHandler::Of(l, &Listener::OnCoins));
    bus->Subscribe(EventType::CoinAmountChanged, EventHandler::Of(l, &Listener::OnSkin)); // other method
    EXPECT_EQ(bus->HandlerCount(EventType::CoinAmountChanged), 2u);
    bus->Annouce(EventType::CoinAmountChanged);
    t.Step();
    EXPECT_EQ(l->coins, 1);
    EXPECT_EQ(l->skins, 1);
    bus->Unsubscribe(EventType::CoinAmountChanged, h);
    bus->Annouce(EventType::CoinAmountChanged);
    t.Step();
    EXPECT_EQ(l->coins, 1);
    EXPECT_EQ(l->skins, 2);
}

TEST_F(EventManagerTest, FailingHandlerEndsThatEventOnly) {
    Engine::LogCapture log;
    bus->Subscribe(EventType::CoinAmountChanged, EventHandler::Of(l, &Listener::Throw));
    bus->Subscribe(EventType::CoinAmountChanged, EventHandler::Of(l, &Listener::OnCoins));
    bus->Annouce(EventType::CoinAmountChanged);
    bus->Annouce(EventType::CoinAmountChanged);
    t.Step(2);
    EXPECT_EQ(l->coins, 0);
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 2);
    EXPECT_EQ(bus->PendingCount(), 0u) << "failed events are not retried";
}

TEST_F(EventManagerTest, AnyThrowFromAHandlerIsCaughtAndLoggedWithTheEventsName) {
    Engine::LogCapture log;
    bus->Subscribe(EventType::VipChanged, EventHandler::Of(l, &Listener::ThrowInt));
    bus->Subscribe(EventType::VipChanged, EventHandler::Of(l, &Listener::OnCoins));
    bus->Subscribe(EventType::CoinAmountChanged, EventHandler::Of(l, &Listener::Throw));
    bus->Annouce(EventType::VipChanged);
    bus->Annouce(EventType::CoinAmountChanged);
    EXPECT_NO_THROW(t.Step(2));
    EXPECT_EQ(l->coins, 0) << "the failing handler ends that event's delivery";
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("VipChanged")) << "a throw of no standard type";
    EXPECT_TRUE(log.Contains("CoinAmountChanged"));
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(EventManagerTest, DestroyedListenerIsNeverCalled) {
    bus->Subscribe(EventType::CoinAmountChanged, EventHandler::Of(l, &Listener::OnCoins));
    t.World().Destroy(l->GetNode());
    t.Step();
    bus->Annouce(EventType::CoinAmountChanged);
    t.Step(); // would be a call into freed memory (caught by the sanitizers)
    EXPECT_EQ(bus->HandlerCount(EventType::CoinAmountChanged), 0u);
}

} // namespace
