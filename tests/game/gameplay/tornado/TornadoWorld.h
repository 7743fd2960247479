// A small gameplay world assembled by hand for the tornado's tests: physics (and, if asked, the
// navigation mesh), a gameplay controller kept out of its own flow with a tuning record, a level
// with a sell machine and a next-level zone, and a tornado with one or more vehicles. One frame is
// exactly one physics step (0.02 s), and each physics step runs the tornado's tick once.
#pragma once

#include "engine/core/Node.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layout.h"
#include "game/gameplay/Bomb.h"
#include "game/gameplay/DataConfig.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/Obstacle.h"
#include "game/gameplay/SellMachine.h"
#include "game/gameplay/Stickman.h"
#include "game/gameplay/Tornado.h"
#include "game/gameplay/Vehicle.h"
#include "game/voxel/Level.h"
#include "tests/support/GameTestLoop.h"

#include <memory>
#include <string>
#include <vector>

namespace tornado_test {

using Engine::Node;
using Engine::Vec3;

using VornTest::ParseLayout;

class TornadoWorld {
public:
    explicit TornadoWorld(bool navigation = false) : loop(VORN_ASSETS_DIR, Engine::FIXED_DELTA_TIME) {
        Engine::InstallPhysics(loop.Loop(), loop.Systems().assets);
        if (navigation) Engine::InstallNavigation(loop.Loop());
        Node* g = World().CreateNode("Gameplay");
        gameplay = g->AddComponent<Vorn::Gameplay>();
        // Only the links of the controller are wanted: its own flow (states, screens, the
        // per-frame tick) stays off, and the tests tick the tornado through the physics steps.
        gameplay->SetEnabled(false);
        gameplay->dataConfigSO = std::make_shared<Vorn::DataConfigSO>();
        Vorn::DataConfig& c = Tuning();
        c.playerMovingSpeed = 4;
        c.percentWin = 0.8f;
        c.coinPerMoneyCollect = 10;
        c.ratioExchange = 5;
        c.startTimeSuck = 0.5f;
        c.capacity = 20;
        c.startRange = 1;
        c.percentUpdatePower = 0.1f;
        c.percentUpdateRange = 0.5f;
        c.percentUpdateCapacity = 0.25f;
        c.effectTextTemplate = ParseLayout("Templates/TestMoneyText", R"({"nodes": [{"name": "MoneyText",
            "components": [{"type": "WorldText", "id": "label"}, {"type": "EffectText", "text": "label"}]}]})");
        gameplay->brokenGroup = World().CreateNode("Broken");

        level = World().CreateNode("Level")->AddComponent<Vorn::Level>();
        gameplay->SetLevel(level);
        next = Child(LevelNode(), "Next", {-20, 0, 0});
        next->AddComponent<Vorn::NextLevel>();
        Zone(next, "Next");

        Node* sm = Child(LevelNode(), "SellMachine", {10, 0, 0});
        sell = sm->AddComponent<Vorn::SellMachine>();
        sell->machine = Child(sm, "Machine");
        sell->endPos = Child(sm, "End", {0, 1, 2});
        Node* money = Child(sm, "Money", {0, 0, -4});
        sell->moneyParent = money;
        sell->moneyConveyerStart = Child(money, "ConveyorStart", {-2, 0, 0});
        sell->moneyConveyerEnd = Child(money, "ConveyorEnd", {0, 0, 0});
        sell->sellPos = Child(sm, "SellPos", {0, 0, 3});
        sell->upgradePos = Child(sm, "UpgradePos", {3, 0, 0});
        sell->moneyPref = ParseLayout("Templates/TestMoney", R"({"nodes": [{"name": "Bill", "tag": "Money",
            "scale": [0.4, 0.1, 0.6], "components": [{"type": "BoxCollider", "isTrigger": true}]}]})");
        sellZone = Child(LevelNode(), "SellZone", {10, 0, 8});
        Zone(sellZone, "Sell");
        upgradeZone = Child(LevelNode(), "UpgradeZone", {-10, 0, 8});
        Zone(upgradeZone, "Upgrade");
        loop.Step(); // the loop's first frame runs no physics step
    }

    Engine::World& World() { return loop.World(); }
    Vorn::DataConfig& Tuning() { return gameplay->dataConfigSO->DataConfig; }
    Node* LevelNode() const { return level->GetNode(); }

    Node* Child(Node* parent, const std::string& name, Vec3 local = {}) {
        Node* n = World().CreateNode(name, parent);
        n->SetLocalPosition(local);
        return n;
    }
    /// A static 2 x 2 x 2 trigger box tagged `tag` on the node.
    static void Zone(Node* n, const std::string& tag) {
        n->SetTag(tag);
        auto* box = n->AddComponent<Engine::BoxCollider>();
        box->SetSize({2, 2, 2});
        box->SetIsTrigger(true);
    }

    /// A loose-able piece of radius 0.1 with a kinematic, weightless body, under `parent` (the level).
    template <typename T = Vorn::CubeFragment>
    T* Piece(Vec3 at, Node* parent = nullptr, const char* name = "Piece") {
        Node* n = World().CreateNode(name, parent ? parent : LevelNode());
        n->SetPosition(at);
        n->SetLocalScale({0.2f, 0.2f, 0.2f});
        n->AddComponent<Engine::BoxCollider>();
        auto* body = n->AddComponent<Engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        T* piece = n->AddComponent<T>();
        piece->body = body;
        return piece;
    }

    /// Initialises the level and builds the tornado at the origin with one vehicle per type,
    /// then runs one frame (the set-up).
    Vorn::Tornado* Start(std::vector<Vorn::TypeCar> cars = {Vorn::TypeCar::Car},
                         Vorn::TypeCar selected = Vorn::TypeCar::Car) {
        level->Init();
        Node* tn = World().CreateNode("Tornado");
        tn->SetActive(false);
        for (size_t i = 0; i < cars.size(); ++i) {
            Node* car = Child(tn, "Car" + std::to_string(i));
            Node* spinners = Child(car, "Spinners");
            Child(spinners, "Spinner0");
            Child(spinners, "Spinner1");
            spinners->AddComponent<Vorn::EffectParent>();
            auto* box = Child(car, "Trunk", {0, 1, 0})->AddComponent<Vorn::TrunkController>();
            box->localScaleX = 1;
            box->localScaleZ = 0.6f;
            box->scaleFragment = 0.2f;
            box->heapLayers = heapLayers;
            car->AddComponent<Vorn::CarController>()->typeCar = cars[i];
        }
        auto* body = tn->AddComponent<Engine::Rigidbody>();
        body->SetIsKinematic(true);
        auto* sphere = tn->AddComponent<Engine::SphereCollider>();
        sphere->SetRadius(0.5f);
        sphere->SetIsTrigger(true);
        // A solid collider as well: zones then touch the tornado twice in each step.
        tn->AddComponent<Engine::BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
        tornado = tn->AddComponent<Vorn::Tornado>();
        tornado->body = body;
        tornado->typeCar = selected;
        tornado->fx1 = {Child(tn, "Fx1a"), Child(tn, "Fx1b")};
        tornado->fx2 = {Child(tn, "Fx2")};
        tornado->fx = Child(tn, "Fx");
        tornado->bombEffect = Hidden(tn, "BombEffect");
        tornado->fullWarning = Hidden(tn, "FullWarning");
        tornado->fullArrow = Hidden(tn, "FullArrow");
        tornado->upgradeArrow = Hidden(tn, "UpgradeArrow");
        tornado->effectTextParent = Child(tn, "Texts");
        gameplay->tornado = tornado;
        gameplay->SetTornado(tornado);
        tn->SetActive(true);
        loop.Step();
        return tornado;
    }
    Node* Hidden(Node* parent, const std::string& name) {
        Node* n = Child(parent, name);
        n->SetActive(false);
        return n;
    }
    Node* TornadoNode() const { return tornado->GetNode(); }
    /// Moves the tornado's node; its kinematic body follows at the next physics step.
    void MoveTornado(Vec3 at) { TornadoNode()->SetPosition(at); }

    /// Objects flown straight into the trunk (no flight time).
    void Load(int count) {
        const float keep = tornado->timeSuck;
        tornado->timeSuck = 0;
        for (int i = 0; i < count; ++i)
            tornado->SuckFragment(Piece({0, 5, 0}), nullptr);
        tornado->timeSuck = keep;
    }

    /// Board pieces under their own hidden parent, and a board renderer node.
    void Board(const std::vector<Vec3>& at) {
        Node* pieces = World().CreateNode("BoardPieces");
        for (const Vec3& p : at)
            gameplay->boardFragments.emplace_back(Piece(p, pieces, "BoardPiece"));
        pieces->SetActive(false);
        Node* board = World().CreateNode("Board");
        gameplay->board = board->AddComponent<Engine::MeshRenderer>();
    }

    VornTest::GameTestLoop loop;
    /// Layers shown in the trunks Start builds (0: all).
    int heapLayers = 0;
    Vorn::Gameplay* gameplay = nullptr;
    Vorn::Level* level = nullptr;
    Vorn::SellMachine* sell = nullptr;
    Vorn::Tornado* tornado = nullptr;
    Node* next = nullptr;
    Node* sellZone = nullptr;
    Node* upgradeZone = nullptr;
};

} // namespace tornado_test
