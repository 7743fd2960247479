// The save worker: one thread, one waiting slot.
#include "game/persistence/SaveWorker.h"

#include "game/persistence/SaveFile.h"

namespace Vorn {

SaveWorker::SaveWorker() : thread_([this] { Run(); }) {}

SaveWorker::~SaveWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SaveWorker::Submit(std::filesystem::path file, UserData record, std::string passPhrase) {
    {
        std::lock_guard lock(mutex_);
        if (waiting_) ++coalesced_;
        waiting_ = Job{std::move(file), std::move(record), std::move(passPhrase)};
    }
    wake_.notify_one();
}

void SaveWorker::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !waiting_ && !writing_; });
}

std::vector<std::string> SaveWorker::TakeErrors() {
    std::lock_guard lock(mutex_);
    return std::exchange(errors_, {});
}

uint64_t SaveWorker::Written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

uint64_t SaveWorker::Coalesced() const {
    std::lock_guard lock(mutex_);
    return coalesced_;
}

void SaveWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // What waits is written even when asked to stop: the last change is not to be lost.
        wake_.wait(lock, [this] { return waiting_ || stop_; });
        if (!waiting_) return;
        Job job = std::move(*waiting_);
        waiting_.reset();
        writing_ = true;
        lock.unlock();
        std::string error;
        const bool ok = WriteSaveFile(job.file, job.record, job.passPhrase, error);
        lock.lock();
        writing_ = false;
        ++written_;
        if (!ok) errors_.push_back(std::move(error));
        if (!waiting_) idle_.notify_all();
    }
}

} // namespace Vorn
