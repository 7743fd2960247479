// Particle systems: a component that emits small sprites (a burst at the start of each cycle and a
// steady rate), moves them under gravity and drag, and fades and sizes them over their life.
//
// In the 3D scene every live particle is a camera-facing quad, and the whole system is one
// instanced draw call per camera (its material's shader, the built-in quad, one instance per
// particle). Under a canvas the system is a UI graphic instead: its quads go into the canvas mesh
// with its texture, so the canvas draws the system in one UI command.
//
//   { "type": "ParticleSystem", "burst": 24, "startLifetime": [0.6, 1.0], "startSpeed": [3, 6],
//     "startSize": [0.2, 0.4], "gravity": [0, -9.8, 0], "spread": 180,
//     "colorOverLife": ["#FFFFFFFF", "#FFFFFF00"], "sizeOverLife": [1, 0.3],
//     "material": "Materials/ParticleSoft" }
//
// Ranges ("startLifetime", "startSpeed", "startSize", "startRotation", "rotationSpeed") are a
// number or [min, max]; each particle draws its value uniformly in between. Colours and sizes over
// life are evenly spaced keys from birth to death, blended linearly; they multiply the start colour
// (one of "startColors", drawn at random) and the start size. "simulationSpace" World leaves the
// particles where they were emitted when the node moves; Local carries them along. Under a canvas
// units are canvas units and the particles always live in the node's own space, emitted from the
// centre of its rectangle. Draws come from the system's own generator (seeded from "seed", or
// when it is 0 from the run's seed and the node's name), so a fixed-step run repeats exactly.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/InstancedDrawSource.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEnum.h"

#include <memory>
#include <random>
#include <vector>

namespace Engine {

class Material;
class Mesh;

/// A value drawn uniformly between min and max.
struct FloatRange {
    float min = 0;
    float max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float v) : min(v), max(v) {}
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
    bool operator==(const FloatRange&) const = default;
};

template <> struct FieldCodec<FloatRange> {
    static const char* TypeName() { return "range"; }
    static std::string Read(const Json& j, FloatRange& v, FieldReader&);
    static Json Write(const FloatRange& v);
};

enum class ParticleSpace { Local, World };
template <> struct UiEnumNames<ParticleSpace> { static constexpr const char* names[] = {"Local", "World"}; };
template <> struct FieldCodec<ParticleSpace> : UiEnumCodec<ParticleSpace> {};

class ParticleSystem : public Graphic, public InstancedDrawSource {
public:
    ParticleSystem() { raycastTarget = false; }
    ~ParticleSystem() override;
    static void DeclareType(TypeBuilder<ParticleSystem>& t);

    // --- emission ---
    /// Starts playing whenever the component becomes active (so showing its node plays it).
    bool playOnAwake = true;
    /// Seconds of one emission cycle.
    float duration = 1;
    /// Starts a new cycle (with its burst) when one ends.
    bool loop = false;
    /// Particles emitted at the start of each cycle.
    int burst = 0;
    /// Particles per second during a cycle.
    float rateOverTime = 0;
    /// Live particles never exceed this; emission beyond it is dropped.
    int maxParticles = 1000;
    /// Emission point: uniformly in a sphere (a disc under a canvas) of this radius.
    float shapeRadius = 0;
    /// Main direction of the start velocity (in the node's space).
    Vec3 direction{0, 1, 0};
    /// Half-angle in degrees of the cone of start directions around `direction`; 180 is every way.
    float spread = 25;

    // --- particles ---
    FloatRange startLifetime{1};
    FloatRange startSpeed{5};
    FloatRange startSize{1};
    /// Degrees, about the view axis.
    FloatRange startRotation{0};
    /// Degrees per second.
    FloatRange rotationSpeed{0};
    std::vector<Color> startColors{Color::White()};
    std::vector<Color> colorOverLife{Color::White()};
    std::vector<float> sizeOverLife{1};
    /// Acceleration in units per second squared (world axes in World space, the node's in Local).
    Vec3 gravity{0, 0, 0};
    /// Share of the speed lost per second (0: none).
    float drag = 0;
    ParticleSpace simulationSpace = ParticleSpace::World;
    /// Runs on real time, unaffected by the game's time scale (effects over a paused game).
    bool unscaledTime = false;
    int seed = 0;

    // --- drawing ---
    /// 3D: the material of the quads (its shader should blend); without one nothing is drawn.
    std::shared_ptr<Material> material;
    /// UI: the sprite of each quad (none draws plain squares).
    std::shared_ptr<Texture> texture;

    /// Starts a fresh cycle (emitting its burst on the next step); live particles stay.
    void Play();
    /// Stops emitting; live particles finish their lives.
    void Stop();
    /// Removes every live particle.
    void Clear();
    /// Emits n particles now.
    void Emit(int n);
    /// Emitting or with live particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    bool IsPlaying() const { return playing_; }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }

    /// Advances the system by dt seconds (the per-frame step calls it with the frame's time).
    void Simulate(float dt);

    struct Particle {
        Vec3 position; ///< in the simulation space
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        float rotation = 0;
        float rotationSpeed = 0;
        Color color;
    };
    const std::vector<Particle>& Particles() const { return particles_; }
    /// Colour and size factor at a share of life in [0, 1] (the over-life keys, blended).
    Color ColorAt(float life) const;
    float SizeAt(float life) const;
    /// Whether the system draws as UI (it sits under a canvas).
    bool InUi() const { return inUi_; }

    // Graphic: the particles as quads in the node's rectangle space.
    void Populate(UiMeshBuilder& mesh, const UiRect& rect, const UiDrawContext& ctx) override;
    // InstancedDrawSource: one camera-facing quad per particle.
    bool CollectInstances(const Camera& camera, InstancedDraw& out) override;
    Node* SourceNode() const override { return GetNode(); }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Spawn(int n);
    float Draw(FloatRange r);

    std::vector<Particle> particles_;
    std::vector<InstanceData> instances_;
    std::shared_ptr<Mesh> quad_;
    std::mt19937 rng_;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    bool playing_ = false;
    bool burstDue_ = false;
    bool inUi_ = false;
};

/// Registers the ParticleSystem component type (safe to call more than once).
void RegisterParticleComponents();

} // namespace Engine
