// Main-thread dispatcher.
#include "engine/core/Dispatcher.h"

#include "engine/core/Log.h"

#include <atomic>
#include <exception>

namespace Engine {

namespace {
std::atomic<Dispatcher*> g_main{nullptr};
}

void Dispatcher::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
}

void Dispatcher::RunPending() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(mutex_);
        work.swap(queue_);
    }
    for (auto& fn : work) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(Str("Main-thread task failed: ", e.what()));
        }
    }
}

size_t Dispatcher::PendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

Dispatcher* Dispatcher::Main() {
    return g_main.load();
}
void Dispatcher::SetMain(Dispatcher* dispatcher) {
    g_main.store(dispatcher);
}

} // namespace Engine
