// The local remote-configuration service. The "server" is a JSON object of key -> string, number
// or boolean: remote_config.json in the data folder, else the copy shipped in the assets
// (assets/remote_config.json). Fetch-and-activate replaces the active values with the server's
// whole set (a key the server lacks falls back to its default) and keeps them across runs in
// remote_config_active.json in the data folder, written atomically. Registration and fetch
// complete on a worker thread after a simulated latency (see WorkerLatency); latency, failure
// and operations that never finish are injectable.
#pragma once

#include "platform/core/WorkerLatency.h"
#include "platform/remoteconfig/RemoteConfig.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace Platform {

class LocalRemoteConfig : public RemoteConfigBackend {
public:
    struct Options {
        std::filesystem::path serverFile; ///< data folder's remote_config.json
        std::filesystem::path
            assetServerFile; ///< empty: remote_config.json under the running loop's assets root
        std::filesystem::path activatedFile; ///< values kept across runs; empty: in memory only
        std::chrono::milliseconds registerDelay{20};
        std::chrono::milliseconds fetchDelay{250};
        bool failRegister = false; ///< the registration ends faulted (the defaults still apply)
        bool failFetch = false;    ///< the fetch ends faulted, nothing is activated
        bool neverRegister = false;
        bool neverFetch = false;
    };

    /// `clock` reads the time latencies are measured on when `latency` is deterministic.
    LocalRemoteConfig(Options options, std::shared_ptr<WorkerLatency> latency,
                      std::function<double()> clock = {});

    void SetDefaultsAsync(const Defaults& defaults, std::function<void(const TaskResult&)> onDone) override;
    void FetchAndActivateAsync(std::function<void(const TaskResult&, bool activated)> onDone) override;
    ConfigValue GetValue(const std::string& key) const override;

    /// Fetch-and-activate requests started so far.
    int FetchRequests() const;

private:
    /// Shared with the operations in flight, so they stay sound if the service goes first.
    struct Store {
        Options options;
        mutable std::mutex mutex;
        std::map<std::string, nlohmann::json> defaults;
        std::map<std::string, nlohmann::json> active;
        int fetchRequests = 0;

        /// Reads the server's values; false with `error` set when there is no usable server file.
        bool ReadServer(std::map<std::string, nlohmann::json>& values, std::string& error) const;
        void LoadActivated();
        void SaveActivated() const;
    };
    double Now() const;

    std::shared_ptr<Store> store_;
    std::shared_ptr<WorkerLatency> latency_;
    std::function<double()> clock_;
};

/// The local service for a data folder; the "remoteConfig" object of services.json there may set
/// {"registerDelayMs", "fetchDelayMs": integers, "failRegister", "failFetch", "neverRegister",
/// "neverFetch": booleans}.
std::unique_ptr<LocalRemoteConfig> MakeLocalRemoteConfig(const std::filesystem::path& dataFolder,
                                                         std::shared_ptr<WorkerLatency> latency,
                                                         std::function<double()> clock = {});

} // namespace Platform
