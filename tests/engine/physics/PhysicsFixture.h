// A main loop with the physics system, stepping one 0.02 s physics step per frame, and helpers
// to put bodies and colliders into it.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace VornTest {

class PhysicsTest : public ::testing::Test {
public:
    explicit PhysicsTest(std::filesystem::path assets = VORN_ASSETS_DIR,
                         double frameTime = Engine::FIXED_DELTA_TIME)
        : test(std::move(assets), frameTime) {
        physics = Engine::InstallPhysics(test.loop, test.systems.assets);
        test.Step(); // the first frame has no elapsed time, hence no physics step
    }

    /// Runs frames until `seconds` of game time have passed.
    void Run(double seconds) {
        test.Step(static_cast<int>(std::lround(seconds / test.loop.FixedFrameTime())));
    }

    Engine::Node* Node(const std::string& name, Engine::Vec3 position = {}, Engine::Node* parent = nullptr) {
        Engine::Node* n = test.World().CreateNode(name, parent);
        n->SetPosition(position);
        return n;
    }
    /// A static box whose top face is at height 0.
    Engine::BoxCollider* Ground(int layer = 0) {
        Engine::Node* n = Node("Ground", {0, -0.5f, 0});
        n->SetLayer(layer);
        auto* box = n->AddComponent<Engine::BoxCollider>();
        box->SetSize({40, 1, 40});
        return box;
    }
    /// A dynamic (or kinematic) unit box.
    Engine::Rigidbody* Box(const std::string& name, Engine::Vec3 position, bool kinematic = false) {
        Engine::Node* n = Node(name, position);
        n->AddComponent<Engine::BoxCollider>();
        auto* body = n->AddComponent<Engine::Rigidbody>();
        body->SetIsKinematic(kinematic);
        return body;
    }
    bool HitsDown(Engine::Vec3 from, Engine::RaycastHit* out = nullptr, uint32_t mask = Engine::ALL_LAYERS) {
        Engine::RaycastHit hit;
        bool found = physics->Raycast(from, {0, -1, 0}, hit, 100.0f, mask);
        if (out) *out = hit;
        return found;
    }

    TestLoop test;
    Engine::PhysicsWorld* physics = nullptr;
};

/// Records the trigger hooks its node receives, with the physics step each came in. The record
/// is shared so that it can be read after the component is gone.
class TriggerLog : public Engine::Component {
public:
    struct Entry {
        char kind; // 'E'nter, 'S'tay, e'X'it
        std::string other;
        std::string otherTag;
        uint64_t step;
    };
    struct Record {
        std::vector<Entry> entries;
        int Count(char kind) const {
            int n = 0;
            for (const auto& e : entries)
                n += e.kind == kind;
            return n;
        }
    };
    std::shared_ptr<Record> record = std::make_shared<Record>();

protected:
    void OnTriggerEnter(Engine::Collider& other) override { Add('E', other); }
    void OnTriggerStay(Engine::Collider& other) override { Add('S', other); }
    void OnTriggerExit(Engine::Collider& other) override { Add('X', other); }

private:
    void Add(char kind, Engine::Collider& other) {
        auto* physics = Engine::PhysicsWorld::Current();
        record->entries.push_back(
            {kind, other.GetNode()->Name(), other.Tag(), physics ? physics->StepCount() : 0});
    }
};

/// Adds a TriggerLog to the node and returns its record.
inline std::shared_ptr<TriggerLog::Record> LogTriggers(Engine::Node& node) {
    return node.AddComponent<TriggerLog>()->record;
}

} // namespace VornTest
