// Tweens and delayed calls. A tween animates one value over a duration, with an ease, a delay,
// loops (restart, yoyo or incremental), its own time scale, pause / restart / kill, and update and
// completion callbacks. It runs on game time, or on real time (ignoring the time scale) when asked.
// A tween bound to a node or component (SetTarget; the node helpers bind automatically) is killed
// without completing when its target is destroyed. All of it runs on the main thread, in the
// main loop's tween phase, after the per-frame hooks.
#pragma once

#include "engine/core/MainLoop.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

enum class LoopType { Restart, Yoyo, Incremental };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    Tween& SetDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    /// loops: number of cycles, -1 for endless.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
        loops_ = loops == 0 ? 1 : loops;
        loopType_ = type;
        return *this;
    }
    Tween& SetTimeScale(float scale) {
        timeScale_ = scale;
        return *this;
    }
    /// True: runs on real time, ignoring the game's time scale.
    Tween& SetRealTime(bool realTime) {
        realTime_ = realTime;
        return *this;
    }
    /// End value is taken relative to the start value.
    Tween& SetRelative(bool relative = true) {
        relative_ = relative;
        return *this;
    }
    /// The tween dies (without completing) when its target is destroyed.
    Tween& SetTarget(Object* target);
    Tween& OnUpdate(std::function<void()> fn) {
        onUpdate_ = std::move(fn);
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    /// Keep the tween alive after it completes (so it can be restarted).
    Tween& SetAutoKill(bool autoKill) {
        autoKill_ = autoKill;
        return *this;
    }

    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }
    /// Back to the start (delay included) and playing.
    void Restart();
    /// Stops the tween for good; with complete, it first jumps to its end and calls OnComplete.
    void Kill(bool complete = false);
    /// Jumps to the end, calls OnComplete and (unless auto-kill is off) dies.
    void Complete();

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && !paused_; }
    bool IsComplete() const { return complete_; }
    float Duration() const { return duration_; }
    float Elapsed() const { return elapsed_; }
    float TimeScale() const { return timeScale_; }
    int CompletedLoops() const { return completedLoops_; }
    Ease GetEase() const { return ease_; }

    /// Advances by dt (already scaled by the game's time scale unless real time). Internal.
    void Advance(float dt);
    bool RunsOnRealTime() const { return realTime_; }
    bool TargetLost() const { return hasTarget_ && !target_; }
    bool BoundTo(const Object* target) const { return hasTarget_ && target_.Get() == target; }

protected:
    explicit Tween(float duration) : duration_(duration) {}
    /// Captures the start value; called once when the tween first leaves its delay.
    virtual void Begin() {}
    /// Applies eased progress p of loop `loop`.
    virtual void Apply(float p, int loop) {}

    bool relative_ = false;

private:
    void Evaluate();

    float duration_;
    float delay_ = 0;
    float elapsed_ = 0; // time spent past the delay
    float delayElapsed_ = 0;
    float timeScale_ = 1;
    Ease ease_ = DEFAULT_EASE;
    int loops_ = 1;
    int completedLoops_ = 0;
    LoopType loopType_ = LoopType::Restart;
    bool realTime_ = false;
    bool paused_ = false;
    bool killed_ = false;
    bool complete_ = false;
    bool begun_ = false;
    bool autoKill_ = true;
    bool hasTarget_ = false;
    Handle<Object> target_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

/// Interpolates a value of type V between a start (read by the getter when the tween begins)
/// and an end value, writing it through the setter.
template <typename V> class ValueTween : public Tween {
public:
    ValueTween(std::function<V()> getter, std::function<void(const V&)> setter, V end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}
    /// Uses this start value instead of reading the getter.
    ValueTween& From(V start) {
        start_ = start;
        fixedStart_ = true;
        return *this;
    }

protected:
    void Begin() override {
        if (!fixedStart_) start_ = getter_();
        to_ = relative_ ? Add(start_, end_) : end_;
    }
    void Apply(float p, int loop) override {
        // The ends are written exactly, whatever float rounding of start + delta would give.
        if (loop == 0 && p == 1.0f) return setter_(to_);
        if (loop == 0 && p == 0.0f) return setter_(start_);
        V delta = Sub(to_, start_);
        // Incremental loops stack the change of each finished cycle.
        setter_(Add(Add(start_, Mul(delta, static_cast<float>(loop))), Mul(delta, p)));
    }

private:
    static float Add(float a, float b) { return a + b; }
    static Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
    static Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
    static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static float Sub(float a, float b) { return a - b; }
    static Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
    static Vec3 Sub(Vec3 a, Vec3 b) { return a - b; }
    static Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static float Mul(float a, float s) { return a * s; }
    static Vec2 Mul(Vec2 a, float s) { return a * s; }
    static Vec3 Mul(Vec3 a, float s) { return a * s; }
    static Color Mul(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

    std::function<V()> getter_;
    std::function<void(const V&)> setter_;
    V end_;
    V start_{};
    V to_{};
    bool fixedStart_ = false;
};

/// How rotation tweens travel: Fast takes the shortest way; FastBeyond360 interpolates the Euler
/// angles themselves, so a change of 360 degrees or more turns all the way round.
enum class RotateMode { Fast, FastBeyond360 };

class TweenManager;

/// Creating tweens. Each function registers the tween with the running loop's TweenManager.
namespace Tweens {
TweenPtr Float(std::function<float()> get, std::function<void(const float&)> set, float end, float duration);
TweenPtr Vector2(std::function<Vec2()> get, std::function<void(const Vec2&)> set, Vec2 end, float duration);
TweenPtr Vector3(std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 end, float duration);
TweenPtr ColorTo(std::function<Color()> get, std::function<void(const Color&)> set, Color end,
                 float duration);
/// Plain value from -> to, reported to onValue each update.
TweenPtr Value(float from, float to, float duration, std::function<void(float)> onValue);

TweenPtr Move(Node* node, Vec3 worldTarget, float duration);
TweenPtr LocalMove(Node* node, Vec3 localTarget, float duration);
TweenPtr Scale(Node* node, Vec3 localScale, float duration);
TweenPtr LocalRotate(Node* node, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
TweenPtr Rotate(Node* node, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
/// Jumps to a world position along numJumps arcs of the given height.
TweenPtr Jump(Node* node, Vec3 worldTarget, float jumpPower, int numJumps, float duration);
/// Shakes the local position around where it is; ends where it started.
TweenPtr ShakePosition(Node* node, float duration, float strength, int vibrato = 10, float randomness = 90,
                       bool fadeOut = true);
/// Calls fn after delay seconds of game time, or of real time.
TweenPtr DelayedCall(float delay, std::function<void()> fn, bool realTime = false);
/// Kills every tween bound to the target; returns how many.
int KillTweensOf(Object* target, bool complete = false);
} // namespace Tweens

/// Runs every tween once per frame after the per-frame hooks.
class TweenManager : public FrameSystem {
public:
    static constexpr SystemSlot SLOT{SystemPhase::Simulation, 0};
    /// The running loop's manager, or null.
    static TweenManager* Current();
    TweenPtr Add(TweenPtr tween);
    void AfterUpdate() override;
    /// Advances every tween by explicit game and real deltas (the loop uses the clock's).
    void Update(float gameDelta, float realDelta);
    int KillTweensOf(Object* target, bool complete);
    size_t ActiveCount() const;
    void KillAll();

private:
    std::vector<TweenPtr> tweens_;
};

} // namespace Engine
