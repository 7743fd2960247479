#include "game/gameplay/BombBlast.h"

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "game/presentation/GroundFraming.h"

#include <algorithm>
#include <cmath>

namespace Vorn {

namespace {

float Hold(float v, float lo, float hi, float margin) {
    if (hi - lo < 2 * margin) return v;
    return std::clamp(v, lo + margin, hi - margin);
}

} // namespace

Engine::Vec3 ThrowLanding(Engine::Vec3 from, float angle, const VehicleThrow& spec, const GroundRect* board) {
    Engine::Vec3 at{from.x + spec.distance * std::cos(angle), from.y,
                    from.z + spec.distance * std::sin(angle)};
    if (board != nullptr) {
        at.x = Hold(at.x, board->minX, board->maxX, spec.margin);
        at.z = Hold(at.z, board->minZ, board->maxZ, spec.margin);
    }
    return at;
}

void ThrowNode(Engine::Node& node, Engine::Node* parent, Engine::Vec3 landing, const VehicleThrow& spec) {
    node.SetParent(parent, true);
    Engine::Tweens::Jump(&node, landing, spec.height, 1, spec.seconds);
    // A full flip end over end and a half turn about the vertical on the way, landing on its side.
    const Engine::Vec3 e = node.LocalEulerAngles();
    Engine::Tweens::LocalRotate(&node, {e.x + 360, e.y + 160, e.z + 90}, spec.seconds,
                                Engine::RotateMode::FastBeyond360)
        ->SetEase(Engine::Ease::OutQuad);
}

void Detonate(Engine::Node& effect, Engine::Node* parent) {
    effect.SetParent(parent, true);
    effect.SetActive(true);
}

} // namespace Vorn
