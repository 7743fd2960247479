// Particle systems: emission, simulation, and the two ways of drawing (3D instances, UI quads).
#include "engine/particles/ParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RunSeed.h"
#include "engine/core/Time.h"
#include "engine/render/BuiltinMeshes.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr float DEG = 3.14159265358979f / 180.0f;
/// A cycle shorter than this would emit its burst over and over within one step.
constexpr float MIN_DURATION = 0.01f;

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

/// Evenly spaced keys from 0 to 1, blended linearly.
template <typename T, typename L> T KeyAt(const std::vector<T>& keys, float life, T none, L lerp) {
    if (keys.empty()) return none;
    if (keys.size() == 1) return keys[0];
    const float x = std::clamp(life, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
    // With three keys a life of 0.75 gives x 1.5, halfway between keys 1 and 2. At life 1, x is 2
    // and the cap keeps i at 1, so the last key is reached with a weight of 1 instead of reading
    // past the end.
    const auto i = std::min(static_cast<size_t>(x), keys.size() - 2);
    return lerp(keys[i], keys[i + 1], x - static_cast<float>(i));
}

} // namespace

// Returns "" on success, else the reason, with v left untouched. Equal ends such as [2, 2] are
// allowed. Write gives the pair form, which this reads back.
std::string FieldCodec<FloatRange>::Read(const Json& j, FloatRange& v, FieldReader&) {
    if (j.is_number()) {
        v = FloatRange(j.get<float>());
        return "";
    }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        const float lo = j[0].get<float>(), hi = j[1].get<float>();
        if (!(lo <= hi)) return "the range's first value must not exceed its second";
        v = FloatRange(lo, hi);
        return "";
    }
    return "expected a number or [min, max]";
}

Json FieldCodec<FloatRange>::Write(const FloatRange& v) {
    return Json::array({v.min, v.max});
}

