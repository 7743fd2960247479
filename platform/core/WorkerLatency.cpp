#include "platform/core/WorkerLatency.h"

namespace Platform {

WorkerLatency::~WorkerLatency() {
    Shutdown();
}

void WorkerLatency::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    for (auto& j : jobs_)
        if (j.thread.joinable()) j.thread.join();
}

void LatencyPump::BeginFrame() {
    if (latency_) latency_->Pump(Engine::Time::RealtimeSinceStartup());
}

void WorkerLatency::Schedule(std::chrono::milliseconds delay, std::function<void()> work, double now,
                             bool never) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.emplace_back();
    Job& job = jobs_.back();
    job.due = now + std::chrono::duration<double>(delay).count();
    job.never = never;
    job.thread = std::thread([this, &job, delay, work = std::move(work)] {
        {
            std::unique_lock waiting(mutex_);
            if (deterministic_) {
                cv_.wait(waiting, [&] { return stopping_ || job.released; });
            } else {
                cv_.wait_for(waiting, job.never ? std::chrono::hours(24 * 365) : delay,
                             [&] { return stopping_; });
            }
            if (stopping_ || job.never) {
                job.finished = true;
                cv_.notify_all();
                return;
            }
        }
        work();
        std::lock_guard done(mutex_);
        job.finished = true;
        cv_.notify_all();
    });
}

void WorkerLatency::Pump(double now) {
    if (!deterministic_) return;
    std::unique_lock lock(mutex_);
    bool any = false;
    for (auto& j : jobs_) {
        if (!j.released && !j.never && !j.finished && j.due <= now + 1e-9) {
            j.released = true;
            any = true;
        }
    }
    if (!any) return;
    cv_.notify_all();
    cv_.wait(lock, [&] {
        for (auto& j : jobs_)
            if (j.released && !j.finished) return false;
        return true;
    });
}

size_t WorkerLatency::Pending() {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& j : jobs_)
        n += j.finished ? 0 : 1;
    return n;
}

} // namespace Platform
