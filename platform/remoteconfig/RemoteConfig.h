// The remote-configuration service as the game sees it: defaults registered asynchronously,
// fetch-and-activate, and typed reads of single keys. Both asynchronous operations finish on the
// service's callback thread (never the main thread); their continuations must not touch nodes.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Platform {

/// A default value as the game hands it over: string, real, boolean or integer.
using RemoteValue = std::variant<std::string, double, bool, long long>;

/// How an asynchronous operation ended. Its continuation runs only once it has ended.
enum class TaskStatus { Completed, Faulted, Cancelled };

struct TaskResult {
    TaskStatus status = TaskStatus::Completed;
    std::string error; ///< why it faulted; empty otherwise
};

/// Where a value read from the service comes from.
enum class ValueSource { Static, Default, Remote };

/// One value as read, with the service's conversions. A value that does not convert reads as the
/// type's zero value (empty string, 0, false), like a key that is not known at all.
class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(nlohmann::json value, ValueSource source) : value_(std::move(value)), source_(source) {}

    std::string StringValue() const;
    double DoubleValue() const;
    /// True for true, a non-zero number, or one of "1", "true", "t", "yes", "y", "on" (any case).
    bool BooleanValue() const;
    /// Integers as they are; reals and numeric strings to the nearest integer, halves to even.
    long long LongValue() const;
    ValueSource Source() const { return source_; }

private:
    nlohmann::json value_;
    ValueSource source_ = ValueSource::Static;
};

class RemoteConfigBackend {
public:
    using Defaults = std::vector<std::pair<std::string, RemoteValue>>;

    virtual ~RemoteConfigBackend() = default;
    /// Registers the defaults. Reads answer with them (or with values activated earlier) from the
    /// moment of the call; `onDone` runs on the callback thread once the registration has ended.
    virtual void SetDefaultsAsync(const Defaults& defaults,
                                  std::function<void(const TaskResult&)> onDone) = 0;
    /// Fetches the server's values and activates them; `onDone` runs on the callback thread with
    /// whether the active values changed.
    virtual void FetchAndActivateAsync(std::function<void(const TaskResult&, bool activated)> onDone) = 0;
    /// The active value of a key, else its default, else a static zero value. Any thread.
    virtual ConfigValue GetValue(const std::string& key) const = 0;
};

} // namespace Platform
