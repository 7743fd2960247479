// The frame sequence and frame pacing.
#include "engine/core/MainLoop.h"

#include "engine/core/QuitSignal.h"

#include <thread>

namespace Engine {

namespace {
MainLoop* g_loop = nullptr;
}

MainLoop::MainLoop() : world_(std::make_unique<World>()) {
    previous_ = g_loop;
    g_loop = this;
    Time::SetClock(&clock_);
    Dispatcher::SetMain(&dispatcher_);
}

MainLoop::~MainLoop() {
    Shutdown();
    // The world goes first: destruction hooks may still talk to the systems.
    world_.reset();
    owned_.clear();
    if (g_loop == this) {
        g_loop = previous_;
        Time::SetClock(previous_ ? &previous_->clock_ : nullptr);
        Dispatcher::SetMain(previous_ ? &previous_->dispatcher_ : nullptr);
    }
}

MainLoop* MainLoop::Current() { return g_loop; }

void MainLoop::Frame() {
    using clock = std::chrono::steady_clock;
    auto start = clock::now();
    double realDelta;
    if (fixedFrameTime_ > 0) {
        realDelta = firstFrame_ ? 0.0 : fixedFrameTime_;
    } else {
        realDelta = firstFrame_ ? 0.0 : std::chrono::duration<double>(start - lastFrameStart_).count();
    }
    firstFrame_ = false;
    lastFrameStart_ = start;
    clock_.BeginFrame(realDelta);

    dispatcher_.RunPending();
    for (auto* s : systems_) s->BeginFrame();

    int steps = clock_.TakeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        clock_.BeginFixedStep();
        for (auto* s : systems_) s->PhysicsStep(FIXED_DELTA_TIME);
        world_->RunFixedUpdate();
        for (auto* s : systems_) s->AfterPhysicsStep();
    }
    clock_.EndFixedSteps();

    world_->RunUpdate();
    for (auto* s : systems_) s->AfterUpdate();
    world_->RunLateUpdate();
    for (auto* s : systems_) s->Render();
    world_->FlushDestroyed();
    for (auto* s : systems_) s->EndFrame();
    for (auto& fn : frameEndCallbacks_) fn();

    if (QuitSignalled()) quitRequested_ = true;
    auto workEnd = clock::now();
    frameTimes_.Add(std::chrono::duration<double, std::milli>(workEnd - start).count());

    if (fixedFrameTime_ <= 0 && !pacedExternally_ && clock_.targetFrameRate > 0) {
        auto budget = std::chrono::duration<double>(1.0 / clock_.targetFrameRate);
        auto due = start + std::chrono::duration_cast<clock::duration>(budget);
        if (due > workEnd) std::this_thread::sleep_until(due);
    }
}

void MainLoop::Run(uint64_t maxFrames) {
    uint64_t n = 0;
    while (!quitRequested_ && (maxFrames == 0 || n < maxFrames)) {
        Frame();
        ++n;
    }
}

void MainLoop::SetApplicationPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    world_->ApplicationPause(paused);
}

void MainLoop::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    world_->Quit();
}

} // namespace Engine