void ParticleSystem::DeclareType(TypeBuilder<ParticleSystem>& t) {
    DeclareGraphicFields(t);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("burst", &ParticleSystem::burst)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("direction", &ParticleSystem::direction)
        .Field("spread", &ParticleSystem::spread)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startRotation", &ParticleSystem::startRotation)
        .Field("rotationSpeed", &ParticleSystem::rotationSpeed)
        .Field("startColors", &ParticleSystem::startColors)
        .Field("colorOverLife", &ParticleSystem::colorOverLife)
        .Field("sizeOverLife", &ParticleSystem::sizeOverLife)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("drag", &ParticleSystem::drag)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("unscaledTime", &ParticleSystem::unscaledTime)
        .Field("seed", &ParticleSystem::seed)
        .Field("material", &ParticleSystem::material)
        .Field("texture", &ParticleSystem::texture);
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::OnCreate() {
    Node* node = GetNode();
    // From the run's seed, told apart by the node's name unless the layout fixes a seed.
    rng_.seed(seed != 0 ? static_cast<uint32_t>(seed)
                        : RunSeed::Derive("ParticleSystem", RunSeed::HashText(node->Name())));
    // Decided once: it picks the drawing path, keeps UI particles out of world space and flattens
    // their start direction. Moving the node under a canvas later does not change it.
    inUi_ = node->GetComponentInParent<Canvas>() != nullptr;
    quad_ = BuiltinMesh("Meshes/Quad");
    if (maxParticles < 0) {
        Log::Warning(Str("ParticleSystem '", node->Name(), "': maxParticles ", maxParticles,
                         " is below 0; none are emitted"));
        maxParticles = 0;
    }
    if (!inUi_ && !material)
        Log::Warning(Str("ParticleSystem '", node->Name(), "' has no material; its particles are not drawn"));
}

void ParticleSystem::OnEnable() {
    if (!inUi_) RegisterSource();
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    UnregisterSource();
    // A hidden effect is over; showing it again starts it afresh.
    Clear();
    playing_ = false;
}

void ParticleSystem::OnUpdate() {
    Simulate(unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

// Starts the cycle over, even in mid-play; particles already alive stay. The burst is only marked
// as due and the next Simulate emits it, so a Stop in between holds it back.
void ParticleSystem::Play() {
    playing_ = true;
    burstDue_ = true;
    cycleTime_ = 0;
    emitCarry_ = 0;
}

void ParticleSystem::Stop() {
    playing_ = false;
}
void ParticleSystem::Clear() {
    particles_.clear();
}
void ParticleSystem::Emit(int n) {
    Spawn(n);
}

float ParticleSystem::Draw(FloatRange r) {
    // A fixed value takes nothing from rng_, so turning one into a range shifts later draws for
    // the same seed. The test also keeps reversed ends away from the distribution, which requires
    // min <= max.
    if (r.max <= r.min) return r.min;
    return std::uniform_real_distribution<float>(r.min, r.max)(rng_);
}

// Living particles are moved before new ones are added, so a particle first moves in the step
// after its birth. The ageing also runs while stopped, which lets particles from Emit or before a
// Stop finish their lives.
void ParticleSystem::Simulate(float dt) {
    if (!(dt >= 0)) dt = 0;
    // Age and move what lives; the dead leave by swapping with the last.
    const float damping = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1.0f;
    const Vec3 dv = gravity * dt;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The particle moved in has not been stepped yet, so i stays. Survivors have an age
            // below their lifetime, which keeps the life used for drawing under 1.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // With drag 2 and a step of 0.1 damping is 0.8. Once drag * dt reaches 1 it is 0, so a
        // long step stops a particle instead of reversing it.
        p.velocity = (p.velocity + dv) * damping;
        p.position = p.position + p.velocity * dt;
        p.rotation += p.rotationSpeed * dt;
        ++i;
    }

    if (!playing_) return;
    if (burstDue_) {
        burstDue_ = false;
        Spawn(burst);
    }
    const float length = std::max(duration, MIN_DURATION);
    const float start = cycleTime_;
    cycleTime_ += dt;
    if (rateOverTime > 0) {
        // Only time inside this cycle counts, and the fraction carries over. At rate 10 and steps
        // of 0.016 each adds 0.16: the seventh reaches 1.12, emits one and keeps 0.12. Particles
        // that maxParticles turns away are not made up later.
        emitCarry_ += rateOverTime * (std::min(cycleTime_, length) - start);
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Spawn(n);
    }
    if (cycleTime_ < length) return;
    if (!loop) {
        playing_ = false;
        return;
    }
    // The next cycle starts with its burst; its steady emission is counted from the next step.
    cycleTime_ = std::fmod(cycleTime_ - length, length);
    // With a duration of 1, going from 0.9 by 0.25 gives 1.15 and restarts at 0.15. A step
    // spanning several cycles still gives one burst here.
    Spawn(burst);
}

void ParticleSystem::Spawn(int n) {
    // Room is what the living particles leave: with a maximum of 100 and 95 alive, a burst of 20
    // makes 5.
    n = std::min(n, maxParticles - static_cast<int>(particles_.size()));
    if (n <= 0) return;
    Node* node = GetNode();
    const bool world = simulationSpace == ParticleSpace::World && !inUi_;
    const Mat4& toWorld = node->LocalToWorld();
    const Quat rotation = world ? node->Rotation() : Quat::Identity();

    // A basis around the main direction for the cone of start directions.
    Vec3 axis = direction.Length() > 1e-6f ? direction.Normalized() : Vec3::Up();
    if (inUi_)
        axis = Vec3(axis.x, axis.y, 0).Length() > 1e-6f ? Vec3(axis.x, axis.y, 0).Normalized() : Vec3::Up();
    // The cross product of nearly parallel vectors is close to zero and normalises badly, so an
    // axis within about 26 degrees of vertical uses right instead of up.
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3::Up() : Vec3::Right();
    const Vec3 side = Vec3::Cross(helper, axis).Normalized();
    const Vec3 other = Vec3::Cross(axis, side);
    const float cone = std::clamp(spread, 0.0f, 180.0f) * DEG;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);

    particles_.reserve(particles_.size() + static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        Particle p;
        Vec3 dir;
        Vec3 offset;
        if (inUi_) {
            // In the plane: an angle either side of the main direction.
            const float a = (unit(rng_) * 2 - 1) * cone;
            dir = axis * std::cos(a) + side * std::sin(a);
            dir.z = 0;
            // The square root spreads points evenly over the disc. Without it half of them would
            // land within half the radius, which is only a quarter of the area.
            const float r = shapeRadius * std::sqrt(unit(rng_));
            const float t = unit(rng_) * 360 * DEG;
            offset = {r * std::cos(t), r * std::sin(t), 0};
        } else {
            // Drawing the cosine evenly, not the angle, covers the cone's cap evenly instead of
            // crowding the axis. A spread of 60 draws from 0.5 to 1; 180 reaches -1 and covers the
            // whole sphere.
            const float cosT = 1 - unit(rng_) * (1 - std::cos(cone));
            const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
            const float phi = unit(rng_) * 360 * DEG;
            dir = axis * cosT + side * (sinT * std::cos(phi)) + other * (sinT * std::sin(phi));
            // Points are drawn in a cube until one falls inside the unit ball, which fills about
            // 52% of it, so about two tries on average. This keeps the density even.
            if (shapeRadius > 0) {
                Vec3 q;
                do
                    q = {unit(rng_) * 2 - 1, unit(rng_) * 2 - 1, unit(rng_) * 2 - 1};
                while (Vec3::Dot(q, q) > 1);
                offset = q * shapeRadius;
            }
        }
        const float speed = Draw(startSpeed);
        // World particles are placed once and stay behind when the node moves. The node's scale
        // stretches the offset but not the speed, as velocity takes the rotation alone.
        p.position = world ? toWorld.MultiplyPoint3x4(offset) : offset;
        p.velocity = (world ? rotation * dir : dir) * speed;
        // Kept above 0 because both drawing paths divide age by lifetime.
        p.lifetime = std::max(Draw(startLifetime), 1e-3f);
        p.size = Draw(startSize);
        p.rotation = Draw(startRotation);
        p.rotationSpeed = Draw(rotationSpeed);
        p.color = startColors.empty()
                      ? Color::White()
                      : startColors[std::uniform_int_distribution<size_t>(0, startColors.size() - 1)(rng_)];
        particles_.push_back(p);
    }
}

Color ParticleSystem::ColorAt(float life) const {
    return KeyAt(colorOverLife, life, Color::White(),
                 [](Color a, Color b, float t) { return Color::Lerp(a, b, t); });
}

float ParticleSystem::SizeAt(float life) const {
    return KeyAt(sizeOverLife, life, 1.0f, [](float a, float b, float t) { return Lerp(a, b, t); });
}

bool ParticleSystem::CollectInstances(const Camera& camera, InstancedDraw& out) {
    if (particles_.empty() || !material || !material->GetShader() || !quad_ || !quad_->Geometry())
        return false;
    const Node* camNode = camera.GetNode();
    const Quat facing = camNode ? camNode->Rotation() : Quat::Identity();
    const bool local = simulationSpace == ParticleSpace::Local;
    const Mat4& toWorld = GetNode()->LocalToWorld();
    const Color tint = DrawColor();
    instances_.resize(particles_.size());
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        const float life = p.age / p.lifetime;
        const float s = p.size * SizeAt(life);
        // Local particles follow the node's present transform. Their quads do not take its scale:
        // s comes from the particle alone.
        const Vec3 at = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        const Quat spin = p.rotation != 0 ? facing * Quat::AngleAxis(p.rotation, Vec3::Forward()) : facing;
        instances_[i] = {
            Mat4::TRS(at, spin, {s, s, s}), Mul(Mul(p.color, ColorAt(life)), tint), {0, 0, 0, 0}};
    }
    // These are borrowed pointers. The instance buffer belongs to this component and the next call
    // rewrites it, even for another camera, so out must be used before then.
    out.shader = material->GetShader().get();
    out.material = material.get();
    out.geometry = quad_->Geometry().get();
    out.instances = instances_.data();
    out.count = static_cast<uint32_t>(instances_.size());
    return true;
}

