// vorn-tool vox-info FILE: what a voxel file gives the game, as one JSON object on stdout:
// {"form": "VOX" | "VORN" | null, "bounds": [xm, xM, ym, yM, zm, zM], "filled": cells not 0,
//  "grid": FNV-1a 64 of the 262,144 grid bytes, "palette": "file" | "default",
//  "paletteHash": FNV-1a 64 of the 1,024 palette bytes in use}. Hashes are 16 lower-case hex digits.
// form is null (and the other values too) when the file gives no model; a load error prints
// {"error": "..."} and exits 1.
#include "app/tool/ToolCommand.h"

#include "game/voxel/VoxModel.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace VornTool {

namespace {

std::string Fnv1a64(const uint8_t* bytes, size_t count) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

int VoxInfo(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << "usage: vorn-tool vox-info FILE\n";
        return 2;
    }
    const std::string& path = args[0];
    std::string error;
    const auto text = ReadWholeFile(path, error);
    if (!text) return PrintError(error);
    const std::vector<uint8_t> bytes(text->begin(), text->end());

    const auto model = Vorn::VoxModel::Load(bytes, path, &error);
    if (model == nullptr && !error.empty()) return PrintError(error);

    nlohmann::ordered_json info;
    if (model == nullptr) {
        info = {{"form", nullptr}, {"bounds", nullptr},  {"filled", 0},
                {"grid", nullptr}, {"palette", nullptr}, {"paletteHash", nullptr}};
    } else {
        const bool compact = bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "VORN");
        const auto filled =
            std::count_if(model->voxels.begin(), model->voxels.end(), [](uint8_t c) { return c != 0; });
        info = {{"form", compact ? "VORN" : "VOX"},
                {"bounds", {model->xm, model->xM, model->ym, model->yM, model->zm, model->zM}},
                {"filled", filled},
                {"grid", Fnv1a64(model->voxels.data(), model->voxels.size())},
                {"palette", model->paletteFromFile ? "file" : "default"},
                {"paletteHash", Fnv1a64(model->palette.data(), model->palette.size())}};
    }
    std::cout << info.dump() << "\n";
    return 0;
}

const ToolCommand
    VOX_INFO_COMMAND("vox-info",
                     "vox-info FILE                             what a voxel file gives: form, bounds, "
                     "cells, palette",
                     VoxInfo);

} // namespace

} // namespace VornTool
