// Local service stand-ins.
#include "platform/core/LocalServices.h"

#include "engine/core/Log.h"
#include "platform/ads/Reachability.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ads/Toasts.h"
#include "platform/device/LocalDeviceBridge.h"
#include "platform/remoteconfig/LocalRemoteConfig.h"
#include "platform/storage/FilePreferenceStore.h"

#include <chrono>
#include <nlohmann/json.hpp>

namespace Platform {

using Engine::Log;
using Engine::Str;
using Json = nlohmann::json;

std::string NowIso() {
    auto now = std::chrono::system_clock::now();
    auto t = std::chrono::system_clock::to_time_t(now);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    return buf;
}

bool AppendLine(const std::filesystem::path& file, const std::string& line) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (!out) {
        Log::Warning(Str("Could not append to ", file.string()));
        return false;
    }
    out << line << '\n';
    return static_cast<bool>(out);
}

Json ReadServicesSettings(const std::filesystem::path& dataFolder, const std::string& section) {
    const auto file = dataFolder / "services.json";
    std::ifstream in(file);
    if (!in) return Json::object();
    Json cfg = Json::parse(in, nullptr, false);
    if (cfg.is_discarded() || !cfg.is_object()) {
        Log::Warning(Str("Ignoring ", file.string(), ": not a JSON object"));
        return Json::object();
    }
    auto it = cfg.find(section);
    if (it == cfg.end()) return Json::object();
    if (!it->is_object()) {
        Log::Warning(Str(file.string(), ": \"", section, "\" is not an object; ignored"));
        return Json::object();
    }
    return *it;
}

LocalAnalyticsBackend::LocalAnalyticsBackend(Options options, std::shared_ptr<WorkerLatency> latency,
                                             std::function<double()> clock)
    : options_(std::move(options)), latency_(std::move(latency)), clock_(std::move(clock)) {
    if (!latency_) latency_ = std::make_shared<WorkerLatency>(false);
}

LocalAnalyticsBackend::~LocalAnalyticsBackend() = default;

void LocalAnalyticsBackend::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    const DependencyStatus status = options_.dependencyStatus;
    latency_->Schedule(
        options_.checkDelay,
        [status, continuation = std::move(continuation)] {
            if (continuation) continuation(status);
        },
        clock_ ? clock_() : 0.0, options_.never);
}

void LocalAnalyticsBackend::LogEvent(const std::string& name) {
    Record(name, {}, true);
}

void LocalAnalyticsBackend::LogEvent(const std::string& name,
                                     const std::vector<AnalyticsParameter>& parameters) {
    Record(name, parameters, false);
}

void LocalAnalyticsBackend::Record(const std::string& name, const std::vector<AnalyticsParameter>& parameters,
                                   bool nameOnly) {
    if (options_.failLogging) throw std::runtime_error("analytics service failure (injected)");
    if (!collection_) return; // collection off: the service drops events
    Json params = Json::object();
    for (const auto& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    Json line{{"time", NowIso()}, {"name", name}};
    if (!parameters.empty()) line["parameters"] = params;
    {
        std::lock_guard lock(mutex_);
        if (!userId_.empty()) line["userId"] = userId_;
        if (events_.size() >= KEPT_EVENTS) events_.pop_front();
        events_.push_back({name, parameters, nameOnly});
    }
    ++eventCount_;
    if (!options_.eventsFile.empty()) AppendLine(options_.eventsFile, line.dump());
}

void LocalAnalyticsBackend::SetUserId(const std::string& userId) {
    std::lock_guard lock(mutex_);
    userId_ = userId;
}

std::vector<std::string> LocalAnalyticsBackend::EventNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& e : events_)
        names.push_back(e.name);
    return names;
}

std::vector<LocalAnalyticsBackend::Received> LocalAnalyticsBackend::Events() const {
    std::lock_guard lock(mutex_);
    return {events_.begin(), events_.end()};
}

void LocalDesignEventSink::Initialize() {
    ++initializeCalls_;
    if (initialized_) return;
    initialized_ = true;
    Log::Info("Design-event SDK initialised");
}

void LocalDesignEventSink::NewDesignEvent(const std::string& eventId) {
    if (!initialized_) {
        Log::Warning(
            Str("Design event '", eventId, "' sent before the design-event SDK was initialised; dropped"));
        return;
    }
    ++count_;
    if (!file_.empty()) AppendLine(file_, Json{{"time", NowIso()}, {"eventId", eventId}}.dump());
}

void LocalSocialSdk::Init() {
    if (initialized_) return;
    initialized_ = true;
    Log::Info("Social SDK initialised");
}

std::unique_ptr<Services> MakeLocalServices(const std::filesystem::path& dataFolder, bool deterministic,
                                            std::function<double()> clock) {
    auto s = std::make_unique<Services>();
    s->dataFolder = dataFolder;
    s->latency = std::make_shared<WorkerLatency>(deterministic);
    LocalAnalyticsBackend::Options a;
    a.eventsFile = dataFolder / "analytics.jsonl";

    const Json an = ReadServicesSettings(dataFolder, "analytics");
    if (an.contains("checkDelayMs") && an["checkDelayMs"].is_number_integer())
        a.checkDelay = std::chrono::milliseconds(std::max<long long>(0, an["checkDelayMs"].get<long long>()));
    if (an.contains("never") && an["never"].is_boolean()) a.never = an["never"].get<bool>();
    if (an.contains("failLogging") && an["failLogging"].is_boolean())
        a.failLogging = an["failLogging"].get<bool>();
    if (an.contains("dependencyStatus") && an["dependencyStatus"].is_string()) {
        std::string want = an["dependencyStatus"].get<std::string>();
        bool known = false;
        for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i) {
            if (want == ToString(static_cast<DependencyStatus>(i))) {
                a.dependencyStatus = static_cast<DependencyStatus>(i);
                known = true;
            }
        }
        if (!known) Log::Warning(Str("services.json: unknown dependencyStatus '", want, "'"));
    }
    s->analytics = std::make_unique<LocalAnalyticsBackend>(a, s->latency, clock);
    s->designEvents = std::make_unique<LocalDesignEventSink>(dataFolder / "design_events.jsonl");
    s->social = std::make_unique<LocalSocialSdk>();
    CompleteLocalServices(*s, clock);
    return s;
}

void CompleteLocalServices(Services& s, std::function<double()> clock) {
    if (!s.latency) s.latency = std::make_shared<WorkerLatency>(false);
    if (!s.remoteConfig) s.remoteConfig = MakeLocalRemoteConfig(s.dataFolder, s.latency, clock);
    if (!s.ads) s.ads = MakeSimulatedAdNetwork(s.dataFolder, s.latency->Deterministic());
    if (!s.toasts) s.toasts = std::make_unique<LocalToasts>();
    if (!s.reachability) s.reachability = MakeLocalReachability(s.dataFolder);
    if (!s.preferences)
        s.preferences = std::make_unique<FilePreferenceStore>(s.dataFolder / FilePreferenceStore::FILE_NAME);
    if (!s.device) {
        auto options = LocalDeviceBridge::OptionsFromSettings(ReadServicesSettings(s.dataFolder, "device"));
        options.linksFile = s.dataFolder / LinkRecorder::FILE_NAME;
        s.device = std::make_unique<LocalDeviceBridge>(std::move(options));
    }
}

} // namespace Platform
