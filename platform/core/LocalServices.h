// Local stand-ins for the analytics backend, the design-event SDK and the social SDK. They write
// what the real services would receive to JSON-lines files in the data folder.
#pragma once

#include "platform/core/Services.h"
#include "platform/core/WorkerLatency.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace Platform {

class LocalAnalyticsBackend : public AnalyticsBackend {
public:
    struct Options {
        std::filesystem::path eventsFile; ///< analytics.jsonl in the data folder; empty: keep in memory only
        /// What the dependency check reports, after how long; `never` leaves it unfinished.
        DependencyStatus dependencyStatus = DependencyStatus::Available;
        std::chrono::milliseconds checkDelay{30};
        bool never = false;
        /// Makes LogEvent throw, like a failing service.
        bool failLogging = false;
    };
    /// latency runs the dependency check (shared with the other stand-ins); clock reads the time
    /// it is measured on in deterministic mode.
    LocalAnalyticsBackend(Options options, std::shared_ptr<WorkerLatency> latency,
                          std::function<double()> clock = {});
    ~LocalAnalyticsBackend() override;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override { collection_ = enabled; }
    bool AnalyticsCollectionEnabled() const override { return collection_; }
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    void SetUserId(const std::string& userId) override;

    /// One event as the service received it.
    struct Received {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        bool nameOnly = false; ///< sent through the name-only operation
    };

    /// Events held in memory for EventNames() and Events(): the most recent ones. The events file
    /// has every event; memory stays the same however long the game runs.
    static constexpr size_t KEPT_EVENTS = 512;

    void SetFailLogging(bool fail) { options_.failLogging = fail; }
    /// Events received so far (all of them), for tests and the report.
    int EventCount() const { return eventCount_.load(); }
    /// The most recent events received (at most KEPT_EVENTS), oldest first.
    std::vector<std::string> EventNames() const;
    std::vector<Received> Events() const;
    const std::string& UserId() const { return userId_; }

private:
    void Record(const std::string& name, const std::vector<AnalyticsParameter>& parameters, bool nameOnly);

    Options options_;
    std::atomic<bool> collection_{false};
    std::atomic<int> eventCount_{0};
    std::shared_ptr<WorkerLatency> latency_;
    std::function<double()> clock_;
    mutable std::mutex mutex_;
    std::deque<Received> events_; // the last KEPT_EVENTS
    std::string userId_;
};

class LocalDesignEventSink : public DesignEventSink {
public:
    explicit LocalDesignEventSink(std::filesystem::path eventsFile) : file_(std::move(eventsFile)) {}
    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    void NewDesignEvent(const std::string& eventId) override;
    int EventCount() const { return count_; }
    int InitializeCalls() const { return initializeCalls_; }

private:
    std::filesystem::path file_;
    bool initialized_ = false;
    int initializeCalls_ = 0;
    int count_ = 0;
};

class LocalSocialSdk : public SocialSdk {
public:
    void Init() override;
    bool IsInitialized() const override { return initialized_; }

private:
    bool initialized_ = false;
};

/// The current wall-clock time, ISO 8601 in UTC ("2026-12-25T20:00:00Z"), for JSON-lines records.
std::string NowIso();

/// Appends one line to a file, creating its folder; false (with a warning logged) on failure.
bool AppendLine(const std::filesystem::path& file, const std::string& line);

/// The object `section` of services.json in the data folder; an empty object when the file, the
/// section or its JSON is missing (a broken file is logged).
nlohmann::json ReadServicesSettings(const std::filesystem::path& dataFolder, const std::string& section);

/// The standard local set for a data folder; `services.json` in that folder may tune the
/// stand-ins: {"analytics": {"dependencyStatus": "Available", "checkDelayMs": 30, "never": false},
/// "remoteConfig": {...} (see LocalRemoteConfig.h), "network": {...} (see Reachability.h)}; the
/// ad network reads ads.json (see SimulatedAdNetwork.h).
/// With `deterministic`, simulated latencies run on `clock` (see WorkerLatency).
std::unique_ptr<Services> MakeLocalServices(const std::filesystem::path& dataFolder,
                                            bool deterministic = false, std::function<double()> clock = {});

/// Gives a service set every local stand-in it lacks (remote configuration, ad network, toasts,
/// reachability), for its data folder and latency; `clock` as for MakeLocalServices.
void CompleteLocalServices(Services& services, std::function<double()> clock = {});

} // namespace Platform
