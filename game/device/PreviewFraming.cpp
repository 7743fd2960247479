// Framing the board for the previews.
#include "game/device/PreviewFraming.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/Gameplay.h"
#include "game/presentation/CameraFollow.h"

#include <algorithm>
#include <cmath>

namespace Vorn {

Engine::Vec3 PreviewFraming::FramingPosition(const Engine::Camera& camera, const Engine::Bounds& box) {
    const Engine::Node& node = *camera.GetNode();
    const Engine::Vec3 right = node.Right(), up = node.Up(), forward = node.Forward();
    const float tanY = std::tan(camera.FieldOfView() * 0.5f * 3.14159265f / 180.0f);
    const float tanX = tanY * camera.Aspect();
    // For each corner, the distance along the view axis at which it sits on the frustum's edge.
    float distance = 0;
    for (int i = 0; i < 8; ++i) {
        const Engine::Vec3 corner{box.extents.x * (i & 1 ? 1.0f : -1.0f),
                                  box.extents.y * (i & 2 ? 1.0f : -1.0f),
                                  box.extents.z * (i & 4 ? 1.0f : -1.0f)};
        const float depth = Engine::Vec3::Dot(corner, forward);
        const float needY = std::abs(Engine::Vec3::Dot(corner, up)) * MARGIN / tanY - depth;
        const float needX = std::abs(Engine::Vec3::Dot(corner, right)) * MARGIN / tanX - depth;
        distance = std::max({distance, needX, needY});
    }
    return box.center - forward * distance;
}

void PreviewFraming::OnLateUpdate() {
    Gameplay* gameplay = Gameplay::Instance();
    Engine::MeshRenderer* board = gameplay ? gameplay->Board() : nullptr;
    Engine::Camera* camera = gameplay ? gameplay->Camera() : nullptr;
    if (board == nullptr || camera == nullptr) return;
    // The rig would pull the camera back to the tornado.
    for (Engine::Node* n = camera->GetNode(); n != nullptr; n = n->Parent())
        if (auto* follow = n->GetComponent<CameraFollow>()) follow->SetEnabled(false);
    Engine::Bounds box = board->WorldBounds();
    const float top = box.Max().y + PROP_HEIGHT;
    box.center.y = (box.Min().y + top) * 0.5f;
    box.extents.y = (top - box.Min().y) * 0.5f;
    camera->GetNode()->SetPosition(FramingPosition(*camera, box));
    // Backed off this far the camera sees past the ground plane, where in play nothing is drawn
    // and only the depth is cleared: there the pixels of earlier frames (earlier levels, the
    // home screen) would show. Clearing to the sky colour the level's theme gave the camera
    // shows the level alone.
    camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
}

} // namespace Vorn
