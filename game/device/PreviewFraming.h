// Frames the gameplay camera over the whole board of the level, for the level previews: the
// camera keeps its angle, stops following the tornado and backs off until every corner of the
// board (and what stands on it) is in view.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {
class Camera;
struct Bounds;
} // namespace Engine

namespace Vorn {

class PreviewFraming : public Engine::Component {
public:
    /// Share of the view left free round the board.
    static constexpr float MARGIN = 1.06f;
    /// Height above the board that is kept in view (the level's buildings and props).
    static constexpr float PROP_HEIGHT = 2.5f;

    /// The camera position, with the camera's own rotation, that shows the whole box.
    static Engine::Vec3 FramingPosition(const Engine::Camera& camera, const Engine::Bounds& box);

protected:
    void OnLateUpdate() override;
};

} // namespace Vorn
