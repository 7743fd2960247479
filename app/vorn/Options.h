// Command-line options of the game executable.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace VornApp {

struct Options {
    bool headless = false;
    std::string renderer; ///< "gl" or "null"; empty: gl with a window, null when headless fails
    int width = 540;
    int height = 960;
    long long frames = 0; ///< 0: run until quit
    double fixedDt = 0;   ///< 0: measure real time
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::filesystem::path screenshot;
    std::filesystem::path screenshotDir; ///< demo: a screenshot every few seconds
    std::filesystem::path report;
    std::string scene = "GameManager"; ///< the first screen
    bool autoplay = false;
    bool dev = false;                       ///< developer tools on the gameplay screen
    std::filesystem::path previewsDir;      ///< non-empty: capture every level's preview there, then quit
    std::optional<unsigned long long> seed; ///< none: the fixed default with --fixed-dt, else the clock
    std::filesystem::path script;           ///< steps to play (see ScriptDriver.h)
    std::filesystem::path snapshots;        ///< where the script's snapshots go, one JSON object a line
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error; ///< non-empty: what was wrong (exit code 2)
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

} // namespace VornApp
