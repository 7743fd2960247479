// The frame-rate label.
#include "game/device/FPS.h"

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/device/UISlider.h"

namespace Vorn {

void FPS::DeclareType(Engine::TypeBuilder<FPS>& t) {
    t.Field("fpsText", &FPS::fpsText);
}

// Counting starts from the moment the label appears, not from the start of the run.
void FPS::OnCreate() {
    time = static_cast<float>(Engine::Time::RealtimeSinceStartup());
}

void FPS::OnUpdate() {
    Tick(Engine::Time::RealtimeSinceStartup());
}

void FPS::Tick(double now) {
    const float dt = static_cast<float>(now) - time;
    time = static_cast<float>(now);
    if (dt > MAX_FRAME_TIME) return;
    seconds += dt;
    frames += 1;
    if (seconds < SHOW_INTERVAL) return;
    if (Engine::Text* label = fpsText.Get())
        label->SetText(FormatDecimal(static_cast<float>(frames) / seconds, 1));
    seconds = 0;
    frames = 0;
}

} // namespace Vorn
