// Agent requests; the crowd work is done by the navigation system.
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"

#include <algorithm>
#include <cmath>

namespace Engine {

NavMeshAgent::~NavMeshAgent() {
    if (world_) world_->Unregister(*this);
}

void NavMeshAgent::OnEnable() {
    if (NavWorld* w = NavWorld::Current()) {
        w->Register(*this);
    } else {
        static bool warned = false;
        if (!warned)
            Log::Error("Navigation agents need the navigation system: call Engine::InstallNavigation on the "
                       "main loop");
        warned = true;
    }
}

void NavMeshAgent::OnDisable() {
    if (world_) world_->Unregister(*this);
}

bool NavMeshAgent::SetDestination(Vec3 p) {
    detail::NavCrowd* crowd = world_ ? world_->CrowdOfAgent(*this) : nullptr;
    if (!crowd) return false;
    const float reach = radius * 4 + 2;
    const Vec3 extents{reach, height * 2 + 2, reach};
    Vec3 nearest;
    const bool found = stopped_ ? surface_->Mesh()->Nearest(p, extents, nearest)
                                : crowd->RequestTarget(crowdIndex_, p, extents, nearest);
    if (!found) return false;
    destination_ = nearest;
    request_ = Request::Destination;
    arrived_ = false;
    stuckTime_ = 0;
    return true;
}

void NavMeshAgent::ResetPath() {
    request_ = Request::None;
    velocity_ = {};
    arrived_ = false;
    if (world_ && crowdIndex_ >= 0) world_->ApplyRequest(*this);
}

void NavMeshAgent::SetVelocity(Vec3 v) {
    request_ = Request::Velocity;
    velocity_ = v;
    if (world_ && crowdIndex_ >= 0) world_->ApplyRequest(*this);
}

Vec3 NavMeshAgent::Velocity() const {
    if (const detail::NavCrowd* crowd = world_ ? world_->CrowdOfAgent(*this) : nullptr)
        return crowd->State(crowdIndex_).velocity;
    return {};
}

bool NavMeshAgent::HasPath() const {
    return request_ == Request::Destination && !arrived_ && crowdIndex_ >= 0;
}

float NavMeshAgent::RemainingDistance() const {
    if (!HasPath()) return 0;
    return world_->Remaining(*this);
}

bool NavMeshAgent::Warp(Vec3 p) {
    if (!world_) return false;
    if (crowdIndex_ >= 0) world_->Detach(*this);
    if (!world_->TryAttach(*this, p)) return false;
    return true;
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    if (stopped_ == stopped) return;
    stopped_ = stopped;
    if (world_ && crowdIndex_ >= 0) world_->ApplyRequest(*this);
}

void NavMeshAgent::ParametersChanged() {
    if (world_ && crowdIndex_ >= 0) world_->PushParameters(*this);
}

void NavMeshAgent::SetRadius(float r) {
    radius = std::max(0.0f, r);
    ParametersChanged();
}

void NavMeshAgent::SetHeight(float h) {
    height = std::max(0.01f, h);
    ParametersChanged();
}

void NavMeshAgent::SetSpeed(float s) {
    speed = std::max(0.0f, s);
    ParametersChanged();
}

void NavMeshAgent::SetAcceleration(float a) {
    acceleration = std::max(0.0f, a);
    ParametersChanged();
}

void NavMeshAgent::SetAvoidance(bool on) {
    avoidance = on;
    ParametersChanged();
}

} // namespace Engine
