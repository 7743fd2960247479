// Local preference store with a debounced background writer.
#include "platform/storage/FilePreferenceStore.h"

#include "engine/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/GuardedRead.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace Platform {

using Engine::Log;
using Engine::Str;
using Json = nlohmann::json;

namespace {

constexpr const char* INT_SECTION = "int";
constexpr const char* FLOAT_SECTION = "float";

bool FitsInt(const Json& v) {
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (!v.is_number_integer()) return false;
    const auto n = v.get<std::int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

bool FitsFloat(const Json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= FLT_MAX;
}

} // namespace

FilePreferenceStore::FilePreferenceStore(std::filesystem::path file)
    : FilePreferenceStore(std::move(file), Options{}) {}

FilePreferenceStore::FilePreferenceStore(std::filesystem::path file, Options options)
    : file_(std::move(file)), options_(options) {
    Load();
    writer_ = std::thread([this] { WriterLoop(); });
}

FilePreferenceStore::~FilePreferenceStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
    WritePending();
}

void FilePreferenceStore::Load() {
    const GuardedRead read = ReadRegularFile(file_);
    switch (read.status) {
    case GuardedRead::Status::Missing:
        Log::Info(Str("Preferences: no file at ", file_.string(), " yet; using the defaults"));
        return;
    case GuardedRead::Status::Unreadable:
        Log::Warning(
            Str("Preferences: cannot read ", file_.string(), " (", read.reason, "); using the defaults"));
        return;
    case GuardedRead::Status::TooLarge:
        Log::Warning(Str("Preferences: ", file_.string(), " is damaged (", read.reason,
                         "); using the defaults, the next change replaces it"));
        return;
    case GuardedRead::Status::Read:
        break;
    }
    const Json document = Json::parse(read.text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_object()) {
        Log::Warning(Str("Preferences: ", file_.string(),
                         " is damaged (not a JSON object); using the defaults, the next change replaces it"));
        return;
    }
    int skipped = 0;
    for (const char* section : {INT_SECTION, FLOAT_SECTION}) {
        const auto it = document.find(section);
        if (it == document.end()) continue;
        if (!it->is_object()) {
            ++skipped;
            continue;
        }
        const bool ints = section == INT_SECTION;
        for (const auto& [key, value] : it->items()) {
            if (ints && FitsInt(value)) {
                values_[key] = value.get<int>();
            } else if (!ints && FitsFloat(value)) {
                values_[key] = static_cast<float>(value.get<double>());
            } else {
                ++skipped;
            }
        }
    }
    if (skipped > 0) {
        Log::Warning(Str("Preferences: ", file_.string(), ": skipped ", skipped,
                         " entries that are not a 32-bit integer (in \"int\") or a float (in \"float\")"));
    }
}

template <typename T> T FilePreferenceStore::Read(const std::string& key, T defaultValue) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    const T* value = it == values_.end() ? nullptr : std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

void FilePreferenceStore::Write(const std::string& key, Value value) {
    {
        std::lock_guard lock(mutex_);
        values_[key] = value;
        ++version_;
    }
    Changed();
}

int FilePreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    return Read(key, defaultValue);
}

void FilePreferenceStore::SetInt(const std::string& key, int value) {
    Write(key, value);
}

float FilePreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    return Read(key, defaultValue);
}

void FilePreferenceStore::SetFloat(const std::string& key, float value) {
    Write(key, value);
}

bool FilePreferenceStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) > 0;
}

void FilePreferenceStore::DeleteKey(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        if (values_.erase(key) == 0) return;
        ++version_;
    }
    Changed();
}

void FilePreferenceStore::Save() {
    WritePending();
}

void FilePreferenceStore::Changed() {
    wake_.notify_all();
}

void FilePreferenceStore::WriterLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || version_ != writtenVersion_; });
        if (stopping_) return;
        // Let a burst of changes settle into one write.
        if (wake_.wait_for(lock, options_.writeDelay, [this] { return stopping_; })) return;
        lock.unlock();
        WritePending();
        lock.lock();
    }
}

void FilePreferenceStore::WritePending() {
    std::lock_guard writing(writeMutex_);
    Json document = {{INT_SECTION, Json::object()}, {FLOAT_SECTION, Json::object()}};
    std::uint64_t version;
    {
        std::lock_guard lock(mutex_);
        if (version_ == writtenVersion_) return;
        version = version_;
        for (const auto& [key, value] : values_) {
            if (const int* i = std::get_if<int>(&value)) {
                document[INT_SECTION][key] = *i;
            } else {
                // The float's exact value, so that it reads back bit for bit.
                document[FLOAT_SECTION][key] = static_cast<double>(std::get<float>(value));
            }
        }
    }
    std::string error;
    const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    if (file_.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
    }
    if (!WriteFileAtomically(file_, text, error)) {
        // Not retried in a loop: the next change or the close tries again.
        Log::Warning("Preferences: could not be written: " + error);
    }
    std::lock_guard lock(mutex_);
    writtenVersion_ = version;
}

} // namespace Platform
