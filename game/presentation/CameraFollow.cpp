#include "game/presentation/CameraFollow.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/Gameplay.h"

#include <cmath>

namespace Vorn {

Engine::Vec3 CameraFollow::Goal(Engine::Vec3 targetPosition) {
    const Engine::Vec3 goal = targetPosition + offset;
    Gameplay* gameplay = Gameplay::Instance();
    Engine::Camera* camera = gameplay ? gameplay->Camera() : nullptr;
    Engine::MeshRenderer* board = gameplay ? gameplay->Board() : nullptr;
    if (camera == nullptr || board == nullptr || camera->Orthographic()) return goal;
    if (board->GetNode()->ActiveInHierarchy()) {
        const Engine::Bounds box = board->WorldBounds();
        boardRect_ = {box.Min().x, box.Max().x, box.Min().z, box.Max().z, box.Max().y};
        framedBoard_ = board;
    } else if (framedBoard_.Get() != board) {
        return goal;
    }
    // The end of a level hides the board and shows its pieces in its place: the frame stays
    // held over where the board was, rather than gliding off it for the show.
    const GroundRect rect = boardRect_;
    const Engine::Node* cameraNode = camera->GetNode();
    if (cameraNode_ != cameraNode) {
        cameraNode_ = cameraNode;
        cameraOffset_ = cameraNode->Position() - GetNode()->Position();
    }
    const float tanY = std::tan(camera->FieldOfView() * 0.5f * 3.14159265f / 180.0f);
    const FrameShape shape{cameraNode->Right(), cameraNode->Up(), cameraNode->Forward(),
                           tanY * camera->Aspect(), tanY};
    return framing.Clamp(goal + cameraOffset_, shape, rect, targetPosition) - cameraOffset_;
}

void CameraFollow::OnStart() {
    if (Engine::Node* t = target.Get()) GetNode()->SetPosition(Goal(t->Position()));
}

void CameraFollow::OnLateUpdate() {
    Engine::Node* t = target.Get();
    if (t == nullptr) return;
    const Engine::Vec3 goal = Goal(t->Position());
    const float dt = Engine::Time::DeltaTime();
    // Exponential approach: frame-rate independent, never overshoots.
    const float k = smoothTime <= 0 ? 1.0f : 1.0f - std::exp(-dt * 3.0f / smoothTime);
    const Engine::Vec3 p = GetNode()->Position();
    GetNode()->SetPosition(p + (goal - p) * k);
}

} // namespace Vorn
