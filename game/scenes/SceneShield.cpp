// Shield fades.
#include "game/scenes/SceneShield.h"

#include "engine/core/Node.h"
#include "engine/ui/UiTweens.h"

namespace Vorn {

void SceneShield::OnCreate() {
    // Transparent black until shown.
    if (image) image->color = {0, 0, 0, 0};
}

namespace {
/// Fades an image's alpha; the tween dies with the image (and is stored by the caller).
Engine::TweenPtr FadeAlpha(Engine::Image* image, float to) {
    if (!image) return Engine::Tweens::DelayedCall(SceneShield::FADE_SECONDS, [] {});
    return Engine::UiTweens::Fade(image, to, SceneShield::FADE_SECONDS);
}
} // namespace

Engine::TweenPtr SceneShield::FadeTo(float to) {
    return FadeAlpha(image.Get(), to);
}

void SceneShield::Show(float opacity, std::function<void()> onComplete) {
    if (tween) tween->Kill(false);
    GetNode()->SetActive(true);
    tween = FadeTo(opacity);
    tween->OnComplete([onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
    });
}

void SceneShield::Hide() {
    if (tween) tween->Kill(false);
    tween = FadeTo(0);
    tween->OnComplete([self = Engine::Handle<SceneShield>(this)] {
        if (self) self->GetNode()->SetActive(false);
    });
}

void LoadingShield::OnCreate() {
    // Replaces the base step: the image keeps the colour of its layout.
    if (icon) {
        rotateTween = Engine::Tweens::LocalRotate(icon->GetNode(), {0, 0, 360}, 1.0f,
                                                  Engine::RotateMode::FastBeyond360);
        rotateTween->SetRelative().SetEase(Engine::Ease::Linear).SetLoops(-1, Engine::LoopType::Restart);
        rotateTween->Pause();
    }
}

Engine::TweenPtr LoadingShield::FadeIconTo(float to) {
    return FadeAlpha(icon.Get(), to);
}

void LoadingShield::Show(bool loadingAnimationEnabled, float opacity, std::function<void()> onComplete) {
    SceneShield::Show(opacity, std::move(onComplete));
    if (icon) icon->GetNode()->SetActive(loadingAnimationEnabled);
    if (!loadingAnimationEnabled) return;
    if (rotateTween) rotateTween->Restart();
    if (iconTween) iconTween->Kill(false);
    iconTween = nullptr;
    FadeIconTo(1); // this fade-in is not kept
}

void LoadingShield::Hide() {
    SceneShield::Hide();
    if (iconTween) iconTween->Kill(false);
    iconTween = FadeIconTo(0);
    iconTween->OnComplete([self = Engine::Handle<LoadingShield>(this)] {
        if (self && self->rotateTween) self->rotateTween->Pause();
    });
}

} // namespace Vorn
