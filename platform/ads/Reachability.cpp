// Network reachability from the machine's interfaces.
#include "platform/ads/Reachability.h"

#include "engine/core/Log.h"
#include "platform/core/LocalServices.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace Platform {

Reachability LocalReachability::Current() const {
    return override_ ? *override_ : FromInterfaces();
}

Reachability LocalReachability::FromInterfaces() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return Reachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        const unsigned flags = a->ifa_flags;
        up = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
             !(flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    return up ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable;
}

bool ParseReachabilitySetting(const std::string& text, std::optional<Reachability>& out) {
    if (text == "auto")
        out.reset();
    else if (text == "none")
        out = Reachability::NotReachable;
    else if (text == "carrier")
        out = Reachability::ReachableViaCarrierDataNetwork;
    else if (text == "lan")
        out = Reachability::ReachableViaLocalAreaNetwork;
    else
        return false;
    return true;
}

std::unique_ptr<LocalReachability> MakeLocalReachability(const std::filesystem::path& dataFolder) {
    std::optional<Reachability> override;
    const auto cfg = ReadServicesSettings(dataFolder, "network");
    if (auto it = cfg.find("reachability"); it != cfg.end()) {
        if (!it->is_string() || !ParseReachabilitySetting(it->get<std::string>(), override))
            Engine::Log::Warning(
                "services.json: network.reachability must be \"auto\", \"none\", \"carrier\" or "
                "\"lan\"; asking the interfaces");
    }
    return std::make_unique<LocalReachability>(override);
}

} // namespace Platform
