// Runs the local stand-ins' asynchronous operations on worker threads after a simulated latency.
// In real time the worker sleeps the latency itself. In deterministic mode (fixed-step runs and
// tests) the latency is measured on the game's real-time clock instead: Pump(now), called by the
// main loop at the start of each frame, releases every operation that has come due and waits
// for it to finish, so it completes on its worker thread but always on the same frame.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/MainLoop.h"

namespace Platform {

class WorkerLatency {
public:
    explicit WorkerLatency(bool deterministic = false) : deterministic_(deterministic) {}
    ~WorkerLatency();
    WorkerLatency(const WorkerLatency&) = delete;
    WorkerLatency& operator=(const WorkerLatency&) = delete;

    bool Deterministic() const { return deterministic_; }
    /// Runs work on a worker thread after `delay` (never if `never`). `now` is the current time
    /// on the clock Pump is given (deterministic mode only).
    void Schedule(std::chrono::milliseconds delay, std::function<void()> work, double now = 0,
                  bool never = false);
    /// Deterministic mode: releases the operations due at `now` and waits for them.
    void Pump(double now);
    /// Operations not yet finished.
    size_t Pending();
    /// Stops waiting operations (they never run) and joins every worker.
    void Shutdown();

private:
    struct Job {
        double due = 0;
        bool never = false;
        bool released = false;
        bool finished = false;
        std::thread thread;
    };
    bool deterministic_;
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::list<Job> jobs_;
};

/// Pumps the services' latency at the start of each frame, on the loop's real-time clock.
class LatencyPump : public Engine::FrameSystem {
public:
    static constexpr Engine::SystemSlot SLOT{Engine::SystemPhase::Platform, 0};
    explicit LatencyPump(std::shared_ptr<WorkerLatency> latency) : latency_(std::move(latency)) {}
    void BeginFrame() override;

private:
    std::shared_ptr<WorkerLatency> latency_;
};

} // namespace Platform
