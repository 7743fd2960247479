// Project-wide physics settings: gravity, solver effort, sleeping thresholds and the layer
// collision matrix. They live in the settings file "Settings/Physics" (JSON) under the assets root:
//
//   {
//     "gravity": [0, -9.81, 0],
//     "solverIterations": 10,
//     "sleepLinearThreshold": 0.2,
//     "sleepAngularThreshold": 0.25,
//     "sleepTime": 2,
//     "ignoredLayerPairs": [[11, 13], [9, 9]]
//   }
//
// Every key is optional. Layers are the node layer numbers 0..31; each pair in
// "ignoredLayerPairs" stops colliders of those two layers from touching (contacts, triggers and
// nothing else: queries use their own layer masks). Without the file, or without a key, the
// default holds: all layers collide with all layers.
#pragma once

#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <string>

namespace Engine {

class AssetStore;

/// Number of node layers.
constexpr int LAYER_COUNT = 32;
/// A layer mask that selects every layer.
constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};
    int solverIterations = 10;
    /// Below these speeds (m/s and rad/s) for sleepTime seconds a body falls asleep.
    float sleepLinearThreshold = 0.2f;
    float sleepAngularThreshold = 0.25f;
    float sleepTime = 2.0f;
    /// collisionMasks[a] bit b: layers a and b collide. Kept symmetric.
    std::array<uint32_t, LAYER_COUNT> collisionMasks;

    PhysicsSettings() { collisionMasks.fill(ALL_LAYERS); }

    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);

    /// Reads settings from JSON text. Bad values are logged (naming `source`) and keep their
    /// defaults; the rest of the file still applies.
    static PhysicsSettings Parse(const std::string& text, const std::string& source);
    /// Reads "Settings/Physics" through the asset store; defaults when the file is absent.
    static PhysicsSettings Load(const AssetStore& assets);
};

} // namespace Engine
