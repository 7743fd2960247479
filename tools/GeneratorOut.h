// The command line shared by the C++ asset generators: `TOOL [--out ASSETS_DIR]`, the assets
// folder to write into (default: this repository's assets/), each tool writing into its own
// subfolder of it. The Python generators (tools/uigen/generator.py) take the same option.
#pragma once

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace GeneratorOut {

/// The subfolder `sub` of the assets folder the arguments name, created when missing; or nothing,
/// after a message on stderr, when the arguments are wrong or the folder cannot be made.
inline std::optional<std::filesystem::path> Folder(int argc, char** argv, const char* tool, const char* sub,
                                                   const char* defaultAssets) {
    std::filesystem::path assets = defaultAssets;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            assets = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--out ASSETS_DIR]   (writes ASSETS_DIR/%s; default %s)\n", tool,
                         sub, defaultAssets);
            return std::nullopt;
        }
    }
    const std::filesystem::path folder = assets / sub;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", tool, folder.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return std::nullopt;
    }
    return folder;
}

} // namespace GeneratorOut
