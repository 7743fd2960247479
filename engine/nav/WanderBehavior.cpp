// Wandering: pause, pick a reachable point, walk there, pause again.
#include "engine/nav/WanderBehavior.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RunSeed.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace Engine {

namespace {
// When no point could be found (no mesh yet, say), look again after this long.
constexpr float RETRY_DELAY = 0.5f;
constexpr int SAMPLE_ATTEMPTS = 8;
} // namespace

void WanderBehavior::SetPauses(float shortest, float longest) {
    minPause = shortest;
    maxPause = longest;
}

void WanderBehavior::OnStart() {
    home_ = GetNode()->Position();
    agent_ = GetNode()->GetComponent<NavMeshAgent>();
    if (!agent_)
        Log::Warning(
            Str("WanderBehavior on '", GetNode()->Name(), "' has no NavMeshAgent on its node to move"));
    if (minPause < 0 || maxPause < minPause) {
        Log::Warning(Str("WanderBehavior on '", GetNode()->Name(), "': pauses ", minPause, "..", maxPause,
                         " are not an interval of seconds; using ",
                         std::max(0.0f, std::min(minPause, maxPause)), "..",
                         std::max({0.0f, minPause, maxPause})));
        float lo = std::max(0.0f, std::min(minPause, maxPause));
        maxPause = std::max({0.0f, minPause, maxPause});
        minPause = lo;
    }
    // The run's seed salted with the layout's seed, or else with the node's name and home.
    uint64_t salt = static_cast<uint32_t>(seed);
    if (salt == 0) {
        uint32_t bits[3];
        std::memcpy(bits, &home_.x, sizeof(bits));
        salt = RunSeed::HashText(GetNode()->Name()) ^ (bits[0] * 73856093u) ^ (bits[1] * 19349663u) ^
               (bits[2] * 83492791u);
    }
    rng_.seed(RunSeed::Derive("Wander", salt));
    wait_ = NextPause();
}

float WanderBehavior::NextPause() {
    if (maxPause <= minPause) return minPause;
    return std::uniform_real_distribution<float>(minPause, maxPause)(rng_);
}

void WanderBehavior::OnUpdate() {
    NavMeshAgent* agent = agent_.Get();
    if (!agent || !agent->IsOnNavMesh()) return;
    if (walking_) {
        if (agent->HasPath()) return;
        walking_ = false;
        wait_ = NextPause();
    }
    wait_ -= Time::DeltaTime();
    if (wait_ > 0) return;
    // Detour draws from whole polygons that touch the circle; keep to the circle itself.
    for (int attempt = 0; attempt < SAMPLE_ATTEMPTS; ++attempt) {
        Vec3 target;
        if (!agent->Surface()->RandomPointAround(home_, radius, rng_, target)) break;
        Vec3 offset = target - home_;
        offset.y = 0;
        if (offset.Length() > radius) continue;
        if (agent->SetDestination(target)) {
            walking_ = true;
            return;
        }
    }
    wait_ = RETRY_DELAY;
}

} // namespace Engine
