// What the navigation components need from a navigation library: a built mesh that answers
// queries, and a crowd that moves agents over it. The desktop build implements it with the native
// Recast/Detour (DetourBackend.cpp), the browser build with the WebAssembly port of the same
// library (web/NavBackendWeb.cpp). Agents are named by the index their crowd gave them.
#pragma once

#include "engine/core/Math.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Engine::detail {

struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float maxAcceleration = 8.0f;
    float maxSpeed = 3.5f;
    float collisionQueryRange = 6.0f;
    float pathOptimizationRange = 15.0f;
    float separationWeight = 2.0f;
    bool avoidance = true; ///< steers around other agents and keeps apart from them
};

enum class NavTargetState { Other, Valid, Failed };

struct NavAgentState {
    bool active = false;
    Vec3 position;
    Vec3 velocity;
    NavTargetState target = NavTargetState::Other;
};

class NavCrowd {
public:
    virtual ~NavCrowd() = default;
    /// The new agent's index, or -1 when the crowd is full.
    virtual int AddAgent(Vec3 position, const NavAgentParams& params) = 0;
    virtual void RemoveAgent(int index) = 0;
    virtual void UpdateParameters(int index, const NavAgentParams& params) = 0;
    /// Walks to the mesh point nearest to p within extents (written to snapped); false if none.
    virtual bool RequestTarget(int index, Vec3 p, Vec3 extents, Vec3& snapped) = 0;
    virtual void RequestVelocity(int index, Vec3 velocity) = 0;
    virtual void ResetTarget(int index) = 0;
    /// Sets the current, desired and new velocity at once, without acceleration.
    virtual void SetVelocity(int index, Vec3 velocity) = 0;
    virtual void Update(float dt) = 0;
    virtual NavAgentState State(int index) const = 0;
    /// Length of the path still ahead of the agent, or a negative value while it has none.
    virtual float RemainingPath(int index) const = 0;
};

class NavMeshData {
public:
    virtual ~NavMeshData() = default;
    /// Nearest mesh point to p within the box of half-size extents.
    virtual bool Nearest(Vec3 p, Vec3 extents, Vec3& out) const = 0;
    /// A random point reachable from the mesh point nearest to center (within extents), inside
    /// the polygons within radius of it; rng decides.
    virtual bool RandomPointAround(Vec3 center, float radius, Vec3 extents, std::mt19937& rng,
                                   Vec3& out) const = 0;
    /// Corners of the shortest path between the mesh points nearest to from and to; empty if none.
    virtual std::vector<Vec3> FindPath(Vec3 from, Vec3 to, Vec3 extents) const = 0;
    /// A crowd on this mesh, or null (with the reason logged by the caller) when it cannot be made.
    virtual std::unique_ptr<NavCrowd> CreateCrowd(int capacity, float maxRadius) const = 0;
};

using NavMeshPtr = std::unique_ptr<NavMeshData>;
using CrowdPtr = std::unique_ptr<NavCrowd>;

} // namespace Engine::detail
