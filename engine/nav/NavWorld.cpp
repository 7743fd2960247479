// Crowds per surface, agents joining and leaving them, and the per-frame move.
#include "engine/nav/NavWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/WanderBehavior.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr int INITIAL_CAPACITY = 64;
// Closer than this to its destination an agent has arrived, whatever its stopping distance.
constexpr float ARRIVAL_DISTANCE = 0.1f;
// An agent held still this long short of its destination (by others standing there, say) has
// come as close as it will.
constexpr float STUCK_SECONDS = 1.0f;
constexpr float STUCK_SPEED = 0.05f;

detail::NavAgentParams ParamsOf(const NavMeshAgent& a) {
    detail::NavAgentParams p;
    p.radius = a.Radius();
    p.height = a.Height();
    p.maxAcceleration = a.Acceleration();
    p.maxSpeed = a.Speed();
    p.collisionQueryRange = std::max(a.Radius() * 12.0f, 1.0f);
    p.pathOptimizationRange = std::max(a.Radius() * 30.0f, 5.0f);
    p.separationWeight = 2.0f;
    p.avoidance = a.Avoidance();
    return p;
}

Vec3 Ground(const NavMeshAgent& a) {
    return a.GetNode()->Position() - Vec3{0, a.BaseOffset(), 0};
}

} // namespace

NavWorld::NavWorld() = default;

NavWorld::~NavWorld() {
    for (NavMeshAgent* a : agents_) {
        a->world_ = nullptr;
        a->surface_ = nullptr;
        a->crowdIndex_ = -1;
    }
}

NavWorld* NavWorld::Current() {
    MainLoop* loop = MainLoop::Current();
    return loop ? loop->GetSystem<NavWorld>() : nullptr;
}

int NavWorld::AgentsOnMeshCount() const {
    return static_cast<int>(
        std::count_if(agents_.begin(), agents_.end(), [](auto* a) { return a->crowdIndex_ >= 0; }));
}

// ---------------------------------------------------------------------------------------------
// Membership

void NavWorld::Register(NavMeshAgent& a) {
    if (a.world_ == this) return;
    a.world_ = this;
    a.arrived_ = false;
    agents_.push_back(&a);
    TryAttach(a, Ground(a));
}

void NavWorld::Unregister(NavMeshAgent& a) {
    Detach(a);
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
    a.world_ = nullptr;
}

void NavWorld::AddSurface(NavMeshSurface& s) {
    if (std::find(surfaces_.begin(), surfaces_.end(), &s) != surfaces_.end()) return;
    surfaces_.push_back(&s);
    if (s.HasNavMesh()) SurfaceChanged(s);
}

void NavWorld::RemoveSurface(NavMeshSurface& s) {
    SurfaceChanging(s);
    surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), &s), surfaces_.end());
}

NavWorld::Crowd* NavWorld::CrowdOf(const NavMeshSurface* s) {
    for (auto& c : crowds_)
        if (c->surface == s) return c.get();
    return nullptr;
}

void NavWorld::SurfaceChanging(NavMeshSurface& s) {
    auto it = std::find_if(crowds_.begin(), crowds_.end(), [&](const auto& c) { return c->surface == &s; });
    if (it == crowds_.end()) return;
    for (NavMeshAgent* a : (*it)->members) {
        a->crowdIndex_ = -1;
        a->surface_ = nullptr;
    }
    crowds_.erase(it);
}

void NavWorld::SurfaceChanged(NavMeshSurface& s) {
    if (std::find(surfaces_.begin(), surfaces_.end(), &s) == surfaces_.end() || !s.HasNavMesh()) return;
    SurfaceChanging(s);
    auto crowd = std::make_unique<Crowd>();
    crowd->surface = &s;
    Crowd& c = *crowd;
    crowds_.push_back(std::move(crowd));
    Recreate(c, INITIAL_CAPACITY, std::max(s.AgentRadius(), 0.5f));
    std::vector<NavMeshAgent*> waiting;
    for (NavMeshAgent* a : agents_)
        if (a->crowdIndex_ < 0) waiting.push_back(a);
    for (NavMeshAgent* a : waiting)
        TryAttach(*a, Ground(*a));
}

