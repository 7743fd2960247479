// The tornado's side of the upgrades: the upgrade zone opens and closes the screen, the vehicle
// switch takes the load and the flights along, and the statistics show on the funnel.
#include "tests/game/gameplay/tornado/TornadoWorld.h"

#include "engine/core/Log.h"
#include "game/persistence/Profile.h"
#include "game/scenes/SceneManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tornado_test {
namespace {

using Vorn::Profile;
using Vorn::TypeCar;

/// The tornado world with a scene manager in a boot scene, as the game has it.
struct ZoneWorld : TornadoWorld {
    ZoneWorld() {
        Engine::SceneInstance* boot = World().CreateScene("GameManager");
        manager = World().CreateNode("SceneManager", nullptr, boot)->AddComponent<Vorn::SceneManager>();
    }
    bool Settle() {
        return loop.StepUntil([this] { return !manager->Busy() && manager->QueuedActions() == 0; }, 300);
    }
    bool Visible(const std::string& name) const {
        for (auto& s : manager->VisibleScenes())
            if (s && s->GetNode()->Name() == name) return true;
        return false;
    }
    Vorn::SceneManager* manager = nullptr;
};

TEST(UpgradeZone, OpensTheScreenOnTheFirstTouchAndClosesItWhenTheTornadoLeaves) {
    ZoneWorld w;
    Vorn::Tornado* t = w.Start();
    t->upgradeArrow->SetActive(true);
    Engine::LogCapture log;
    w.MoveTornado(w.upgradeZone->Position());
    ASSERT_TRUE(w.loop.StepUntil([&] { return w.Visible("Upgrade"); }, 120));
    EXPECT_FALSE(t->upgradeArrow->ActiveSelf());
    EXPECT_TRUE(t->InUpgradeZone());
    ASSERT_TRUE(w.Settle());
    // Standing on the pad with two colliders asks for the screen once.
    EXPECT_EQ(log.CountContaining("Scene requested: Upgrade"), 1);

    // Moving about on the pad keeps it; leaving closes it.
    w.MoveTornado(w.upgradeZone->Position() + Vec3{0.4f, 0, 0});
    w.loop.Step(3);
    EXPECT_TRUE(w.Visible("Upgrade"));
    w.MoveTornado({0, 0, 0});
    ASSERT_TRUE(w.loop.StepUntil([&] { return !w.Visible("Upgrade"); }, 120));
    ASSERT_TRUE(w.Settle());
    EXPECT_FALSE(t->InUpgradeZone());

    // Back on the pad the kept screen comes again; a level that ends there takes it away.
    w.MoveTornado(w.upgradeZone->Position());
    ASSERT_TRUE(w.loop.StepUntil([&] { return w.Visible("Upgrade"); }, 120));
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 0);
    t->Die();
    ASSERT_TRUE(w.loop.StepUntil([&] { return !w.Visible("Upgrade"); }, 120));
}

TEST(UpgradeZone, AScreenRebuiltWhileOnThePadClosesTheUpgrades) {
    ZoneWorld w;
    Vorn::Tornado* t = w.Start();
    w.MoveTornado(w.upgradeZone->Position());
    ASSERT_TRUE(w.loop.StepUntil([&] { return w.Visible("Upgrade"); }, 120));
    ASSERT_TRUE(w.Settle());
    w.World().Destroy(t->GetNode());
    ASSERT_TRUE(w.loop.StepUntil([&] { return !w.Visible("Upgrade"); }, 120));
}

