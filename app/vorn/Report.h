// The run report: one flat JSON object written at exit. Modules add their own keys through
// report sources registered at start-up.
#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

namespace Engine {
class FrameTimeHistogram;
class MainLoop;
} // namespace Engine

namespace VornApp {

/// p50, p99 and max of the frame times (0 when empty). Percentiles by nearest rank.
nlohmann::json Percentiles(const Engine::FrameTimeHistogram& values);

class RunReport {
public:
    using Source = std::function<void(nlohmann::json&)>;
    void AddSource(Source source) { sources_.push_back(std::move(source)); }
    /// Frames, times, frame-time percentiles and log counts, then every source's keys.
    nlohmann::json Build(Engine::MainLoop& loop, double wallSeconds) const;
    /// Writes atomically (temp file, then rename) when `file` is a regular file or does not exist;
    /// into it directly when it is anything else (a device, a FIFO, a link). False with a message
    /// on stderr on failure.
    static bool Write(const std::filesystem::path& file, const nlohmann::json& report);

private:
    std::vector<Source> sources_;
};

} // namespace VornApp
