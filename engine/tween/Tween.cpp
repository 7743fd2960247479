// Tween timing, loops and the built-in node tweens.
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RunSeed.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace Engine {

Tween& Tween::SetTarget(Object* target) {
    hasTarget_ = target != nullptr;
    target_ = target;
    return *this;
}

void Tween::Restart() {
    if (killed_) return;
    elapsed_ = 0;
    delayElapsed_ = 0;
    completedLoops_ = 0;
    complete_ = false;
    paused_ = false;
    if (begun_) Apply(0, 0);
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete) Complete();
    killed_ = true;
}

void Tween::Complete() {
    if (killed_ || complete_) return;
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    delayElapsed_ = delay_;
    int loops = loops_ < 0 ? 1 : loops_;
    elapsed_ = duration_ * static_cast<float>(loops);
    bool backward = loopType_ == LoopType::Yoyo && (loops - 1) % 2 == 1;
    Apply(backward ? 0.0f : 1.0f, loopType_ == LoopType::Incremental ? loops - 1 : 0);
    completedLoops_ = loops;
    complete_ = true;
    if (onUpdate_) onUpdate_();
    if (onComplete_) onComplete_();
    if (autoKill_) killed_ = true;
}

void Tween::Advance(float dt) {
    if (killed_ || paused_ || complete_) return;
    if (TargetLost()) {
        killed_ = true;
        return;
    }
    dt *= timeScale_;
    if (delayElapsed_ < delay_) {
        delayElapsed_ += dt;
        if (delayElapsed_ < delay_) return;
        dt = delayElapsed_ - delay_;
        delayElapsed_ = delay_;
    }
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    elapsed_ += dt;
    Evaluate();
}

