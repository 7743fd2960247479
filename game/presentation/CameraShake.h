// Shakes a camera (or any node) about its resting place. A shake started while another runs
// replaces it from the resting place: a shake tween alone starts wherever the node is, so a second
// one would leave the camera off its place for good. The offset from rest can be read, which is
// what the run's snapshots report.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"

namespace Vorn {

class CameraShake : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<CameraShake>&) {}

    /// The node's shake, added the first time it is asked for.
    static CameraShake& Of(Engine::Node& node);

    /// Shakes the local position for `duration` seconds, `strength` units at most, fading out.
    void Shake(float duration, float strength, int vibrato = 10, float randomness = 90);
    bool Shaking() const { return tween_ && tween_->IsActive(); }
    /// How far the node stands from its resting place now (0 when still).
    float Offset() const;

private:
    Engine::TweenPtr tween_;
    Engine::Vec3 rest_;
};

} // namespace Vorn
