#include "game/presentation/CameraShake.h"

#include "engine/core/Node.h"

namespace Vorn {

CameraShake& CameraShake::Of(Engine::Node& node) {
    if (CameraShake* shake = node.GetComponent<CameraShake>()) return *shake;
    return *node.AddComponent<CameraShake>();
}

void CameraShake::Shake(float duration, float strength, int vibrato, float randomness) {
    Engine::Node* node = GetNode();
    if (Shaking()) {
        tween_->Kill();
        node->SetLocalPosition(rest_);
    }
    rest_ = node->LocalPosition();
    tween_ = Engine::Tweens::ShakePosition(node, duration, strength, vibrato, randomness, true);
}

float CameraShake::Offset() const {
    if (!Shaking()) return 0;
    return (GetNode()->LocalPosition() - rest_).Length();
}

} // namespace Vorn