void Tween::Evaluate() {
    if (duration_ <= 0 || (loops_ > 0 && elapsed_ >= duration_ * static_cast<float>(loops_))) {
        Complete();
        return;
    }
    int loop = static_cast<int>(std::floor(elapsed_ / duration_));
    float t = (elapsed_ - static_cast<float>(loop) * duration_) / duration_;
    if (loopType_ == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
    completedLoops_ = loop;
    Apply(EaseValue(ease_, t), loopType_ == LoopType::Incremental ? loop : 0);
    if (onUpdate_) onUpdate_();
}

// ---------------------------------------------------------------------------------------------

namespace {

/// Rotation by Euler angles, either the short way (slerp) or through the angles themselves.
class RotateTween : public Tween {
public:
    RotateTween(Node* node, Vec3 euler, float duration, RotateMode mode, bool local)
        : Tween(duration), node_(node), euler_(euler), mode_(mode), local_(local) {
        SetTarget(node);
    }

protected:
    void Begin() override {
        Node* n = node_.Get();
        if (!n) return;
        startQ_ = local_ ? n->LocalRotation() : n->Rotation();
        startE_ = local_ ? n->LocalEulerAngles() : n->EulerAngles();
        endE_ = relative_ ? startE_ + euler_ : euler_;
        if (mode_ == RotateMode::FastBeyond360 && !relative_) {
            // Beyond-360 mode turns by the full difference of the angles as written.
            endE_ = euler_;
        }
        endQ_ = Quat::Euler(endE_);
    }
    void Apply(float p, int loop) override {
        Node* n = node_.Get();
        if (!n) return;
        Quat q;
        if (mode_ == RotateMode::FastBeyond360) {
            Vec3 d = endE_ - startE_;
            q = Quat::Euler(startE_ + d * (static_cast<float>(loop) + p));
        } else {
            q = p >= 1.0f ? endQ_ : Quat::Slerp(startQ_, endQ_, p);
        }
        if (local_)
            n->SetLocalRotation(q);
        else
            n->SetRotation(q);
    }

private:
    Handle<Node> node_;
    Vec3 euler_;
    RotateMode mode_;
    bool local_;
    Quat startQ_, endQ_;
    Vec3 startE_, endE_;
};

class JumpTween : public Tween {
public:
    JumpTween(Node* node, Vec3 target, float power, int jumps, float duration)
        : Tween(duration), node_(node), target_(target), power_(power), jumps_(std::max(1, jumps)) {
        SetTarget(node);
        SetEase(Ease::Linear);
    }

protected:
    void Begin() override {
        if (Node* n = node_.Get()) start_ = n->Position();
    }
    void Apply(float p, int) override {
        Node* n = node_.Get();
        if (!n) return;
        if (p >= 1.0f) {
            n->SetPosition(target_);
            return;
        }
        Vec3 flat = Vec3::Lerp(start_, target_, p);
        float phase = std::fmod(p * static_cast<float>(jumps_), 1.0f);
        flat.y += power_ * 4.0f * phase * (1.0f - phase);
        n->SetPosition(flat);
    }

private:
    Handle<Node> node_;
    Vec3 target_, start_;
    float power_;
    int jumps_;
};

class ShakeTween : public Tween {
public:
    ShakeTween(Node* node, float duration, float strength, int vibrato, float randomness, bool fadeOut)
        : Tween(duration), node_(node), strength_(strength), vibrato_(std::max(1, vibrato)),
          randomness_(randomness), fadeOut_(fadeOut) {
        SetTarget(node);
        SetEase(Ease::Linear);
    }

protected:
    void Begin() override {
        if (Node* n = node_.Get()) origin_ = n->LocalPosition();
        std::mt19937 rng = RunSeed::Generator("Shake");
        std::uniform_real_distribution<float> angle(-randomness_, randomness_);
        int shakes = std::max(2, static_cast<int>(static_cast<float>(vibrato_) * Duration()));
        float heading = 0;
        for (int i = 0; i < shakes; ++i) {
            heading += 180.0f + angle(rng);
            float fade = fadeOut_ ? 1.0f - static_cast<float>(i) / static_cast<float>(shakes) : 1.0f;
            float r = heading * DEG2RAD;
            Vec3 dir{std::cos(r), std::sin(r * 0.7f) * 0.5f, std::sin(r)};
            offsets_.push_back(dir.Normalized() * (strength_ * fade));
        }
        offsets_.push_back({});
    }
    void Apply(float p, int) override {
        Node* n = node_.Get();
        if (!n) return;
        if (p >= 1.0f || offsets_.size() < 2) {
            n->SetLocalPosition(origin_);
            return;
        }
        float f = p * static_cast<float>(offsets_.size() - 1);
        size_t i = static_cast<size_t>(f);
        Vec3 o = Vec3::Lerp(offsets_[i], offsets_[std::min(i + 1, offsets_.size() - 1)],
                            f - static_cast<float>(i));
        n->SetLocalPosition(origin_ + o);
    }

private:
    Handle<Node> node_;
    float strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    Vec3 origin_;
    std::vector<Vec3> offsets_;
};

class DelayTween : public Tween {
public:
    explicit DelayTween(float delay) : Tween(delay) { SetEase(Ease::Linear); }
};

TweenPtr Register(TweenPtr t) {
    if (TweenManager* m = TweenManager::Current()) return m->Add(std::move(t));
    Log::Warning("A tween was created with no main loop running; it will never play");
    return t;
}

template <typename V>
TweenPtr MakeValue(std::function<V()> get, std::function<void(const V&)> set, V end, float duration) {
    return Register(std::make_shared<ValueTween<V>>(std::move(get), std::move(set), end, duration));
}

template <typename V, typename Get, typename Set>
TweenPtr MakeNodeTween(Node* node, V end, float duration, Get get, Set set) {
    Handle<Node> h(node);
    auto tw = std::make_shared<ValueTween<V>>([h, get]() { return h ? get(*h.Get()) : V{}; },
                                              [h, set](const V& v) {
                                                  if (h) set(*h.Get(), v);
                                              },
                                              end, duration);
    tw->SetTarget(node);
    return Register(tw);
}

} // namespace

namespace Tweens {

TweenPtr Float(std::function<float()> get, std::function<void(const float&)> set, float end, float duration) {
    return MakeValue<float>(std::move(get), std::move(set), end, duration);
}
TweenPtr Vector2(std::function<Vec2()> get, std::function<void(const Vec2&)> set, Vec2 end, float duration) {
    return MakeValue<Vec2>(std::move(get), std::move(set), end, duration);
}
TweenPtr Vector3(std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 end, float duration) {
    return MakeValue<Vec3>(std::move(get), std::move(set), end, duration);
}
TweenPtr ColorTo(std::function<Color()> get, std::function<void(const Color&)> set, Color end,
                 float duration) {
    return MakeValue<Color>(std::move(get), std::move(set), end, duration);
}
TweenPtr Value(float from, float to, float duration, std::function<void(float)> onValue) {
    auto tw = std::make_shared<ValueTween<float>>([from] { return from; },
                                                  [fn = std::move(onValue)](const float& v) {
                                                      if (fn) fn(v);
                                                  },
                                                  to, duration);
    tw->From(from);
    return Register(tw);
}

TweenPtr Move(Node* node, Vec3 target, float duration) {
    return MakeNodeTween<Vec3>(
        node, target, duration, [](Node& n) { return n.Position(); },
        [](Node& n, const Vec3& v) { n.SetPosition(v); });
}
TweenPtr LocalMove(Node* node, Vec3 target, float duration) {
    return MakeNodeTween<Vec3>(
        node, target, duration, [](Node& n) { return n.LocalPosition(); },
        [](Node& n, const Vec3& v) { n.SetLocalPosition(v); });
}
TweenPtr Scale(Node* node, Vec3 scale, float duration) {
    return MakeNodeTween<Vec3>(
        node, scale, duration, [](Node& n) { return n.LocalScale(); },
        [](Node& n, const Vec3& v) { n.SetLocalScale(v); });
}
TweenPtr LocalRotate(Node* node, Vec3 euler, float duration, RotateMode mode) {
    return Register(std::make_shared<RotateTween>(node, euler, duration, mode, true));
}
TweenPtr Rotate(Node* node, Vec3 euler, float duration, RotateMode mode) {
    return Register(std::make_shared<RotateTween>(node, euler, duration, mode, false));
}
TweenPtr Jump(Node* node, Vec3 target, float power, int jumps, float duration) {
    return Register(std::make_shared<JumpTween>(node, target, power, jumps, duration));
}
TweenPtr ShakePosition(Node* node, float duration, float strength, int vibrato, float randomness,
                       bool fadeOut) {
    return Register(std::make_shared<ShakeTween>(node, duration, strength, vibrato, randomness, fadeOut));
}
TweenPtr DelayedCall(float delay, std::function<void()> fn, bool realTime) {
    auto tw = std::make_shared<DelayTween>(delay);
    tw->OnComplete(std::move(fn));
    tw->SetRealTime(realTime);
    return Register(tw);
}
int KillTweensOf(Object* target, bool complete) {
    TweenManager* m = TweenManager::Current();
    return m ? m->KillTweensOf(target, complete) : 0;
}

} // namespace Tweens

// ---------------------------------------------------------------------------------------------

TweenManager* TweenManager::Current() {
    MainLoop* loop = MainLoop::Current();
    return loop ? loop->GetSystem<TweenManager>() : nullptr;
}

TweenPtr TweenManager::Add(TweenPtr tween) {
    tweens_.push_back(tween);
    return tween;
}

void TweenManager::AfterUpdate() {
    Clock* c = Time::CurrentClock();
    if (!c) return;
    Update(c->deltaTime, c->unscaledDeltaTime);
}

void TweenManager::Update(float gameDelta, float realDelta) {
    // Callbacks may create or kill tweens: walk a snapshot.
    std::vector<TweenPtr> snapshot = tweens_;
    for (auto& t : snapshot)
        t->Advance(t->RunsOnRealTime() ? realDelta : gameDelta);
    std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive(); });
}

int TweenManager::KillTweensOf(Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    std::vector<TweenPtr> snapshot = tweens_;
    for (auto& t : snapshot) {
        if (t->IsActive() && t->BoundTo(target)) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->IsActive(); }));
}

void TweenManager::KillAll() {
    for (auto& t : tweens_)
        t->Kill(false);
    tweens_.clear();
}

} // namespace Engine
