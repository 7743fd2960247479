// Keeps a rig (the gameplay camera, the shadow camera, the sun) over a target at a fixed offset,
// easing towards it so that the view glides rather than jerks when the target turns. While the
// gameplay controller has a board, the rig is held where the gameplay camera's frame shows the
// board rather than the ground around it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/presentation/GroundFraming.h"

namespace Engine {
class MeshRenderer;
}

namespace Vorn {

class CameraFollow : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<CameraFollow>& t) {
        t.Field("target", &CameraFollow::target)
            .Field("offset", &CameraFollow::offset)
            .Field("smoothTime", &CameraFollow::smoothTime);
    }

    Engine::Handle<Engine::Node> target;
    /// World offset of the rig from the target.
    Engine::Vec3 offset;
    /// Seconds to close most of the gap; 0 snaps.
    float smoothTime = 0.15f;
    /// How the camera is kept over the board.
    GroundFraming framing;

    /// Where the rig should stand for the target at `target`, held over the board.
    Engine::Vec3 Goal(Engine::Vec3 target);

protected:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    /// The gameplay camera's place in the rig, read once so that a shake does not move the clamp.
    Engine::Vec3 cameraOffset_;
    const Engine::Node* cameraNode_ = nullptr;
    /// The board last framed while shown, and its rectangle, kept for while it is hidden.
    GroundRect boardRect_;
    Engine::Handle<Engine::MeshRenderer> framedBoard_;
};

} // namespace Vorn
