// The process-wide service set and the data folder.
#include "platform/core/Services.h"

#include "platform/ads/AdMediation.h"
#include "platform/ads/Reachability.h"
#include "platform/ads/Toasts.h"
#include "platform/core/WorkerLatency.h"
#include "platform/remoteconfig/RemoteConfig.h"

#include <cassert>
#include <cstdlib>

namespace Platform {

namespace {
std::unique_ptr<Services>& Current() {
    static std::unique_ptr<Services> services;
    return services;
}
} // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
        return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
        return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    return "Unknown";
}

std::filesystem::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "vorn";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/vorn";
    return std::filesystem::temp_directory_path() / "vorn";
}

Services::Services() = default;

Services::~Services() {
    // Workers first: their operations may still reach the services below.
    if (latency) latency->Shutdown();
}

Services& Services::Get() {
    assert(Current() && "No platform services installed: call Platform::Services::Install at start-up");
    return *Current();
}

bool Services::Installed() {
    return Current() != nullptr;
}

void Services::Install(std::unique_ptr<Services> services) {
    Current() = std::move(services);
}

void Services::Uninstall() {
    Current().reset();
}

} // namespace Platform
