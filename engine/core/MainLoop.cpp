// The frame sequence and frame pacing.
#include "engine/core/MainLoop.h"

#include "engine/core/Log.h"
#include "engine/core/QuitSignal.h"
#include "engine/core/TypeName.h"

#include <algorithm>

#include <thread>

namespace Engine {

namespace {
MainLoop* g_loop = nullptr;
}

const char* ToString(SystemPhase phase) {
    switch (phase) {
    case SystemPhase::Input:
        return "Input";
    case SystemPhase::Platform:
        return "Platform";
    case SystemPhase::Content:
        return "Content";
    case SystemPhase::Simulation:
        return "Simulation";
    case SystemPhase::Interface:
        return "Interface";
    case SystemPhase::Services:
        return "Services";
    case SystemPhase::Render:
        return "Render";
    case SystemPhase::Tools:
        return "Tools";
    }
    return "?";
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
    // In schedule order, which is the order the game adds them in.
    for (auto& e : systems_)
        e.system.reset();
    systems_.clear();
    joining_.clear();
    removed_.clear();
    if (g_loop == this) {
        g_loop = previous_;
        Time::SetClock(previous_ ? &previous_->clock_ : nullptr);
        Dispatcher::SetMain(previous_ ? &previous_->dispatcher_ : nullptr);
    }
}

MainLoop* MainLoop::Current() {
    return g_loop;
}

void MainLoop::Insert(std::unique_ptr<FrameSystem> system, SystemSlot slot, const std::type_info& type) {
    Scheduled entry{std::move(system), slot, QualifiedTypeName(type)};
    auto& into = walking_ > 0 ? joining_ : systems_;
    for (const auto& other : systems_)
        if (other.system && other.slot == slot)
            Log::Warning(Str("Frame schedule: ", entry.name, " shares its place (", ToString(slot.phase), " ",
                             slot.priority, ") with ", other.name, "; give it a priority of its own"));
    // After every system of an equal place: the order of additions decides only between equals.
    auto at = std::upper_bound(into.begin(), into.end(), slot,
                               [](SystemSlot s, const Scheduled& e) { return s < e.slot; });
    into.insert(at, std::move(entry));
}

void MainLoop::Forget(const void* system) {
    std::erase_if(byType_, [system](const auto& entry) { return entry.second == system; });
}

bool MainLoop::Remove(FrameSystem* system) {
    if (system == nullptr) return false;
    Forget(system);
    for (auto* list : {&systems_, &joining_}) {
        for (auto& e : *list) {
            if (e.system.get() != system) continue;
            // Taken out of the walk now; destroyed once no hook of it can be running.
            removed_.push_back(std::move(e.system));
            if (walking_ == 0) SettleSchedule();
            return true;
        }
    }
    return false;
}

void MainLoop::SettleSchedule() {
    std::erase_if(systems_, [](const Scheduled& e) { return e.system == nullptr; });
    std::erase_if(joining_, [](const Scheduled& e) { return e.system == nullptr; });
    for (auto& e : joining_) {
        auto at = std::upper_bound(systems_.begin(), systems_.end(), e.slot,
                                   [](SystemSlot s, const Scheduled& x) { return s < x.slot; });
        systems_.insert(at, std::move(e));
    }
    joining_.clear();
    removed_.clear();
}

std::vector<std::string> MainLoop::Schedule() const {
    std::vector<std::string> lines;
    for (const auto& e : systems_)
        if (e.system) lines.push_back(Str(ToString(e.slot.phase), " ", e.slot.priority, " ", e.name));
    return lines;
}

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
    Walk([](FrameSystem& s) { s.BeginFrame(); });

    int steps = clock_.TakeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        clock_.BeginFixedStep();
        Walk([](FrameSystem& s) { s.PhysicsStep(FIXED_DELTA_TIME); });
        world_->RunFixedUpdate();
        Walk([](FrameSystem& s) { s.AfterPhysicsStep(); });
    }
    clock_.EndFixedSteps();

    world_->RunUpdate();
    Walk([](FrameSystem& s) { s.AfterUpdate(); });
    world_->RunLateUpdate();
    Walk([](FrameSystem& s) { s.Render(); });
    world_->FlushDestroyed();
    Walk([](FrameSystem& s) { s.EndFrame(); });
    for (auto& fn : frameEndCallbacks_)
        fn();
    if (!joining_.empty() || !removed_.empty()) SettleSchedule();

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
