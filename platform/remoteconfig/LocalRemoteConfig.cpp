// The local remote-configuration service.
#include "platform/remoteconfig/LocalRemoteConfig.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "platform/core/LocalServices.h"
#include "platform/storage/AtomicFile.h"

#include <fstream>

namespace Platform {

using Engine::Log;
using Engine::Str;
using Json = nlohmann::json;

namespace {

Json ToJson(const RemoteValue& v) {
    return std::visit([](const auto& x) { return Json(x); }, v);
}

bool Usable(const Json& v) {
    return v.is_string() || v.is_number() || v.is_boolean();
}

/// Parses a JSON object file; false with `error` set when it is missing or not an object.
bool ReadObject(const std::filesystem::path& file, Json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    out = Json::parse(in, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        error = file.string() + " is not a JSON object";
        return false;
    }
    return true;
}

} // namespace

LocalRemoteConfig::LocalRemoteConfig(Options options, std::shared_ptr<WorkerLatency> latency,
                                     std::function<double()> clock)
    : store_(std::make_shared<Store>()), latency_(std::move(latency)), clock_(std::move(clock)) {
    store_->options = std::move(options);
    if (!latency_) latency_ = std::make_shared<WorkerLatency>(false);
    store_->LoadActivated();
}

double LocalRemoteConfig::Now() const {
    // Only deterministic runs measure latency on the game clock; there the caller is the main
    // thread or a worker released by Pump while the main thread waits, so the read is safe.
    return latency_->Deterministic() && clock_ ? clock_() : 0.0;
}

void LocalRemoteConfig::SetDefaultsAsync(const Defaults& defaults,
                                         std::function<void(const TaskResult&)> onDone) {
    Store& st = *store_;
    {
        std::lock_guard lock(st.mutex);
        st.defaults.clear();
        for (const auto& [key, value] : defaults)
            st.defaults[key] = ToJson(value);
        if (st.options.assetServerFile.empty()) {
            // Resolved here, on the main thread, where the running loop can be asked safely.
            if (auto* loop = Engine::MainLoop::Current())
                if (auto* assets = loop->GetSystem<Engine::AssetStore>())
                    st.options.assetServerFile = assets->Root() / "remote_config.json";
        }
    }
    const bool fail = st.options.failRegister;
    latency_->Schedule(
        st.options.registerDelay,
        [fail, onDone = std::move(onDone)] {
            TaskResult r;
            if (fail) r = {TaskStatus::Faulted, "registering the defaults failed (injected)"};
            if (onDone) onDone(r);
        },
        Now(), st.options.neverRegister);
}

void LocalRemoteConfig::FetchAndActivateAsync(std::function<void(const TaskResult&, bool)> onDone) {
    Store& st = *store_;
    {
        std::lock_guard lock(st.mutex);
        ++st.fetchRequests;
    }
    latency_->Schedule(
        st.options.fetchDelay,
        [store = store_, onDone = std::move(onDone)] {
            TaskResult r;
            bool activated = false;
            std::map<std::string, Json> values;
            std::string error;
            if (store->options.failFetch) {
                r = {TaskStatus::Faulted, "fetching the remote configuration failed (injected)"};
            } else if (!store->ReadServer(values, error)) {
                Log::Warning(Str("Remote configuration fetch failed: ", error));
                r = {TaskStatus::Faulted, error};
            } else {
                {
                    std::lock_guard lock(store->mutex);
                    activated = values != store->active;
                    store->active = std::move(values);
                }
                if (activated) store->SaveActivated();
            }
            if (onDone) onDone(r, activated);
        },
        Now(), st.options.neverFetch);
}

ConfigValue LocalRemoteConfig::GetValue(const std::string& key) const {
    std::lock_guard lock(store_->mutex);
    if (auto it = store_->active.find(key); it != store_->active.end())
        return {it->second, ValueSource::Remote};
    if (auto it = store_->defaults.find(key); it != store_->defaults.end())
        return {it->second, ValueSource::Default};
    return {};
}

int LocalRemoteConfig::FetchRequests() const {
    std::lock_guard lock(store_->mutex);
    return store_->fetchRequests;
}

bool LocalRemoteConfig::Store::ReadServer(std::map<std::string, Json>& values, std::string& error) const {
    std::filesystem::path file = options.serverFile;
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) {
        std::lock_guard lock(mutex);
        file = options.assetServerFile;
    }
    if (file.empty()) {
        error = "no server file";
        return false;
    }
    Json server;
    if (!ReadObject(file, server, error)) return false;
    for (const auto& [key, value] : server.items()) {
        if (Usable(value))
            values[key] = value;
        else
            Log::Warning(
                Str(file.string(), ": value of \"", key, "\" is not a string, number or boolean; ignored"));
    }
    return true;
}

void LocalRemoteConfig::Store::LoadActivated() {
    if (options.activatedFile.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(options.activatedFile, ec)) return;
    Json kept;
    std::string error;
    if (!ReadObject(options.activatedFile, kept, error) || !kept.contains("values") ||
        !kept["values"].is_object()) {
        Log::Warning(
            Str("Ignoring the kept remote configuration: ",
                error.empty() ? options.activatedFile.string() + " has no \"values\" object" : error));
        return;
    }
    for (const auto& [key, value] : kept["values"].items())
        if (Usable(value)) active[key] = value;
}

void LocalRemoteConfig::Store::SaveActivated() const {
    if (options.activatedFile.empty()) return;
    Json values = Json::object();
    {
        std::lock_guard lock(mutex);
        for (const auto& [key, value] : active)
            values[key] = value;
    }
    std::string error;
    if (!WriteFileAtomically(options.activatedFile, Json{{"values", values}}.dump(2) + "\n", error))
        Log::Warning("The activated remote configuration could not be kept: " + error);
}

std::unique_ptr<LocalRemoteConfig> MakeLocalRemoteConfig(const std::filesystem::path& dataFolder,
                                                         std::shared_ptr<WorkerLatency> latency,
                                                         std::function<double()> clock) {
    LocalRemoteConfig::Options o;
    o.serverFile = dataFolder / "remote_config.json";
    o.activatedFile = dataFolder / "remote_config_active.json";
    const Json cfg = ReadServicesSettings(dataFolder, "remoteConfig");
    auto delay = [&](const char* key, std::chrono::milliseconds& out) {
        if (cfg.contains(key) && cfg[key].is_number_integer())
            out = std::chrono::milliseconds(std::max<long long>(0, cfg[key].get<long long>()));
    };
    auto flag = [&](const char* key, bool& out) {
        if (cfg.contains(key) && cfg[key].is_boolean()) out = cfg[key].get<bool>();
    };
    delay("registerDelayMs", o.registerDelay);
    delay("fetchDelayMs", o.fetchDelay);
    flag("failRegister", o.failRegister);
    flag("failFetch", o.failFetch);
    flag("neverRegister", o.neverRegister);
    flag("neverFetch", o.neverFetch);
    return std::make_unique<LocalRemoteConfig>(std::move(o), std::move(latency), std::move(clock));
}

} // namespace Platform
