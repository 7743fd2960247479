// A bomb: pulses endlessly, blinks its warning glow while the tornado is near, and ends the level
// when the tornado sucks it up.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/voxel/Fragment.h"

namespace Vorn {

class Bomb : public Fragment {
public:
    /// Peak alpha of the warning glow while it blinks.
    static constexpr float ALERT_ALPHA = 0.7f;
    /// Half a pulse or half a blink, in seconds.
    static constexpr float PULSE_TIME = 0.5f;

    static void DeclareType(Engine::TypeBuilder<Bomb>& t);
    /// Starts blinking (once; a second call changes nothing).
    void Alert();
    /// Stops blinking, if it was.
    void Normal();
    bool Alerted() const;

    /// The bomb's visual, which pulses.
    Engine::Handle<Engine::Node> model;
    /// The warning glow; its own material's alpha blinks.
    Engine::Handle<Engine::MeshRenderer> alert;
    /// The endless pulse of `model`.
    Engine::TweenPtr tween;
    /// The blink while alerted, or none.
    Engine::TweenPtr alertTween;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    /// The glow keeps its colour with alpha 0.
    void ResetGlow();
};

} // namespace Vorn
