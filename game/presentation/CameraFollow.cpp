#include "game/presentation/CameraFollow.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"

#include <cmath>

namespace Vorn {

void CameraFollow::OnStart() {
    if (Engine::Node* t = target.Get()) GetNode()->SetPosition(t->Position() + offset);
}

void CameraFollow::OnLateUpdate() {
    Engine::Node* t = target.Get();
    if (t == nullptr) return;
    const Engine::Vec3 goal = t->Position() + offset;
    const float dt = Engine::Time::DeltaTime();
    // Exponential approach: frame-rate independent, never overshoots.
    const float k = smoothTime <= 0 ? 1.0f : 1.0f - std::exp(-dt * 3.0f / smoothTime);
    const Engine::Vec3 p = GetNode()->Position();
    GetNode()->SetPosition(p + (goal - p) * k);
}

} // namespace Vorn
