// Bombs: the pulse and the warning blink.
#include "game/gameplay/Bomb.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace Vorn {

void Bomb::DeclareType(Engine::TypeBuilder<Bomb>& t) {
    DeclareFragmentFields(t);
    t.Field("model", &Bomb::model).Field("alert", &Bomb::alert);
}

void Bomb::OnStart() {
    if (Engine::Node* m = model.Get()) {
        tween = Engine::Tweens::Scale(m, {1.1f, 0.9f, 1.1f}, PULSE_TIME);
        tween->SetLoops(-1, Engine::LoopType::Yoyo).SetEase(Engine::Ease::Linear).SetTarget(this);
        // Alerted before its first frame: the pulse starts at the alerted pace.
        if (alertTween) tween->SetTimeScale(2);
    } else {
        Engine::Log::Warning(Engine::Str("Bomb '", GetNode()->Name(), "' has no model to pulse"));
    }
    if (!alertTween) ResetGlow();
}

void Bomb::ResetGlow() {
    Engine::MeshRenderer* glow = alert.Get();
    if (!glow) return;
    if (auto material = glow->GetMaterial()) material->SetColor(material->GetColor().WithAlpha(0));
}

void Bomb::Alert() {
    if (alertTween) return;
    if (tween) tween->SetTimeScale(2);
    ResetGlow();
    std::shared_ptr<Engine::Material> material;
    if (Engine::MeshRenderer* glow = alert.Get()) material = glow->GetMaterial();
    if (material) {
        alertTween = Engine::Tweens::Float(
            [material] { return material->GetColor().a; },
            [material](const float& a) { material->SetColor(material->GetColor().WithAlpha(a)); },
            ALERT_ALPHA, PULSE_TIME);
    } else {
        // Without a glow the bomb still counts as alerted (and pulses faster).
        alertTween = Engine::Tweens::Value(0, ALERT_ALPHA, PULSE_TIME, [](float) {});
    }
    alertTween->SetLoops(-1, Engine::LoopType::Yoyo).SetEase(Engine::Ease::Linear).SetTarget(this);
}

void Bomb::Normal() {
    if (!alertTween) return;
    if (tween) tween->SetTimeScale(1);
    alertTween->Kill();
    ResetGlow();
    alertTween.reset();
}

bool Bomb::Alerted() const {
    return alertTween != nullptr;
}

void Bomb::OnDestroy() {
    if (tween) tween->Kill();
    if (alertTween) alertTween->Kill();
    tween.reset();
    alertTween.reset();
}

} // namespace Vorn
