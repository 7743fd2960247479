#include "tests/support/ScriptRun.h"

#include "tests/support/TestLoop.h"

#include <fstream>
#include <gtest/gtest.h>

namespace VornTest {

namespace {
std::string Quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}
} // namespace

const nlohmann::json& ScriptRunResult::Snapshot(const std::string& name) const {
    static const nlohmann::json none;
    auto it = snapshots.find(name);
    if (it == snapshots.end()) {
        ADD_FAILURE() << "no snapshot named '" << name << "'\n" << log;
        return none;
    }
    return it->second;
}

const nlohmann::json* ScriptRunResult::Ui(const std::string& snapshot, const std::string& path) const {
    const nlohmann::json& s = Snapshot(snapshot);
    if (!s.is_object() || !s.contains("ui")) return nullptr;
    for (const auto& entry : s["ui"])
        if (entry.value("path", "") == path) return &entry;
    return nullptr;
}

int ScriptRunResult::LogLines(const std::string& text) const {
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++n;
    return n;
}

std::filesystem::path ScriptFile(const std::string& name) {
    return std::filesystem::path(VORN_SCRIPTS_DIR) / name;
}

ScriptRunResult RunScript(const std::filesystem::path& script, const std::filesystem::path& work,
                          const ScriptRunOptions& options) {
    const auto data = options.dataDir.empty() ? work / "data" : options.dataDir;
    const auto snapshots = work / "snapshots.jsonl";
    const auto report = work / "report.json";
    std::error_code ec;
    std::filesystem::remove(snapshots, ec);
    std::filesystem::remove(report, ec);
    ScriptRunResult r;
    r.exitCode = RunCommand("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=1 " VORN_GAME_BIN
                            " --headless --renderer " +
                                options.renderer + " --fixed-dt 0.0166667 --data-dir " + Quoted(data) +
                                " --script " + Quoted(script) + " --snapshots " + Quoted(snapshots) +
                                " --report " + Quoted(report) + " " + options.extraArgs,
                            &r.log);
    std::ifstream in(snapshots);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            ADD_FAILURE() << "a snapshot line is not JSON: " << line;
            continue;
        }
        const std::string name = j.value("name", "");
        r.snapshots[name] = std::move(j);
    }
    if (std::ifstream rep(report); rep) r.report = nlohmann::json::parse(rep, nullptr, false);
    return r;
}

} // namespace VornTest
