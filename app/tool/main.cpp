// vorn-tool: developer commands over the game's files (voxel models, saves, levels, physics).
#include "app/tool/ToolCommand.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

namespace {
void PrintUsage() {
    std::cerr << "usage: vorn-tool COMMAND [ARGS...]\n\ncommands:\n";
    auto commands = VornTool::AllCommands();
    std::sort(commands.begin(), commands.end(),
              [](auto* a, auto* b) { return std::strcmp(a->name, b->name) < 0; });
    for (const auto* c : commands)
        std::cerr << "  " << c->usage << "\n";
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage();
        return argc < 2 ? 2 : 0;
    }
    for (const auto* c : VornTool::AllCommands()) {
        if (std::strcmp(c->name, argv[1]) == 0) {
            // Every command ends with one JSON line, also when something below it throws.
            try {
                return c->run(std::vector<std::string>(argv + 2, argv + argc));
            } catch (const std::exception& e) {
                return VornTool::PrintError(std::string(c->name) + " failed: " + e.what());
            } catch (...) {
                return VornTool::PrintError(std::string(c->name) + " failed");
            }
        }
    }
    std::cerr << "vorn-tool: unknown command '" << argv[1] << "'\n";
    PrintUsage();
    return 2;
}