void NavWorld::Recreate(Crowd& c, int capacity, float maxRadius) {
    std::vector<NavMeshAgent*> members = std::move(c.members);
    c.members.clear();
    for (NavMeshAgent* a : members)
        a->crowdIndex_ = -1;
    c.crowd.reset();
    if (detail::NavMeshData* mesh = c.surface->Mesh()) c.crowd = mesh->CreateCrowd(capacity, maxRadius);
    c.capacity = capacity;
    c.maxRadius = maxRadius;
    if (!c.crowd) {
        Log::Error(Str("Navigation: no crowd for ", capacity, " agents could be set up on '",
                       c.surface->GetNode()->Name(), "'"));
        c.crowd.reset();
        c.capacity = 0;
        for (NavMeshAgent* a : members)
            a->surface_ = nullptr;
        return;
    }
    for (NavMeshAgent* a : members) {
        a->surface_ = nullptr;
        TryAttach(*a, Ground(*a));
    }
}

bool NavWorld::TryAttach(NavMeshAgent& a, Vec3 position) {
    for (NavMeshSurface* s : surfaces_) {
        Crowd* c = CrowdOf(s);
        if (!c || !c->crowd) continue;
        const float reach = std::max(a.Radius() * 2, 0.5f);
        Vec3 nearest;
        if (!s->Mesh()->Nearest(position, {reach, std::max(a.Height(), 1.0f), reach}, nearest)) continue;
        if (static_cast<int>(c->members.size()) >= c->capacity || a.Radius() > c->maxRadius) {
            Recreate(*c, std::max(c->capacity * 2, INITIAL_CAPACITY), std::max(c->maxRadius, a.Radius()));
            if (!c->crowd) continue;
        }
        int index = c->crowd->AddAgent(nearest, ParamsOf(a));
        if (index < 0) continue;
        a.crowdIndex_ = index;
        a.surface_ = s;
        c->members.push_back(&a);
        ApplyRequest(a);
        Node* n = a.GetNode();
        n->SetPosition(nearest + Vec3{0, a.BaseOffset(), 0});
        a.version_ = n->TransformVersion();
        return true;
    }
    return false;
}

