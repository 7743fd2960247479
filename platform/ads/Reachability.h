// Network reachability: whether the device can reach the network, and how. The local stand-in
// asks the machine's interfaces (any non-loopback interface that is up and running with an
// address); the "network" object of services.json may fix the answer:
// {"network": {"reachability": "auto" | "none" | "carrier" | "lan"}}.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Platform {

enum class Reachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

class NetworkReachability {
public:
    virtual ~NetworkReachability() = default;
    virtual Reachability Current() const = 0;
    bool Reachable() const { return Current() != Reachability::NotReachable; }
};

class LocalReachability : public NetworkReachability {
public:
    /// Without an override the machine's interfaces are asked on every call.
    explicit LocalReachability(std::optional<Reachability> override = std::nullopt) : override_(override) {}
    Reachability Current() const override;
    void SetOverride(std::optional<Reachability> override) { override_ = override; }

    /// The machine's answer: local-area when a non-loopback interface is up with an address.
    static Reachability FromInterfaces();

private:
    std::optional<Reachability> override_;
};

/// "auto" (nothing), "none", "carrier" or "lan"; false for anything else.
bool ParseReachabilitySetting(const std::string& text, std::optional<Reachability>& out);

std::unique_ptr<LocalReachability> MakeLocalReachability(const std::filesystem::path& dataFolder);

} // namespace Platform
