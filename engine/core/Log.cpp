// Log sinks and counters.
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace Engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool console = true;
    LogLevel consoleLevel = LogLevel::Info;
    std::atomic<int> counts[3] = {0, 0, 0};
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}
} // namespace

void Log::Write(LogLevel level, const std::string& message) {
    auto& s = State();
    s.counts[static_cast<int>(level)].fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lock(s.mutex);
    if (s.console && level >= s.consoleLevel) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), message.c_str());
    }
    for (auto& [id, sink] : s.sinks)
        sink(level, message);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::SetConsoleEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

void Log::SetConsoleLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

int Log::Count(LogLevel level) {
    return State().counts[static_cast<int>(level)].load();
}

void Log::ResetCounts() {
    for (auto& c : State().counts)
        c.store(0);
}

LogCapture::LogCapture() {
    sinkId_ = Log::AddSink([this](LogLevel level, const std::string& text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, text});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

int LogCapture::CountContaining(const std::string& text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& l : lines_)
        n += l.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

int LogCapture::CountAt(LogLevel level) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& l : lines_)
        n += l.level == level ? 1 : 0;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace Engine