void ParticleSystem::Populate(UiMeshBuilder& mesh, const UiRect& rect, const UiDrawContext&) {
    if (particles_.empty()) return;
    UiMeshBuilder::Run& run = mesh.RunFor(texture);
    const Vec2 centre = rect.Center();
    const Color tint = DrawColor();
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vec2 corner[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    run.vertices.reserve(run.vertices.size() + particles_.size() * 4);
    run.indices.reserve(run.indices.size() + particles_.size() * 6);
    for (const Particle& p : particles_) {
        const float life = p.age / p.lifetime;
        const float s = p.size * SizeAt(life);
        const Color c = Mul(Mul(p.color, ColorAt(life)), tint);
        // Size and rotation are folded into one pair. At size 10 and 90 degrees cs is 0 and sn is
        // 10, so the corner (0.5, -0.5) lands at (5, 5) from the particle's centre.
        const float cs = std::cos(p.rotation * DEG) * s, sn = std::sin(p.rotation * DEG) * s;
        const Vec2 at{centre.x + p.position.x, centre.y + p.position.y};
        // Taken before the corners are added, since the run may already hold other vertices. With
        // 8 there, the two triangles are 8, 9, 10 and 8, 10, 11.
        const auto base = static_cast<uint32_t>(run.vertices.size());
        for (int k = 0; k < 4; ++k) {
            const Vec2 q = corner[k];
            run.vertices.push_back({{at.x + q.x * cs - q.y * sn, at.y + q.x * sn + q.y * cs}, uv[k], c});
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            run.indices.push_back(base + i);
    }
}

void RegisterParticleComponents() {
    TypeRegistry::Instance().Register<ParticleSystem>();
}

} // namespace Engine
