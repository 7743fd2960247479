// Keeps a rig (the gameplay camera, the shadow camera, the sun) over a target at a fixed offset,
// easing towards it so that the view glides rather than jerks when the target turns.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace Vorn {

class CameraFollow : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<CameraFollow>& t) {
        t.Field("target", &CameraFollow::target).Field("offset", &CameraFollow::offset).Field("smoothTime", &CameraFollow::smoothTime);
    }

    Engine::Handle<Engine::Node> target;
    /// World offset of the rig from the target.
    Engine::Vec3 offset;
    /// Seconds to close most of the gap; 0 snaps.
    float smoothTime = 0.15f;

protected:
    void OnStart() override;
    void OnLateUpdate() override;
};

} // namespace Vorn
