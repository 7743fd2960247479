// Default screen behaviour and the popup animations.
#include "game/scenes/SceneBase.h"

#include "engine/core/Time.h"
#include "game/scenes/PopupAnimation.h"
#include "game/scenes/SceneManager.h"

#include <algorithm>

namespace Vorn {

namespace {
SceneManager* Manager() {
    return SceneManager::Instance();
}
} // namespace

void Popup::DeclareType(Engine::TypeBuilder<Popup>& t) {
    DeclarePopupFields(t);
}
void PopupTemplate::DeclareType(Engine::TypeBuilder<PopupTemplate>& t) {
    DeclarePopupFields(t);
}

void SceneBase::AnimateIn() {
    if (auto* m = Manager()) m->OnSceneAnimatedIn(this);
}

void SceneBase::AnimateOut() {
    if (auto* m = Manager()) m->OnSceneAnimatedOut(this);
}

void Popup::AnimateIn() {
    if (!animation) return SceneBase::AnimateIn();
    animation->AnimateIn();
}

void Popup::AnimateOut() {
    if (!animation) return SceneBase::AnimateOut();
    animation->AnimateOut();
}

void PopupTemplate::Close() {
    if (auto* m = Manager()) m->ClosePopup();
}

void PopupAnimation::AnimateIn() {
    if (auto* m = Manager()) m->OnSceneAnimatedIn(popup.Get());
}

void PopupAnimation::AnimateOut() {
    if (auto* m = Manager()) m->OnSceneAnimatedOut(popup.Get());
}

void PopupFlyingAnimation::AnimateIn() {
    if (!target || duration <= 0) return PopupAnimation::AnimateIn();
    GetNode()->SetLocalPosition({from.x, from.y, 0});
    time = 0;
    direction = 1;
    targetTime = duration;
    SetEnabled(true);
}

void PopupFlyingAnimation::AnimateOut() {
    if (!target || duration <= 0) return PopupAnimation::AnimateOut();
    GetNode()->SetLocalPosition({to.x, to.y, 0});
    time = duration;
    direction = -1;
    targetTime = 0;
    SetEnabled(true);
}

void PopupFlyingAnimation::OnUpdate() {
    time += Engine::Time::SmoothDeltaTime() * direction;
    bool ended = targetTime < direction * time;
    if (ended) time = targetTime;
    float w = std::clamp((1 - time / duration) * (1 - time / duration), 0.0f, 1.0f);
    if (target) target->SetLocalPosition({to.x + w * (from.x - to.x), to.y + w * (from.y - to.y), 0});
    if (!ended) return;
    if (direction > 0)
        PopupAnimation::AnimateIn();
    else
        PopupAnimation::AnimateOut();
    SetEnabled(false);
}

void PopupPoppingAnimation::AnimateIn() {
    Engine::Node* n = GetNode();
    n->SetLocalScale({0, 0, 0});
    if (tween_) tween_->Kill(false);
    tween_ = Engine::Tweens::Scale(n, {1, 1, 1}, duration);
    tween_->SetEase(Engine::Ease::OutBack).OnComplete([h = Engine::Handle<PopupPoppingAnimation>(this)] {
        if (h) h->PopupAnimation::AnimateIn();
    });
}

void PopupPoppingAnimation::AnimateOut() {
    Engine::Node* n = GetNode();
    n->SetLocalScale({1, 1, 1});
    if (tween_) tween_->Kill(false);
    tween_ = Engine::Tweens::Scale(n, {0, 0, 0}, duration);
    tween_->SetEase(Engine::Ease::InBack).OnComplete([h = Engine::Handle<PopupPoppingAnimation>(this)] {
        if (h) h->PopupAnimation::AnimateOut();
    });
}

} // namespace Vorn
