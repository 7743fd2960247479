// Level decoration movers.
#include "game/gameplay/Movers.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "game/gameplay/Gameplay.h"

#include <cmath>

namespace Vorn {

void PatrolBehavior::OnCreate() {
    Engine::Node* node = GetNode();
    // The far end is fixed here, from the position at creation: a start of (1, 0, 0) with
    // Destination (0, 0, 4) patrols to (1, 0, 4). Later changes to the fields do not reach the
    // running tween.
    tween = Engine::Tweens::LocalMove(node, node->LocalPosition() + Destination, duration);
    tween->SetEase(Engine::Ease::InOutCubic).SetLoops(-1, Engine::LoopType::Yoyo).SetTarget(this);
}

void PatrolBehavior::OnDestroy() {
    // The tween loops without end, so it has to be stopped along with its component.
    if (tween) tween->Kill();
}

void RotateBehavior::OnCreate() {
    tween = Engine::Tweens::LocalRotate(GetNode(), {0, clockWise ? 359.0f : -360.0f, 0}, duration,
                                        Engine::RotateMode::FastBeyond360);
    // Relative, so the turn is added to the orientation the node was placed with.
    tween->SetRelative()
        .SetEase(Engine::Ease::Linear)
        .SetLoops(-1, Engine::LoopType::Restart)
        .SetTarget(this);
}

void RotateBehavior::OnDestroy() {
    if (tween) tween->Kill();
}

void Rotate::OnStart() {
    angles_ = GetNode()->LocalEulerAngles();
    // Taken from the node so that the first update sees no outside turn.
    written_ = GetNode()->LocalRotation();
}

void Rotate::OnUpdate() {
    Engine::Node* node = GetNode();
    // Someone else turned the node: go on from where it was put.
    if (!(node->LocalRotation() == written_)) angles_ = node->LocalEulerAngles();
    angles_ += speed * Engine::Time::SmoothDeltaTime();
    // Keeps the angles small so that precision does not fade over a long run; fmod keeps the sign,
    // so -370 becomes -10.
    for (int i = 0; i < 3; ++i)
        angles_[i] = std::fmod(angles_[i], 360.0f);
    node->SetLocalEulerAngles(angles_);
    // Read back from the node, not computed, so the exact comparison in the next update fails only
    // if something else turned it.
    written_ = node->LocalRotation();
}

void RotateX::OnUpdate() {
    angle += Engine::Time::SmoothDeltaTime() * speed;
    if (angle > 360) angle -= 360;
    // Writes all three angles, so any y or z turn on this node is reset to 0.
    GetNode()->SetLocalEulerAngles({angle, 0, 0});
}

void LookAtCam::OnStart() {
    Gameplay* gameplay = Gameplay::Instance();
    // The gameplay camera takes precedence over one set in the layout, which stays as the
    // fallback.
    if (Engine::Camera* c = gameplay ? gameplay->Camera() : nullptr) cam = c;
    if (!cam)
        Engine::Log::Warning(
            Engine::Str("LookAtCam on '", GetNode()->Name(), "': no gameplay camera to face"));
}

void LookAtCam::OnLateUpdate() {
    if (Engine::Camera* c = cam.Get()) GetNode()->LookAt(c->GetNode()->Position());
}

void OffsetTxt::OnStart() {
    rend = GetNode()->GetComponent<Engine::MeshRenderer>();
    if (Engine::MeshRenderer* r = rend.Get(); r && !r->Materials().empty()) mat = r->Materials().front();
    if (!mat)
        Engine::Log::Warning(
            Engine::Str("OffsetTxt on '", GetNode()->Name(), "': no renderer material to scroll"));
}

void OffsetTxt::OnUpdate() {
    // Computed from total game time, not accumulated, so objects with equal speed stay in step: at
    // 0.5, four seconds give an offset of 2.
    if (mat)
        mat->SetTextureOffset("_MainTex", {0, static_cast<float>(Engine::Time::GameTime()) * scrollSpeed});
}

} // namespace Vorn
