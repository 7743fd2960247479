// End-to-end runs through the script driver: starts the real `vorn` headless (offscreen GL, one
// Mesa thread, fixed frame time) on a play script and a data folder, and reads back its exit
// code, its log, its snapshots by name and its report.
//
//   VornTest::TempDir dir;
//   auto run = VornTest::RunScript(VornTest::ScriptFile("home.json"), dir.Path());
//   ASSERT_EQ(run.exitCode, 0) << run.log;
//   const nlohmann::json* shop = run.Ui("home", "Home/Shop");   // snapshot "home", node Home/Shop
//   EXPECT_EQ(run.Snapshot("home")["profile"]["coins"], 0);
//
// A test that needs a prepared save or preferences writes them into `dir.Path() / "data"` first;
// inline scripts can be written with TempDir::Write.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace VornTest {

struct ScriptRunResult {
    int exitCode = -1;
    std::string log;                                 ///< stdout and stderr together
    std::map<std::string, nlohmann::json> snapshots; ///< by name (a repeated name keeps the last)
    nlohmann::json report;                           ///< null when none was written

    /// The named snapshot; fails the test (and gives null) when there is none.
    const nlohmann::json& Snapshot(const std::string& name) const;
    /// The `ui` entry at `path` in the named snapshot, or null when it is not listed.
    const nlohmann::json* Ui(const std::string& snapshot, const std::string& path) const;
    /// How many log lines contain `text`.
    int LogLines(const std::string& text) const;
};

struct ScriptRunOptions {
    std::string extraArgs;         ///< more vorn options, e.g. "--seed 7" or "--frames 600"
    std::filesystem::path dataDir; ///< empty: work/data
    std::string renderer = "gl";   ///< "null" for runs that need no pixels
};

/// A script of the repository's tests/scripts folder.
std::filesystem::path ScriptFile(const std::string& name);

/// Runs vorn with the script; snapshots go to work/snapshots.jsonl, the report to work/report.json.
ScriptRunResult RunScript(const std::filesystem::path& script, const std::filesystem::path& work,
                          const ScriptRunOptions& options = {});

} // namespace VornTest
