// Frame and fixed-step time keeping.
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Clock::BeginFrame(double realDelta) {
    realDelta = std::max(0.0, realDelta);
    realtime_ += realDelta;
    unscaledDeltaTime = static_cast<float>(std::min(realDelta, static_cast<double>(MAX_FRAME_DELTA)));
    unscaledTime_ += unscaledDeltaTime;
    frameDelta_ = unscaledDeltaTime * std::max(0.0f, timeScale);
    accumulator_ += frameDelta_;
    time_ += frameDelta_;
    deltaTime = frameDelta_;
    // Low-pass filtered; a steady frame time reads exactly as itself.
    smoothDeltaTime =
        smoothDeltaTime <= 0 ? deltaTime : smoothDeltaTime + (deltaTime - smoothDeltaTime) * 0.2f;
    ++frameCount;
}

int Clock::TakeFixedSteps() {
    // A small tolerance keeps 0.02 s frames at exactly one step despite float rounding.
    int steps = static_cast<int>(std::floor((accumulator_ + 1e-7) / FIXED_DELTA_TIME));
    accumulator_ -= steps * static_cast<double>(FIXED_DELTA_TIME);
    if (accumulator_ < 0) accumulator_ = 0;
    return steps;
}

void Clock::BeginFixedStep() {
    inFixed_ = true;
    fixedTime_ += FIXED_DELTA_TIME;
    deltaTime = FIXED_DELTA_TIME;
}

void Clock::EndFixedSteps() {
    inFixed_ = false;
    deltaTime = frameDelta_;
}

namespace {
Clock* g_clock = nullptr;
Clock g_stopped;
Clock& C() {
    return g_clock ? *g_clock : g_stopped;
}
} // namespace

float Time::DeltaTime() {
    return C().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return C().unscaledDeltaTime;
}
float Time::SmoothDeltaTime() {
    return C().smoothDeltaTime;
}
double Time::GameTime() {
    return C().Time();
}
double Time::UnscaledTime() {
    return C().UnscaledTime();
}
double Time::RealtimeSinceStartup() {
    return C().RealtimeSinceStartup();
}
double Time::TimeSinceLevelLoad() {
    return C().TimeSinceLevelLoad();
}
float Time::TimeScale() {
    return C().timeScale;
}
void Time::SetTimeScale(float scale) {
    C().timeScale = std::max(0.0f, scale);
}
int Time::TargetFrameRate() {
    return C().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    C().targetFrameRate = fps;
}
uint64_t Time::FrameCount() {
    return C().frameCount;
}
void Time::SetClock(Clock* clock) {
    g_clock = clock;
}
Clock* Time::CurrentClock() {
    return g_clock;
}

} // namespace Engine
