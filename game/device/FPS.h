// The frame-rate label: frames per second over about one second of real time. A frame longer
// than 0.2 s (a hitch: a level load, a stall) is neither counted nor shown.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {
class Text;
}

namespace Vorn {

class FPS : public Engine::Component {
public:
    /// Longest frame that still counts, in seconds.
    static constexpr float MAX_FRAME_TIME = 0.2f;
    /// How much counted time one shown value covers, in seconds.
    static constexpr float SHOW_INTERVAL = 1.0f;

    static void DeclareType(Engine::TypeBuilder<FPS>& t);

    /// One frame at real time `now` (seconds since start); OnUpdate passes the clock's.
    void Tick(double now);

    // Layout fields, in declaration order.
    Engine::Handle<Engine::Text> fpsText;
    float time = 0;
    float seconds = 0;
    int frames = 0;

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

} // namespace Vorn
