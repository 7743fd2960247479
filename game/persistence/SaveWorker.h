// Writes the save file on a worker thread, so that a frame never waits for key derivation,
// encryption or the disk. The main thread hands over a copy of the record taken at that moment;
// the worker writes it with WriteSaveFile (fresh salt and IV, atomic replace with fsync).
// Changes coalesce: at most one write is in flight and one waits; a newer record takes the
// waiting one's place, since only the last state matters. Failures are kept for the main
// thread to log. Destroying the worker writes what is still waiting first.
#pragma once

#include "game/persistence/UserData.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Vorn {

class SaveWorker {
public:
    SaveWorker();
    ~SaveWorker();
    SaveWorker(const SaveWorker&) = delete;
    SaveWorker& operator=(const SaveWorker&) = delete;

    /// Queues `record` to be written to `file`; replaces a record still waiting.
    void Submit(std::filesystem::path file, UserData record, std::string passPhrase);
    /// Returns once every record handed over so far is written (or has failed).
    void Flush();
    /// Why writes failed since the last call, oldest first.
    std::vector<std::string> TakeErrors();
    /// Writes finished so far, and records dropped because a newer one replaced them.
    uint64_t Written() const;
    uint64_t Coalesced() const;

private:
    struct Job {
        std::filesystem::path file;
        UserData record;
        std::string passPhrase;
    };
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_; // a job waits, or the worker is to stop
    std::condition_variable idle_; // nothing waits and nothing is in flight
    std::optional<Job> waiting_;
    bool writing_ = false;
    bool stop_ = false;
    uint64_t written_ = 0;
    uint64_t coalesced_ = 0;
    std::vector<std::string> errors_;
    std::thread thread_; // last: started once everything above exists
};

} // namespace Vorn
