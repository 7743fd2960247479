// Easing curves for tweens.
#pragma once

namespace Engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The ease every tween uses unless it names another.
constexpr Ease DEFAULT_EASE = Ease::OutQuad;

/// Maps linear progress t in [0, 1] to eased progress (Back and Elastic overshoot [0, 1]).
float EaseValue(Ease ease, float t);

} // namespace Engine