void NavWorld::Detach(NavMeshAgent& a) {
    if (a.crowdIndex_ < 0) return;
    if (Crowd* c = CrowdOf(a.surface_); c && c->crowd) {
        c->crowd->RemoveAgent(a.crowdIndex_);
        c->members.erase(std::remove(c->members.begin(), c->members.end(), &a), c->members.end());
    }
    a.crowdIndex_ = -1;
    a.surface_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Requests

detail::NavCrowd* NavWorld::CrowdOfAgent(const NavMeshAgent& a) const {
    if (a.crowdIndex_ < 0) return nullptr;
    for (const auto& c : crowds_)
        if (c->surface == a.surface_) return c->crowd.get();
    return nullptr;
}

void NavWorld::ApplyRequest(NavMeshAgent& a) {
    detail::NavCrowd* crowd = CrowdOfAgent(a);
    if (!crowd) return;
    const int i = a.crowdIndex_;
    using Request = NavMeshAgent::Request;
    const bool halt =
        a.stopped_ || a.request_ == Request::None || (a.request_ == Request::Destination && a.arrived_);
    if (halt) {
        crowd->ResetTarget(i);
        crowd->SetVelocity(i, {});
        return;
    }
    if (a.request_ == Request::Velocity) {
        crowd->RequestVelocity(i, a.velocity_);
        crowd->SetVelocity(i, a.velocity_); // at once: a joystick does not wait for acceleration
        return;
    }
    Vec3 snapped;
    if (!crowd->RequestTarget(i, a.destination_, {0.5f, a.Height(), 0.5f}, snapped)) {
        a.arrived_ = true;
        crowd->ResetTarget(i);
    }
}

void NavWorld::PushParameters(NavMeshAgent& a) {
    Crowd* c = CrowdOf(a.surface_);
    if (!c || !c->crowd || a.crowdIndex_ < 0) return;
    if (a.Radius() > c->maxRadius) {
        Recreate(*c, c->capacity, a.Radius());
        return;
    }
    c->crowd->UpdateParameters(a.crowdIndex_, ParamsOf(a));
}

float NavWorld::Remaining(const NavMeshAgent& a) const {
    const detail::NavCrowd* crowd = CrowdOfAgent(a);
    if (!crowd) return 0;
    const float along = crowd->RemainingPath(a.crowdIndex_);
    if (along >= 0) return along;
    return Vec3::Distance(crowd->State(a.crowdIndex_).position, a.destination_);
}

// ---------------------------------------------------------------------------------------------
// Per frame

void NavWorld::WriteNode(NavMeshAgent& a, float dt) {
    const detail::NavCrowd* crowd = CrowdOfAgent(a);
    if (!crowd) return;
    const detail::NavAgentState ag = crowd->State(a.crowdIndex_);
    if (!ag.active) return;
    Node* n = a.GetNode();
    n->SetPosition(ag.position + Vec3{0, a.BaseOffset(), 0});
    Vec3 flat{ag.velocity.x, 0, ag.velocity.z};
    if (a.UpdateRotation() && dt > 0 && flat.Length() > 0.1f) {
        float target = std::atan2(flat.x, flat.z) * RAD2DEG;
        float current = n->EulerAngles().y;
        float delta = std::fmod(target - current + 540.0f, 360.0f) - 180.0f;
        float step = a.AngularSpeed() * dt;
        n->SetRotation(Quat::Euler(0, current + std::clamp(delta, -step, step), 0));
    }
    a.version_ = n->TransformVersion();

    if (a.request_ != NavMeshAgent::Request::Destination || a.arrived_) return;
    const bool failed = ag.target == detail::NavTargetState::Failed;
    const bool valid = ag.target == detail::NavTargetState::Valid;
    const bool there = valid && Remaining(a) <= std::max(a.StoppingDistance(), ARRIVAL_DISTANCE);
    const float speedNow = ag.velocity.Length();
    a.stuckTime_ = valid && speedNow < STUCK_SPEED ? a.stuckTime_ + dt : 0.0f;
    if (failed || there || a.stuckTime_ >= STUCK_SECONDS) {
        a.arrived_ = true;
        ApplyRequest(a);
    }
}

void NavWorld::Update(float dt) {
    dt = std::max(dt, 0.0f);
    // A copy: joining a crowd may not change the list, but hooks that move nodes might.
    std::vector<NavMeshAgent*> agents = agents_;
    for (NavMeshAgent* a : agents) {
        if (a->crowdIndex_ < 0) {
            if (!crowds_.empty()) TryAttach(*a, Ground(*a));
        } else if (a->GetNode()->TransformVersion() != a->version_) {
            // Moved by hand: the agent goes where the node was put.
            Detach(*a);
            TryAttach(*a, Ground(*a));
        }
    }
    if (dt > 0)
        for (auto& c : crowds_)
            if (c->crowd) c->crowd->Update(dt);
    for (NavMeshAgent* a : agents)
        if (a->crowdIndex_ >= 0) WriteNode(*a, dt);
}

void NavWorld::AfterUpdate() {
    Update(Time::DeltaTime());
}

// ---------------------------------------------------------------------------------------------

void RegisterNavComponents() {
    auto& r = TypeRegistry::Instance();
    r.Register<NavMeshSurface>();
    r.Register<NavMeshAgent>();
    r.Register<WanderBehavior>();
}

NavWorld* InstallNavigation(MainLoop& loop) {
    RegisterNavComponents();
    if (NavWorld* existing = loop.GetSystem<NavWorld>()) return existing;
    return loop.AddSystem(std::make_unique<NavWorld>());
}

} // namespace Engine
