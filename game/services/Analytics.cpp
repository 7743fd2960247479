// Analytics events: queue before readiness, flush each frame, design events at once.
#include "game/services/Analytics.h"

#include "game/core/GameManager.h"

#include <exception>

namespace Vorn {

using Engine::Log;

namespace {

Platform::Services* InstalledServices() {
    return Platform::Services::Installed() ? &Platform::Services::Get() : nullptr;
}

} // namespace

void Analytics::OnCreate() {
    static bool resetRegistered = false;
    if (!resetRegistered) {
        resetRegistered = true;
        detail::SingletonResets().push_back([] { sentEvents_ = 0; });
    }
    if (auto* s = InstalledServices(); s && s->designEvents) s->designEvents->Initialize();
}

void Analytics::OnUpdate() {
    if (!GameManager::FirebaseOK()) return;
    while (!firebaseEvents.empty()) {
        FirebaseEvent event = std::move(firebaseEvents.front());
        firebaseEvents.pop_front(); // never put back, whatever the service answers
        Send(event);
    }
}

void Analytics::LogEvent(const std::string& name) {
    Record(name, std::nullopt);
}

void Analytics::LogEvent(const std::string& name, const std::string& paramName,
                         const std::string& paramValue) {
    Record(name, std::vector<Platform::AnalyticsParameter>{{paramName, paramValue}});
}

void Analytics::LogEvent(const std::string& name, const std::string& param1Name,
                         const std::string& param1Value, const std::string& param2Name,
                         const std::string& param2Value) {
    Record(name,
           std::vector<Platform::AnalyticsParameter>{{param1Name, param1Value}, {param2Name, param2Value}});
}

void Analytics::Record(std::string name,
                       std::optional<std::vector<Platform::AnalyticsParameter>> parameters) {
    FirebaseEvent event{std::move(name), std::move(parameters)};
    const std::string id = event.name;
    if (GameManager::FirebaseOK())
        Send(event);
    else
        firebaseEvents.push_back(std::move(event));
    if (auto* s = InstalledServices(); s && s->designEvents) s->designEvents->NewDesignEvent(id);
}

bool Analytics::Send(const FirebaseEvent& event) {
    auto* s = InstalledServices();
    if (!s || !s->analytics) {
        Log::Error("Firebase analytics exception: no analytics service installed");
        return false;
    }
    try {
        if (event.parameters)
            s->analytics->LogEvent(event.name, *event.parameters);
        else
            s->analytics->LogEvent(event.name);
        ++sentEvents_;
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("Firebase analytics exception: ") + e.what());
    } catch (...) {
        Log::Error("Firebase analytics exception: unknown error");
    }
    return false;
}

void Analytics::SetUserId(const std::string& userId) {
    auto* s = InstalledServices();
    if (!s || !s->analytics) return;
    try {
        s->analytics->SetUserId(userId);
    } catch (const std::exception& e) {
        Log::Error(std::string("Firebase analytics exception: ") + e.what());
    }
}

} // namespace Vorn
