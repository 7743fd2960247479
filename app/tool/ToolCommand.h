// Registry of vorn-tool's commands. Each command file defines one static ToolCommand, which
// registers itself before main runs (the files are compiled into the executable itself).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace VornTool {

/// A command's entry point: args are the words after the command's name. Returns the exit code.
using CommandFn = int (*)(const std::vector<std::string>& args);

struct ToolCommand {
    ToolCommand(const char* name, const char* usage, CommandFn run);
    const char* name;
    const char* usage;
    CommandFn run;
};

const std::vector<const ToolCommand*>& AllCommands();

/// Prints one JSON object {"error": message} to stdout and returns exit code 1.
int PrintError(const std::string& message);

/// The whole content of an input file; empty, with `error` saying why, for a folder or a file
/// that cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error);

} // namespace VornTool
