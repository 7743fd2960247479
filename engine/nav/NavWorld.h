// The navigation system: keeps one Detour crowd per navigation surface and moves the agents on it
// once per frame, after the per-frame hooks (which set velocities and destinations), with the
// frame's scaled time. Agents' nodes then show where their agents are.
//
// Installing it on a loop:  Engine::InstallNavigation(loop);
#pragma once

#include "engine/core/MainLoop.h"
#include "engine/nav/detail/NavMeshBuilder.h"

#include <memory>
#include <vector>

namespace Engine {

class NavMeshAgent;
class NavMeshSurface;

class NavWorld : public FrameSystem {
public:
    static constexpr SystemSlot SLOT{SystemPhase::Simulation, 20};
    NavWorld();
    ~NavWorld() override;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    /// The navigation system of the running main loop, or null.
    static NavWorld* Current();

    void AfterUpdate() override;
    /// Moves every agent by dt seconds of game time (what each frame does); for tools and benches.
    void Update(float dt);

    /// Agents enabled on active nodes, and those of them standing on a mesh.
    int AgentCount() const { return static_cast<int>(agents_.size()); }
    int AgentsOnMeshCount() const;
    const std::vector<NavMeshAgent*>& Agents() const { return agents_; }

private:
    friend class NavMeshAgent;
    friend class NavMeshSurface;

    struct Crowd {
        NavMeshSurface* surface = nullptr;
        detail::CrowdPtr crowd;
        int capacity = 0;
        float maxRadius = 0;
        std::vector<NavMeshAgent*> members;
    };

    void Register(NavMeshAgent& a);
    void Unregister(NavMeshAgent& a);
    void AddSurface(NavMeshSurface& s);
    void RemoveSurface(NavMeshSurface& s);
    /// Before a surface's mesh is replaced or dropped: its agents leave their crowd.
    void SurfaceChanging(NavMeshSurface& s);
    /// After: a new crowd on the new mesh, and every agent without one tries to join.
    void SurfaceChanged(NavMeshSurface& s);

    bool TryAttach(NavMeshAgent& a, Vec3 position);
    void Detach(NavMeshAgent& a);
    Crowd* CrowdOf(const NavMeshSurface* s);
    void Recreate(Crowd& c, int capacity, float maxRadius);
    void ApplyRequest(NavMeshAgent& a);
    void PushParameters(NavMeshAgent& a);
    void WriteNode(NavMeshAgent& a, float dt);
    /// The crowd the agent is in, or null.
    detail::NavCrowd* CrowdOfAgent(const NavMeshAgent& a) const;
    float Remaining(const NavMeshAgent& a) const;

    std::vector<NavMeshSurface*> surfaces_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<std::unique_ptr<Crowd>> crowds_;
};

/// Adds the navigation system to the loop and registers the navigation component types.
NavWorld* InstallNavigation(MainLoop& loop);

/// Registers NavMeshSurface, NavMeshAgent and WanderBehavior for layouts.
void RegisterNavComponents();

} // namespace Engine
