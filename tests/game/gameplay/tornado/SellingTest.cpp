// The tornado's trigger zones (selling, money, upgrade, next level), the sell machine's bills and
// the floating money text.
#include "TornadoWorld.h"

#include "engine/ui/WorldText.h"
#include "game/gameplay/TrunkCounter.h"
#include "game/persistence/Profile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <fstream>
#include <vector>

namespace tornado_test {
namespace {

using Vorn::Profile;

/// A bill made the way the machine makes them, placed on the stack straight away.
Node* StackedBill(TornadoWorld& w) {
    Node* bill = Engine::Instantiate(*w.sell->moneyPref, w.sell->moneyParent.Get());
    w.sell->listMoney.emplace_back(bill);
    w.sell->SetPosGo(bill);
    return bill;
}

TEST(Selling, TrunkEmptiesOneObjectPerStepLastInFirstOut) {
    TornadoWorld w;
    Vorn::Tornado* t = w.Start();
    w.Load(12);
    t->fullWarning->SetActive(true);
    t->fullArrow->SetActive(true);
    Node* last = t->goInTrunk.back().Get();
    Node* first = t->goInTrunk.front().Get();
    w.MoveTornado(w.sellZone->Position());
    w.loop.Step(2); // the zone is touched from the second step on
    // Two colliders of the tornado touch the zone, yet one object leaves per step.
    EXPECT_EQ(t->goInTrunk.size(), 11u);
    EXPECT_EQ(t->currentCapacity, 11);
    EXPECT_FALSE(t->fullWarning->ActiveSelf());
    EXPECT_FALSE(t->fullArrow->ActiveSelf());
    EXPECT_EQ(last->Parent(), w.sell->machine.Get());
    EXPECT_TRUE(last->ActiveSelf()) << "shown while it jumps";
    w.loop.Step(6);
    EXPECT_FALSE(last->ActiveSelf()) << "hidden once it has jumped in";
    EXPECT_EQ(t->goInTrunk.size(), 5u);
    w.loop.Step(20);
    EXPECT_TRUE(t->goInTrunk.empty());
    EXPECT_EQ(t->currentCapacity, 0);
    EXPECT_NEAR(Engine::Vec3::Distance(first->Position(), w.sell->endPos->Position()), 0, 1e-4f);
    // 12 objects at 5 per bill: two bills, 2 objects kept for the next sale.
    EXPECT_EQ(w.sell->incomeGood, 2);
    w.loop.Step(55); // the conveyor takes a second
    ASSERT_EQ(w.sell->listMoney.size(), 2u);
    EXPECT_EQ(w.sell->moneyParent->ChildCount(), 4) << "two conveyor ends and two bills";
}

TEST(Selling, ObjectsStillInFlightStayCountedWhenTheTrunkEmpties) {
    // A trunk of 3: two objects in it and one flying in. Selling the two leaves the one in flight
    // counted; it lands, and the count always equals what is in the trunk or on its way there.
    TornadoWorld w;
    Vorn::Tornado* t = w.Start();
    t->capacity = 3;
    w.Load(2);
    t->timeSuck = 0.5f;
    t->SuckFragment(w.Piece({0, 5, 0}), nullptr);
    EXPECT_EQ(t->currentCapacity, 3);
    EXPECT_TRUE(t->TrunkFull());
    w.MoveTornado(w.sellZone->Position());
    w.loop.Step(3);
    ASSERT_TRUE(t->goInTrunk.empty());
    EXPECT_EQ(t->currentCapacity, 1) << "the object still flying in";
    w.MoveTornado({0, 0, 0});
    w.loop.Step(30);
    ASSERT_EQ(t->goInTrunk.size(), 1u);
    EXPECT_EQ(t->currentCapacity, 1);
    w.Load(2);
    EXPECT_EQ(t->currentCapacity, 3);
    EXPECT_TRUE(t->TrunkFull()) << "three in the trunk fill it";
    w.MoveTornado(w.sellZone->Position());
    w.loop.Step(6);
    EXPECT_TRUE(t->goInTrunk.empty());
    EXPECT_EQ(t->currentCapacity, 0) << "never below zero";
}

TEST(Selling, EmptyTrunkInTheZoneChangesNothing) {
    TornadoWorld w;
    Vorn::Tornado* t = w.Start();
    t->fullWarning->SetActive(true);
    t->fullArrow->SetActive(true);
    w.MoveTornado(w.sellZone->Position());
    w.loop.Step(5);
    EXPECT_TRUE(t->fullWarning->ActiveSelf());
    EXPECT_TRUE(t->fullArrow->ActiveSelf());
    EXPECT_EQ(t->currentCapacity, 0);
    EXPECT_EQ(w.sell->incomeGood, 0);
}

TEST(Money, BillPaysTheRoundedSellFactorAndShowsTheText) {
    struct Case {
        float multiplySell;
        int want;
    };
    const Case cases[] = {{1, 10}, {1.25f, 12}, {1.35f, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplySell);
        TornadoWorld w;
        Vorn::Tornado* t = w.Start();
        t->multiplySell = c.multiplySell;
        Node* a = StackedBill(w);
        Node* b = StackedBill(w);
        b->SetPosition({30, 0, 30}); // out of the tornado's reach
        const int coins = Profile::Instance()->CoinAmount();
        w.MoveTornado(a->Position());
        w.loop.Step(2);
        EXPECT_EQ(Profile::Instance()->CoinAmount(), coins + c.want) << "paid once";
        EXPECT_FALSE(a->ActiveSelf());
        ASSERT_EQ(w.sell->listMoney.size(), 1u);
        EXPECT_EQ(w.sell->listMoney[0].Get(), b);
        EXPECT_TRUE(t->upgradeArrow->ActiveSelf());

        Node* texts = t->effectTextParent.Get();
        ASSERT_EQ(texts->ChildCount(), 1);
        Node* text = texts->Child(0);
        EXPECT_EQ(text->GetComponent<Engine::WorldText>()->text, "+" + std::to_string(c.want) + "$");
        EXPECT_NEAR(text->LocalEulerAngles().y, 180, 1e-3f);
        w.loop.Step(13);
        EXPECT_GT(text->LocalPosition().y, 5);
        EXPECT_TRUE(text->ActiveSelf());
        w.loop.Step(15);
        EXPECT_NEAR(text->LocalPosition().y, 10, 1e-4f);
        EXPECT_FALSE(text->ActiveSelf()) << "hidden, not destroyed";
    }
}

TEST(Money, CoinsStopAtTheLargestBalance) {
    TornadoWorld w;
    w.Start();
    Profile::Instance()->SetCoinAmount(INT_MAX - 3);
    Node* bill = StackedBill(w);
    w.MoveTornado(bill->Position());
    w.loop.Step(2);
    EXPECT_FALSE(bill->ActiveSelf());
    EXPECT_EQ(Profile::Instance()->CoinAmount(), INT_MAX);
}

TEST(Money, UpgradeArrowPointsAtTheUpgradeSpotUntilTheUpgradeZone) {
    TornadoWorld w;
    Vorn::Tornado* t = w.Start();
    Node* bill = StackedBill(w);
    w.MoveTornado(bill->Position());
    w.loop.Step(3);
    ASSERT_TRUE(t->upgradeArrow->ActiveSelf());
    const Vec3 f = t->upgradeArrow->Forward();
    const Vec3 want = (w.sell->upgradePos->Position() - t->upgradeArrow->Position()).Normalized();
    EXPECT_NEAR(Engine::Vec3::Dot(f, want), 1, 1e-3f);
    w.MoveTornado(w.upgradeZone->Position());
    w.loop.Step(2);
    EXPECT_FALSE(t->upgradeArrow->ActiveSelf());
}

TEST(Money, OneArrowAtATimeAndTheSellArrowWinsWhileTheTrunkIsFull) {
    TornadoWorld w;
    Vorn::Tornado* t = w.Start();
    const int full = static_cast<int>(t->multiplyCap * static_cast<float>(t->capacity));
    // The upgrade arrow first, then the trunk fills: the sell arrow takes over.
    w.MoveTornado(StackedBill(w)->Position());
    w.loop.Step(3);
    ASSERT_TRUE(t->upgradeArrow->ActiveSelf());
    w.Load(full);
    w.loop.Step(1);
    EXPECT_TRUE(t->fullArrow->ActiveSelf());
    EXPECT_FALSE(t->upgradeArrow->ActiveSelf());
    // A bill taken while the trunk is full keeps the upgrade arrow back too.
    w.MoveTornado(StackedBill(w)->Position());
    w.loop.Step(3);
    EXPECT_TRUE(t->fullArrow->ActiveSelf());
    EXPECT_FALSE(t->upgradeArrow->ActiveSelf());
    // Selling hides the sell arrow and brings the upgrade arrow back.
    w.MoveTornado(w.sellZone->Position());
    w.loop.Step(2);
    EXPECT_FALSE(t->fullArrow->ActiveSelf());
    EXPECT_TRUE(t->upgradeArrow->ActiveSelf());
}

TEST(TrunkCounter, ShowsTheLoadOverTheRoomTheFullCheckCounts) {
    struct Case {
        int load, capacity;
        float multiplier;
        const char* shown;
    };
    const Case cases[] = {{37, 150, 1, "37 / 150"},
                          {0, 20, 1.5f, "0 / 30"},
                          {-3, 10, 1, "0 / 10"},
                          {0, 10, -1, "0 / 0"},
                          // 12.4 places: the trunk is full at 13, and the counter says so.
                          {12, 10, 1.24f, "12 / 13"},
                          // The capacity bonus ended with 400 aboard a trunk of 250: full, at 400.
                          {400, 250, 1, "400 / 400"},
                          {4, 10, -1, "4 / 4"}};
    for (const Case& c : cases)
        EXPECT_EQ(Vorn::TrunkCounter::Format(c.load, c.capacity, c.multiplier), c.shown);

    TornadoWorld w;
    Vorn::Tornado* t = w.Start();
    Node* label = w.World().CreateNode("Trunk Counter");
    auto* text = label->AddComponent<Engine::Text>();
    auto* counter = label->AddComponent<Vorn::TrunkCounter>();
    counter->tornado = t;
    counter->text = text;
    w.Load(7);
    w.loop.Step(1);
    EXPECT_EQ(text->text, Vorn::TrunkCounter::Format(7, t->capacity, t->multiplyCap));
}

TEST(SellMachine, BillsFillALayerThenStartTheNextHigher) {
    TornadoWorld w;
    w.Start();
    w.sell->row = 2;
    w.sell->columb = 3;
    w.sell->sizeMoneyArea = 3;
    std::vector<Node*> bills;
    for (int i = 0; i < 7; ++i)
        bills.push_back(StackedBill(w));
    // Scale (0.4, 0.1, 0.6): x = 0.5 - 1.5 + 0.2 + 0.5c, y = 0.05 + 0.21L, z = 1.5 - 0.5 - 0.3 - 0.8q.
    struct Case {
        int k;
        Vec3 want;
    };
    const Case cases[] = {{0, {-0.8f, 0.05f, 0.7f}},
                          {2, {0.2f, 0.05f, 0.7f}},
                          {4, {-0.3f, 0.05f, -0.1f}},
                          {6, {-0.8f, 0.26f, 0.7f}}};
    for (const Case& c : cases) {
        const Vec3 p = bills[static_cast<size_t>(c.k)]->LocalPosition();
        EXPECT_NEAR(p.x, c.want.x, 1e-5f) << "k " << c.k;
        EXPECT_NEAR(p.y, c.want.y, 1e-5f) << "k " << c.k;
        EXPECT_NEAR(p.z, c.want.z, 1e-5f) << "k " << c.k;
    }
    EXPECT_EQ(bills[6]->LocalRotation(), Engine::Quat::Identity());
}

// Many bills paid out before any is collected: with a height limit the stack stops where the
// tornado still reaches and goes on beside itself, so no bill is stranded above the trigger.
TEST(SellMachine, AStackAsHighAsTheLimitGoesOnBesideItself) {
    TornadoWorld w;
    Vorn::Tornado* t = w.Start();
    w.sell->row = 2;
    w.sell->columb = 3;
    w.sell->sizeMoneyArea = 3;
    w.sell->stackHeight = 0.35f; // two layers of bills 0.1 high: 0.21 + 0.1 fits, 0.42 + 0.1 does not
    std::vector<Node*> bills;
    for (int i = 0; i < 30; ++i)
        bills.push_back(StackedBill(w));
    struct Case {
        int k;
        Vec3 want; // x = -0.8 + 0.5c, y = 0.05 + 0.21L, z = 0.7 - 0.8q
    };
    const Case cases[] = {{11, {0.2f, 0.26f, -0.1f}}, // the first stack's last place
                          {12, {0.7f, 0.05f, 0.7f}},  // the second stack's first, one pitch on
                          {23, {1.7f, 0.26f, -0.1f}}, // its last
                          {24, {2.2f, 0.05f, 0.7f}}}; // a third stack
    for (const Case& c : cases) {
        const Vec3 p = bills[static_cast<size_t>(c.k)]->LocalPosition();
        EXPECT_NEAR(p.x, c.want.x, 1e-5f) << "k " << c.k;
        EXPECT_NEAR(p.y, c.want.y, 1e-5f) << "k " << c.k;
        EXPECT_NEAR(p.z, c.want.z, 1e-5f) << "k " << c.k;
    }
    for (Node* bill : bills)
        EXPECT_LE(bill->LocalPosition().y + 0.05f, 0.35f + 1e-5f);
    EXPECT_EQ(w.sell->LayersPerStack(0.5f), 1) << "a limit below one bill still holds one layer";
    w.sell->stackHeight = 0;
    EXPECT_EQ(w.sell->LayersPerStack(0.1f), 0) << "no limit";

    // A bill of the second stack pays when the tornado drives over it.
    const int coins = Profile::Instance()->CoinAmount();
    w.MoveTornado(bills[12]->Position());
    w.loop.Step(2);
    EXPECT_FALSE(bills[12]->ActiveSelf());
    EXPECT_GT(Profile::Instance()->CoinAmount(), coins);
    EXPECT_FALSE(t->finished);
}

/// The first component of type `type` anywhere in a shipped layout, with the node's scale.
std::pair<nlohmann::json, nlohmann::json> ShippedComponent(const char* file, const std::string& type) {
    const nlohmann::json layout =
        nlohmann::json::parse(std::ifstream(std::string(VORN_ASSETS_DIR) + "/" + file));
    std::vector<const nlohmann::json*> open;
    for (const auto& n : layout["nodes"])
        open.push_back(&n);
    while (!open.empty()) {
        const nlohmann::json& n = *open.back();
        open.pop_back();
        if (n.contains("components"))
            for (const auto& c : n["components"])
                if (c.value("type", "") == type)
                    return {c, n.value("scale", nlohmann::json::array({1, 1, 1}))};
        if (n.contains("children"))
            for (const auto& child : n["children"])
                open.push_back(&child);
    }
    ADD_FAILURE() << "no " << type << " in " << file;
    return {};
}

// The shipped machine, its bills and the tornado's trigger: a stack grown well past the seven
// layers that used to fit under the trigger's top keeps every bill whole below it.
TEST(SellMachine, TheShippedStackKeepsEveryBillWithinTheTornadosReach) {
    const nlohmann::json machine = ShippedComponent("Templates/SellMachine.json", "SellMachine").first;
    const nlohmann::json billScale = ShippedComponent("Templates/Money.json", "BoxCollider").second;
    const nlohmann::json trigger = ShippedComponent("Scenes/Gameplay.json", "SphereCollider").first;
    ASSERT_TRUE(trigger.value("isTrigger", false));
    const float reach = trigger["center"][1].get<float>() + trigger["radius"].get<float>();
    TornadoWorld w;
    w.Start();
    w.sell->row = machine["row"];
    w.sell->columb = machine["columb"];
    w.sell->sizeMoneyArea = machine["sizeMoneyArea"];
    w.sell->stackHeight = machine.value("stackHeight", 0.0f);
    const Vec3 scale{billScale[0].get<float>(), billScale[1].get<float>(), billScale[2].get<float>()};
    const int bills = 3 * 7 * w.sell->row * w.sell->columb;
    for (int i = 0; i < bills; ++i) {
        Node* bill = Engine::Instantiate(*w.sell->moneyPref, w.sell->moneyParent.Get());
        bill->SetLocalScale(scale);
        w.sell->listMoney.emplace_back(bill);
        w.sell->SetPosGo(bill);
        EXPECT_LE(bill->LocalPosition().y + scale.y / 2, reach) << "bill " << i;
    }
}

TEST(SellMachine, ANewBillTakesItsIndexAndMayLieOnABillStillThere) {
    TornadoWorld w;
    w.Start();
    Node* first = StackedBill(w);
    StackedBill(w);
    Node* third = StackedBill(w);
    w.sell->RemoveMoney(first);
    first->SetActive(false);
    Node* fourth = StackedBill(w);
    EXPECT_EQ(w.sell->listMoney.size(), 3u);
    EXPECT_EQ(fourth->LocalPosition(), third->LocalPosition());
}

TEST(SellMachine, BornMoneyPaysOutAlongTheConveyor) {
    TornadoWorld w;
    w.Start();
    w.sell->incomeGood = 4;
    w.sell->BornMoney();
    EXPECT_EQ(w.sell->incomeGood, 4) << "below the ratio nothing happens";
    EXPECT_EQ(w.sell->moneyParent->ChildCount(), 2);
    w.sell->incomeGood = 5;
    w.sell->BornMoney();
    EXPECT_EQ(w.sell->incomeGood, 0);
    ASSERT_EQ(w.sell->moneyParent->ChildCount(), 3);
    Node* bill = w.sell->moneyParent->Child(2);
    EXPECT_EQ(bill->LocalPosition(), w.sell->moneyConveyerStart->LocalPosition());
    EXPECT_NEAR(bill->LocalEulerAngles().y, 90, 1e-3f);
    EXPECT_TRUE(w.sell->listMoney.empty()) << "on the conveyor, not yet on the stack";
    w.loop.Step(52);
    ASSERT_EQ(w.sell->listMoney.size(), 1u);
    EXPECT_EQ(w.sell->listMoney[0].Get(), bill);
    EXPECT_NEAR(bill->LocalPosition().x, 0.5f - 1.5f + 0.2f, 1e-5f);
}

TEST(SellMachine, ABillCollectedOnTheConveyorNeverJoinsTheStack) {
    TornadoWorld w;
    w.Start();
    Node* lying = StackedBill(w);
    lying->SetPosition({30, 0, 30}); // out of the tornado's reach
    w.sell->incomeGood = 5;
    w.sell->BornMoney();
    Node* bill = w.sell->moneyParent->Child(w.sell->moneyParent->ChildCount() - 1);
    w.loop.Step(20); // halfway along the conveyor
    const int coins = Profile::Instance()->CoinAmount();
    w.MoveTornado(bill->Position());
    w.loop.Step(2);
    ASSERT_GT(Profile::Instance()->CoinAmount(), coins);
    ASSERT_FALSE(bill->ActiveSelf());
    w.MoveTornado({-30, 0, -30});
    w.loop.Step(40); // the conveyor tween ends
    ASSERT_EQ(w.sell->listMoney.size(), 1u) << "no hidden bill on the stack";
    EXPECT_EQ(w.sell->listMoney[0].Get(), lying);
    // The next bill takes the second place, not a third one behind the ghost.
    Node* next = StackedBill(w);
    const Vec3 p = next->LocalPosition();
    EXPECT_NEAR(p.x, 0.5f - 1.5f + 0.2f + 0.5f, 1e-5f);
    EXPECT_NEAR(p.y, 0.05f, 1e-5f);
}

TEST(SellMachine, MissingBillTemplateKeepsTheSoldObjects) {
    TornadoWorld w;
    w.Start();
    w.sell->moneyPref.reset();
    Engine::LogCapture log;
    w.sell->incomeGood = 7;
    w.sell->BornMoney();
    EXPECT_EQ(w.sell->incomeGood, 7);
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 1);
}

TEST(NextLevelZone, SecondInTheZoneMaySpanSeveralVisits) {
    for (int secondVisit : {15, 25}) {
        SCOPED_TRACE(secondVisit);
        TornadoWorld w;
        Vorn::Tornado* t = w.Start();
        w.next->SetActive(true);
        Engine::LogCapture log;
        auto visit = [&](int steps) {
            w.MoveTornado(w.next->Position());
            w.loop.Step(steps);
            w.MoveTornado({0, 0, 0});
            w.loop.Step(3);
        };
        visit(30); // 0.6 s
        // One decrease per step although two colliders of the tornado touch the zone (the
        // physics reports the parting a step or two after the move).
        EXPECT_GE(t->timer, 0.36f - 1e-4f);
        EXPECT_LE(t->timer, 0.42f + 1e-4f);
        visit(secondVisit); // 0.3 s or 0.5 s more
        const bool wins = secondVisit == 25;
        EXPECT_EQ(t->finished, wins);
        EXPECT_EQ(log.CountContaining("Tornado: level won"), wins ? 1 : 0);
    }
}

} // namespace
} // namespace tornado_test
