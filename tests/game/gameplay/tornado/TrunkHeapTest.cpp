// The load on the vehicle is a capped heap: the layers above the cap ride hidden and show again
// as they are unloaded, and the shipped cap keeps the vehicle in sight over a full heap from the
// game camera, wherever the framing puts the tornado in the portrait frame.
#include "TornadoWorld.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/Register.h"
#include "game/voxel/Register.h"
#include "game/voxel/VoxModelView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace tornado_test {
namespace {

TEST(TrunkHeap, LayersAboveTheCapRideHiddenAndShowAgainWhenUnloaded) {
    TornadoWorld w;
    w.heapLayers = 1;
    Vorn::Tornado* t = w.Start();
    w.Load(20); // a 3 x 5 layer, then 5 more
    ASSERT_EQ(t->goInTrunk.size(), 20u);
    EXPECT_EQ(t->currentCapacity, 20) << "hidden objects still count";
    for (size_t k = 0; k < 20; ++k)
        EXPECT_EQ(t->goInTrunk[k]->ActiveSelf(), k < 15) << "k " << k;
    // Places stay those of the grid: the 16th is where the next layer starts.
    EXPECT_NEAR(t->goInTrunk[15]->LocalPosition().y, 0.3f, 1e-5f);

    Node* top = t->goInTrunk.back().Get();
    w.MoveTornado(w.sellZone->Position());
    w.loop.Step(2);
    EXPECT_EQ(t->goInTrunk.size(), 19u) << "last in, first out: the hidden top goes first";
    EXPECT_TRUE(top->ActiveSelf()) << "shown while it jumps into the machine";
    EXPECT_EQ(top->Parent(), w.sell->machine.Get());
    for (size_t k = 0; k < 15; ++k)
        EXPECT_TRUE(t->goInTrunk[k]->ActiveSelf()) << "the shown heap stays whole";
}

TEST(TrunkHeap, NoCapShowsEveryLayerAndTheHoleHidesEverything) {
    {
        TornadoWorld w;
        Vorn::Tornado* t = w.Start();
        w.Load(40);
        for (const auto& o : t->goInTrunk)
            EXPECT_TRUE(o->ActiveSelf());
    }
    TornadoWorld w;
    w.heapLayers = 2;
    Vorn::Tornado* t = w.Start({Vorn::TypeCar::Hole}, Vorn::TypeCar::Hole);
    w.Load(5);
    for (const auto& o : t->goInTrunk)
        EXPECT_FALSE(o->ActiveSelf());
}

// --- The shipped vehicles under the shipped camera ----------------------------------------------

using Json = nlohmann::json;

Json ReadJson(const std::string& relative) {
    std::ifstream in(std::string(VORN_ASSETS_DIR) + "/" + relative);
    EXPECT_TRUE(in) << relative;
    return in ? Json::parse(in) : Json{};
}

template <class Match> const Json* FindNode(const Json& node, const Match& match) {
    if (match(node)) return &node;
    for (const char* key : {"nodes", "children"})
        if (node.contains(key))
            for (const auto& child : node[key])
                if (const auto* hit = FindNode(child, match)) return hit;
    return nullptr;
}

const Json* Component(const Json& node, const std::string& type) {
    if (node.contains("components"))
        for (const auto& c : node["components"])
            if (c.value("type", "") == type) return &c;
    return nullptr;
}

Vec3 VecOf(const Json& node, const char* key, Vec3 fallback = {}) {
    if (!node.contains(key)) return fallback;
    const auto& v = node[key];
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

struct ShippedVehicle {
    std::string name;
    std::vector<Vec3> cab;   // model points ahead of the trunk, tornado space
    std::vector<Vec3> whole; // every model point
    Vec3 trunkAt;            // trunk node, tornado space
    float sizeX = 0, sizeZ = 0, piece = 0.2f;
    int heapLayers = 0;
};

// The game camera sees the tornado anywhere between these rows of the frame (-1 bottom, 1 top):
// the follow camera keeps it at the centre, the board's edges push it off, never past the
// framing's margin.
constexpr float FRAME_ROWS[] = {-0.6f, 0.0f, 0.6f};
// The framing lowers the camera down to this share of its height on small boards.
constexpr float HEIGHT_SHARES[] = {1.0f, 0.6f};
// Pitch between two layers of the load.
constexpr float PITCH = 0.2f;

/// Share of the vehicle's height on screen that shows above a full heap of `layers` layers: the
/// highest point of the vehicle ahead of the trunk against the top of the heap, both as the camera
/// sees them (frame rows), over the vehicle's whole height on screen.
float ShownAboveHeap(const ShippedVehicle& v, int layers, Vec3 camera, Vec3 up, Vec3 forward) {
    auto row = [&](Vec3 p) { return Vec3::Dot(p - camera, up) / Vec3::Dot(p - camera, forward); };
    const float top = v.piece + PITCH * static_cast<float>(layers - 1);
    float heap = -1e9f;
    for (const float dx : {-0.5f, 0.5f})
        for (const float dz : {-0.5f, 0.5f})
            heap = std::max(heap, row(v.trunkAt + Vec3{dx * v.sizeX, top, dz * v.sizeZ}));
    float cabTop = -1e9f, low = 1e9f, high = -1e9f;
    for (const Vec3& p : v.cab)
        cabTop = std::max(cabTop, row(p));
    for (const Vec3& p : v.whole)
        low = std::min(low, row(p)), high = std::max(high, row(p));
    return (cabTop - heap) / (high - low);
}

TEST(TrunkHeap, TheShippedCapKeepsTheVehicleInSightFromTheGameCamera) {
    VornTest::GameTestLoop loop;
    Engine::RegisterRenderAssetLoaders(*loop.Systems().assets);
    Vorn::RegisterVoxelComponents();
    const Json scene = ReadJson("Scenes/Gameplay.json");
    const Json* camNode = FindNode(scene, [](const Json& n) { return n.value("name", "") == "Main Camera"; });
    ASSERT_NE(camNode, nullptr);
    const Engine::Quat q = Engine::Quat::Euler(VecOf(*camNode, "rotation"));
    const Vec3 offset = VecOf(*camNode, "position");
    const float tanY =
        std::tan(Component(*camNode, "Camera")->value("fieldOfView", 60.0f) * 0.5f * 3.14159265f / 180);

    std::vector<ShippedVehicle> vehicles;
    const Json* tornadoNode = FindNode(scene, [](const Json& n) { return n.value("name", "") == "Tornado"; });
    ASSERT_NE(tornadoNode, nullptr);
    for (const auto& car : (*tornadoNode)["children"]) {
        const Json* type = Component(car, "CarController");
        if (!type) continue;
        // The layout names the vehicle type; older files give its number.
        const Json& typeCar = type->contains("typeCar") ? (*type)["typeCar"] : Json(0);
        const bool hole = typeCar.is_string() ? typeCar.get<std::string>() == "Hole"
                                              : typeCar.get<int>() == static_cast<int>(Vorn::TypeCar::Hole);
        if (hole) continue;
        ShippedVehicle v;
        v.name = car.value("name", "");
        const Vec3 carAt = VecOf(car, "position");
        const Json* model =
            FindNode(car, [](const Json& n) { return Component(n, "VoxModelView") != nullptr; });
        const Json* trunk =
            FindNode(car, [](const Json& n) { return Component(n, "TrunkController") != nullptr; });
        ASSERT_TRUE(model && trunk) << v.name;
        const Json& box = *Component(*trunk, "TrunkController");
        v.trunkAt = carAt + VecOf(*trunk, "position");
        v.sizeX = box.value("localScaleX", 1.0f);
        v.sizeZ = box.value("localScaleZ", 1.0f);
        v.piece = box.value("scaleFragment", 0.2f);
        v.heapLayers = box.value("heapLayers", 0);
        // The model as the game meshes it.
        Node* n = loop.World().CreateInactiveNode("Model");
        auto* view = n->AddComponent<Vorn::VoxModelView>();
        view->asset = Component(*model, "VoxModelView")->value("asset", "");
        view->scale = Component(*model, "VoxModelView")->value("scale", 0.2f);
        n->SetActive(true);
        ASSERT_NE(view->Mesh(), nullptr) << v.name;
        const Vec3 modelAt = carAt + VecOf(*model, "position");
        for (const Vec3& p : view->Mesh()->Vertices()) {
            v.whole.push_back(modelAt + p);
            if (modelAt.z + p.z > v.trunkAt.z + v.sizeZ / 2) v.cab.push_back(modelAt + p);
        }
        ASSERT_FALSE(v.cab.empty()) << v.name << ": nothing of the vehicle ahead of its trunk";
        vehicles.push_back(std::move(v));
    }
    ASSERT_FALSE(vehicles.empty());

    // The roof line shows: at least this share of the vehicle's height on screen is above the heap.
    constexpr float LEAST_SHOWN = 0.1f;
    for (const ShippedVehicle& v : vehicles) {
        SCOPED_TRACE(v.name);
        ASSERT_GT(v.heapLayers, 0) << "the heap is capped";
        // A capacity of 150 uncapped would stack 10 layers: that does hide the vehicle.
        bool uncappedHides = false;
        for (const float share : HEIGHT_SHARES)
            for (const float row : FRAME_ROWS) {
                // The camera that sees the tornado (at the origin) on this row of the frame.
                const Vec3 ray = (q * Vec3::Forward() + q * Vec3::Up() * (row * tanY)).Normalized();
                const float height = offset.y * share;
                const Vec3 camera = ray * (height / ray.y); // back along the ray, up at that height
                const Vec3 up = q * Vec3::Up(), forward = q * Vec3::Forward();
                const float shown = ShownAboveHeap(v, v.heapLayers, camera, up, forward);
                EXPECT_GE(shown, LEAST_SHOWN) << "height share " << share << ", frame row " << row;
                uncappedHides = uncappedHides || ShownAboveHeap(v, 10, camera, up, forward) < LEAST_SHOWN;
                std::printf(
                    "%s, height share %.1f, frame row %+.1f: %.2f of the vehicle shows above %d layers\n",
                    v.name.c_str(), share, row, shown, v.heapLayers);
            }
        EXPECT_TRUE(uncappedHides) << "a measure that no heap can fail proves nothing";
    }
}

} // namespace
} // namespace tornado_test
