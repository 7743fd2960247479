// vorn-voxgen: writes every voxel model of the game into a folder, each as NAME.vox (chunked VOX
// form) and NAME.vorn (compact form), with its own palette. The output is deterministic.
//
// Usage: vorn-voxgen [--out ASSETS_DIR] writes ASSETS_DIR/Voxels (`make assets` runs it).
#include "tools/GeneratorOut.h"
#include "tools/voxgen/Canvas.h"
#include "tools/voxgen/VoxWriter.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    const auto out = GeneratorOut::Folder(argc, argv, "vorn-voxgen", "Voxels", VORN_ASSETS_DIR);
    if (!out) return 2;
    const std::filesystem::path& folder = *out;
    for (const auto& model : VoxGen::AllModels()) {
        const auto vox = (folder / (model.Name() + ".vox")).string();
        const auto vorn = (folder / (model.Name() + ".vorn")).string();
        if (!VoxGen::WriteVox(model, vox) || !VoxGen::WriteVorn(model, vorn)) {
            std::fprintf(stderr, "vorn-voxgen: cannot write %s\n", model.Name().c_str());
            return 1;
        }
        int filled = 0;
        for (uint8_t c : model.Cells())
            filled += c != 0;
        std::printf("%-12s %6d voxels\n", model.Name().c_str(), filled);
    }
    return 0;
}
