// The player's tornado: set-up, the tick that steers it with the joystick over the navigation mesh,
// the suction pass that breaks, pulls and captures what lies around it, the flights into the trunk,
// the selling, money and next-level zones, and the win and loss sequences.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RunSeed.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/SuctionWhoosh.h"
#include "game/gameplay/Vehicle.h"
#include "game/voxel/Fragment.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace Engine {
class Collider;
class Joystick;
class NavMeshAgent;
class Node;
class Rigidbody;
} // namespace Engine

namespace Vorn {

class SellMachine;
struct DataConfig;

class Tornado : public Engine::Component, public FragmentSink {
public:
    static void DeclareType(Engine::TypeBuilder<Tornado>& t);

    /// Runs the tick unless the level has ended. Called by the gameplay controller once per frame.
    void DoFrame();
    /// Switches to the next vehicle model in `listCar` (nothing on the last one). The load in the
    /// trunk and the objects still flying in move to the new vehicle's trunk and spinners.
    void MktUpdate();
    /// There is a vehicle after the current one in `listCar`.
    bool CanSwitchVehicle() const;
    /// The upgrade screen is open (or asked for) because the tornado stands in the upgrade zone.
    bool InUpgradeZone() const { return upgradeOpen_; }
    void UpdateCapacity();
    void UpdatePower();
    void UpdateRange();

    // FragmentSink
    void BreakFragment(Fragment* fragment) override;
    Engine::Vec2 Position() const override { return position_; }

    /// Captures a piece: counts it, refreshes the progress bar and flies it into the trunk.
    void SuckFragment(Fragment* fragment);
    /// Flies any captured object into the trunk; `onDestroyed` runs once it has landed there.
    void SuckFragment(Fragment* fragment, std::function<void()> onDestroyed);
    /// Spawns the floating money text for `amount` coins.
    void EffectTextMoney(int amount);
    void Win();
    void Die();

    /// The break radius (Config::BreakRadius).
    float Radius() const;
    const DataConfig& dataConfig() const;
    float percentWin() const;
    /// True when multiplyCap x capacity <= currentCapacity.
    bool TrunkFull() const;

    // Fields, in declaration order.
    std::vector<Engine::Handle<Engine::Node>> spinners;
    std::vector<Engine::Handle<Engine::Node>> fx1;
    std::vector<Engine::Handle<Engine::Node>> fx2;
    Engine::Handle<Engine::Node> fx;
    Engine::Handle<Engine::Node> bombEffect;
    Engine::Handle<Engine::Rigidbody> body;
    Engine::Handle<Engine::NavMeshAgent> agent;
    Engine::Handle<Engine::Joystick> variableJoystick;
    float speed = 5;
    int capacity = 0;
    /// Objects in the trunk or on their way there.
    int currentCapacity = 0;
    Engine::Handle<Engine::Node> trunk;
    float currentScaleX = 0;
    float currentScaleZ = 0;
    std::vector<Engine::Handle<Engine::Node>> goInTrunk;
    Engine::Handle<Engine::Node> fullWarning;
    Engine::Handle<Engine::Node> fullArrow;
    Engine::Handle<Engine::Node> upgradeArrow;
    TypeCar typeCar = TypeCar::Car;
    std::vector<Engine::Handle<CarController>> listCar;
    int row = 0;
    int collumb = 0;
    float scaleFragment = 0.2f;
    float timeSuck = 1;
    float destroyRadius = 1;
    float suckRadius = 2;
    Engine::Handle<Engine::Node> effectTextParent;
    float multiplyCap = 1;
    float multiplyPower = 1;
    float multiplySell = 1;
    bool finished = false;
    Engine::Handle<SellMachine> sellMachine;
    float timer = 1;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerStay(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void OnDestroy() override;

private:
    /// Runs the set-up once, as soon as the gameplay controller has its level (the order of first
    /// frames between components is not fixed); true when done.
    bool EnsureSetUp();
    void Frame();
    void NewMove();
    /// Stops the body and the steering (the level has ended).
    void Halt();
    void Suck();
    void SuckBombs();
    void SuckStickman();
    /// Hides the board and shows its pieces in its place; the pieces still there.
    std::vector<Fragment*> UncoverBoard(Gameplay& gameplay);
    void SuckBoard();
    void BreakBoard();
    void Suck(Fragment* fragment, std::function<void()> onVanished);
    void Vanish();
    /// Throws the current vehicle off the tornado onto the board (the bomb).
    void ThrowVehicle();
    /// The flight's landing in the trunk.
    void Land(Engine::Node* object, const std::function<void()>& onDestroyed);
    void Sell();
    void CollectMoney(Engine::Collider& bill);
    void NextZone();
    /// True the first time a zone tag is seen in the current physics step: the tornado may touch
    /// one zone with several of its colliders, and each zone acts once per step.
    bool FirstInStep(int zone);
    Engine::Node* RandomSpinner();
    /// Puts the k-th carried object on its place in the trunk grid.
    void PlaceInTrunk(Engine::Node* object, int k);

    // Vehicle, upgrade zone and the visible side of the statistics (TornadoUpgrades.cpp).
    /// Seconds per turn of the i-th staggered effect or spinner node.
    static float SpinnerTurn(size_t i) { return (1 + 0.5f * static_cast<float>(i)) * 0.5f; }
    /// Starts the endless turn of an effect or spinner node (once per node), at the power's pace.
    void Spin(Engine::Node* node, float secondsPerTurn);
    /// Takes the vehicle's spinners and trunk grid, and moves what is carried or flying in there.
    void UseVehicle(CarController& car);
    void EnterUpgradeZone(Engine::Collider& zone);
    void LeaveUpgradeZone(Engine::Collider& zone);
    void CloseUpgrade();
    /// Power spins the funnel faster; range widens it.
    void ShowPower();
    void ShowRange();
    float SpinPace() const;
    /// Logs a missing layout reference once per tornado.
    void Missing(const char* what);

    Engine::Vec2 position_;
    bool setUp_ = false;
    /// The upgrade arrow is due but held back: one arrow at a time, and the full trunk's wins.
    bool upgradeArrowHeld_ = false;
    /// The trunk's shown layers (its TrunkController's heapLayers; 0: all).
    int heapLayers_ = 0;
    std::mt19937 rng_{Engine::RunSeed::Generator("Tornado")};
    uint64_t zoneStep_[2] = {UINT64_MAX, UINT64_MAX};
    std::vector<std::string> reported_;
    struct Spinning {
        Engine::Handle<Engine::Node> node;
        Engine::TweenPtr tween;
    };
    std::vector<Spinning> spins_;
    Engine::Vec3 funnelScale_{1, 1, 1};
    /// The statistics have been set up; later changes are shown with an animation.
    bool statsShown_ = false;
    /// Upgrade zone colliders touching the tornado (one entry per touching pair).
    std::vector<Engine::Handle<Engine::Collider>> upgradeZones_;
    bool upgradeOpen_ = false;
    SuctionWhoosh whoosh_;
};

} // namespace Vorn
