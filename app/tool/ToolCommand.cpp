// vorn-tool's command registry.
#include "app/tool/ToolCommand.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace VornTool {

namespace {
// Keeps the list of commands that main searches, and the error and file helpers they share. The
// list is a function-local static, built on first use, so a command's static constructor can
// register whichever source file is initialised first.
std::vector<const ToolCommand*>& Registry() {
    static std::vector<const ToolCommand*> commands;
    return commands;
}
} // namespace

ToolCommand::ToolCommand(const char* name_, const char* usage_, CommandFn run_)
    : name(name_), usage(usage_), run(run_) {
    // Only the address is stored, so a command must live as long as the program.
    Registry().push_back(this);
}

const std::vector<const ToolCommand*>& AllCommands() {
    return Registry();
}

int PrintError(const std::string& message) {
    std::cout << nlohmann::json{{"error", message}}.dump() << "\n";
    return 1;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error) {
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        error = "'" + path + "' is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets a failure flag on text, not on in, so it returns an empty string rather
    // than an error.
    if (in.bad()) {
        error = "cannot read '" + path + "'";
        return std::nullopt;
    }
    return text.str();
}

} // namespace VornTool
