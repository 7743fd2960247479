// vorn-tool physics-bench: runs the swirl scene through the engine's physics layer and through a
// plain Bullet loop in the same process and prints both median step costs as one JSON object.
#include "app/tool/ToolCommand.h"

#include "engine/core/Log.h"
#include "engine/physics/SwirlScene.h"

#include <charconv>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

namespace VornTool {

namespace {

// Turns the argument words into two bounded counts, passes them to CompareSwirl and prints what it
// measured. Every word is checked before the scene runs, so a mistyped option costs no benchmark
// time. An unknown option ends with the usage on stderr and exit code 2, a bad number with
// PrintError and exit code 1.
constexpr int USAGE_ERROR = 2;
constexpr int MAX_PIECES = 100000;
constexpr int MAX_STEPS = 100000;
constexpr const char* USAGE = "physics-bench [--pieces N] [--steps S]";

// The end check refuses trailing text: "12x" parses as 12 but stops at the x, so it gives nullopt.
// Empty text and numbers too large for an int come back as an error from from_chars.
std::optional<int> ParseCount(const std::string& text, int max) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > max)
        return std::nullopt;
    return value;
}

int PhysicsBench(const std::vector<std::string>& args) {
    int pieces = 2000;
    int steps = 300;
    for (size_t i = 0; i < args.size(); ++i) {
        // "--steps=50" and "--steps 50" both become key "--steps" and value "50". A key that is
        // the last word leaves value empty, which ParseCount refuses.
        std::string key = args[i], value;
        if (auto eq = key.find('='); eq != std::string::npos) {
            value = key.substr(eq + 1);
            key = key.substr(0, eq);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        }
        int* target = key == "--pieces" ? &pieces : key == "--steps" ? &steps : nullptr;
        if (!target) {
            std::cerr << "usage: vorn-tool " << USAGE << "\n";
            return USAGE_ERROR;
        }
        auto parsed = ParseCount(value, target == &pieces ? MAX_PIECES : MAX_STEPS);
        if (!parsed)
            return PrintError(key + " takes a whole number from 1 to " +
                              std::to_string(target == &pieces ? MAX_PIECES : MAX_STEPS) + ", not '" + value +
                              "'");
        *target = *parsed;
    }
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    Engine::SwirlComparison c = Engine::CompareSwirl(pieces, steps);
    // The overhead is a fraction of the baseline: 1.2 ms against 1.0 ms gives 0.2, and a negative
    // value means the engine layer was faster.
    std::cout << nlohmann::json{{"pieces", c.pieces},
                                {"steps", c.steps},
                                {"msPerStep", c.msPerStep},
                                {"baselineMsPerStep", c.baselineMsPerStep},
                                {"overhead", c.msPerStep / c.baselineMsPerStep - 1.0}}
                     .dump()
              << "\n";
    return 0;
}

const ToolCommand PHYSICS_BENCH_COMMAND(
    "physics-bench",
    "physics-bench [--pieces N] [--steps S]     median physics step cost, engine layer vs plain Bullet",
    PhysicsBench);

} // namespace

} // namespace VornTool
