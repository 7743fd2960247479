#include "app/vorn/Report.h"

#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>

namespace VornApp {

nlohmann::json Percentiles(const Engine::FrameTimeHistogram& values) {
    return {{"p50", values.Percentile(0.50)}, {"p99", values.Percentile(0.99)}, {"max", values.Max()}};
}

nlohmann::json RunReport::Build(Engine::MainLoop& loop, double wallSeconds) const {
    nlohmann::json r;
    auto& clock = loop.GetClock();
    r["frames"] = clock.frameCount;
    r["gameTime"] = clock.Time();
    r["realTime"] = clock.RealtimeSinceStartup();
    r["wallTime"] = wallSeconds;
    r["frameMs"] = Percentiles(loop.FrameTimes());
    r["warnings"] = Engine::Log::Count(Engine::LogLevel::Warning);
    r["errors"] = Engine::Log::Count(Engine::LogLevel::Error);
    for (const auto& s : sources_)
        s(r);
    return r;
}

bool RunReport::Write(const std::filesystem::path& file, const nlohmann::json& report) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Only a regular file (or none) is replaced; a device, a FIFO or a link is written through,
    // so "--report /dev/stdout" works and a device node is never swapped for a file.
    const auto kind = std::filesystem::symlink_status(file, ec).type();
    if (kind != std::filesystem::file_type::regular && kind != std::filesystem::file_type::not_found) {
        std::ofstream out(file, std::ios::binary);
        if (!(out << report.dump(2) << "\n") || !out.flush()) {
            std::cerr << "vorn: cannot write the report to " << file << "\n";
            return false;
        }
        return true;
    }
    auto tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::cerr << "vorn: cannot write the report to " << file << "\n";
            return false;
        }
        out << report.dump(2) << "\n";
        if (!out.flush()) {
            std::cerr << "vorn: cannot write the report to " << file << "\n";
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::cerr << "vorn: cannot write the report to " << file << ": " << ec.message() << "\n";
        return false;
    }
    return true;
}

} // namespace VornApp