TEST(VehicleSwitch, MovesTheLoadAndTheFlightsToTheNewVehicleKeepingTheCount) {
    TornadoWorld w;
    Vorn::Tornado* t = w.Start({TypeCar::Car, TypeCar::Magnet, TypeCar::Hole}, TypeCar::Car);
    w.Load(7);
    Vorn::CubeFragment* flying = w.Piece({0, 5, 0});
    t->SuckFragment(flying, nullptr); // 0.5 s of flight
    w.loop.Step(5);
    ASSERT_EQ(t->currentCapacity, 8);
    ASSERT_TRUE(flying->GetNode()->Parent()->IsChildOf(t->listCar[0]->GetNode()));

    ASSERT_TRUE(t->CanSwitchVehicle());
    t->MktUpdate();
    Node* magnet = t->listCar[1]->GetNode();
    EXPECT_EQ(t->trunk.Get(), t->listCar[1]->trunk->GetNode());
    EXPECT_TRUE(t->spinners[0]->IsChildOf(magnet));
    ASSERT_EQ(t->goInTrunk.size(), 7u);
    EXPECT_EQ(t->currentCapacity, 8) << "the count stays";
    for (size_t k = 0; k < t->goInTrunk.size(); ++k) {
        Node* o = t->goInTrunk[k].Get();
        EXPECT_EQ(o->Parent(), t->trunk.Get()) << k;
        EXPECT_TRUE(o->ActiveInHierarchy()) << k;
    }
    // The 7th object (k = 6, 5 columns) sits in row 1, column 1 of the new trunk.
    const Vec3 p = t->goInTrunk[6]->LocalPosition();
    EXPECT_NEAR(p.x, 0.1f - 0.5f + 0.2f, 1e-5f);
    EXPECT_NEAR(p.z, 0.3f - 0.1f - 0.2f, 1e-5f);
    EXPECT_TRUE(flying->GetNode()->Parent()->IsChildOf(magnet)) << "still flying, on the new spinners";
    w.loop.Step(30);
    ASSERT_EQ(t->goInTrunk.size(), 8u);
    EXPECT_EQ(t->goInTrunk.back().Get(), flying->GetNode());
    EXPECT_EQ(flying->GetNode()->Parent(), t->trunk.Get());
    EXPECT_TRUE(flying->GetNode()->ActiveInHierarchy());

    // Into the hole the load disappears from view but is still carried; the last model is the end.
    t->MktUpdate();
    EXPECT_EQ(t->typeCar, TypeCar::Hole);
    EXPECT_FALSE(t->CanSwitchVehicle());
    for (const auto& o : t->goInTrunk)
        EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(t->goInTrunk.size(), 8u);
    EXPECT_EQ(t->currentCapacity, 8);
}

/// Degrees the node turned about the vertical axis over `frames` frames.
float TurnOver(TornadoWorld& w, Node* n, int frames) {
    const Engine::Quat before = n->LocalRotation();
    w.loop.Step(frames);
    const Engine::Quat after = n->LocalRotation();
    const float dot =
        std::fabs(before.w * after.w + before.x * after.x + before.y * after.y + before.z * after.z);
    return 2 * std::acos(std::min(1.0f, dot)) * 57.29578f;
}

TEST(TornadoLooks, PowerSpinsTheFunnelFasterAndRangeWidensIt) {
    TornadoWorld w;
    Vorn::Tornado* t = w.Start();
    Node* band = t->fx1[0].Get();
    Node* funnel = t->fx.Get();
    // 720 degrees a second at level 1: 14.4 a frame.
    EXPECT_NEAR(TurnOver(w, band, 2), 28.8f, 0.5f);
    EXPECT_FLOAT_EQ(funnel->LocalScale().x, 1);

    // Power 3: 0.4 s flights out of 0.5, 20 % faster, the turn 40 % faster.
    Profile::Instance()->SetLevelPower(3);
    t->UpdatePower();
    EXPECT_NEAR(TurnOver(w, band, 2), 28.8f * 1.4f, 0.5f);

    // Range 2: 1.5 out of 1, the funnel widens by as much, its height unchanged.
    Profile::Instance()->SetLevelRange(2);
    t->UpdateRange();
    w.loop.Step(30);
    EXPECT_NEAR(funnel->LocalScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(funnel->LocalScale().z, 1.5f, 1e-4f);
    EXPECT_NEAR(funnel->LocalScale().y, 1.0f, 1e-4f);
}

} // namespace
} // namespace tornado_test
