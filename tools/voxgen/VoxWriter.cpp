// Writes a model in the two voxel file forms (little-endian int32, records x, z, y, colour).
#include "tools/voxgen/VoxWriter.h"

#include <algorithm>
#include <fstream>

namespace VoxGen {

namespace {

using Bytes = std::vector<uint8_t>;

void Int32(Bytes& to, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        to.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void Id(Bytes& to, const char* id) {
    for (int i = 0; i < 4; ++i)
        to.push_back(static_cast<uint8_t>(id[i]));
}

/// The count and the records of the filled cells, z, then y, then x.
Bytes VoxelBlock(const Canvas& model) {
    Bytes records;
    int count = 0;
    for (int z = 0; z < Canvas::SIZE; ++z)
        for (int y = 0; y < Canvas::SIZE; ++y)
            for (int x = 0; x < Canvas::SIZE; ++x) {
                const uint8_t c = model.Get(x, y, z);
                if (c == 0) continue;
                for (int v : {x, z, y, static_cast<int>(c)})
                    records.push_back(static_cast<uint8_t>(v));
                ++count;
            }
    Bytes block;
    Int32(block, count);
    block.insert(block.end(), records.begin(), records.end());
    return block;
}

void Chunk(Bytes& to, const char* id, const Bytes& content) {
    Id(to, id);
    Int32(to, static_cast<int32_t>(content.size()));
    Int32(to, 0);
    to.insert(to.end(), content.begin(), content.end());
}

bool Save(const Bytes& bytes, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

bool WriteVox(const Canvas& model, const std::string& path) {
    int extent[3] = {1, 1, 1}; // x, z, y as the VOX form counts them
    for (int z = 0; z < Canvas::SIZE; ++z)
        for (int y = 0; y < Canvas::SIZE; ++y)
            for (int x = 0; x < Canvas::SIZE; ++x) {
                if (model.Get(x, y, z) == 0) continue;
                extent[0] = std::max(extent[0], x + 1);
                extent[1] = std::max(extent[1], z + 1);
                extent[2] = std::max(extent[2], y + 1);
            }
    Bytes children, size;
    for (int e : extent)
        Int32(size, e);
    Chunk(children, "SIZE", size);
    Chunk(children, "XYZI", VoxelBlock(model));
    const auto palette = model.Palette();
    Chunk(children, "RGBA", Bytes(palette.begin(), palette.end()));

    Bytes file;
    Id(file, "VOX ");
    Int32(file, 150);
    Id(file, "MAIN");
    Int32(file, 0);
    Int32(file, static_cast<int32_t>(children.size()));
    file.insert(file.end(), children.begin(), children.end());
    return Save(file, path);
}

bool WriteVorn(const Canvas& model, const std::string& path) {
    Bytes file;
    Id(file, "VORN");
    const Bytes block = VoxelBlock(model);
    file.insert(file.end(), block.begin(), block.end());
    const auto palette = model.Palette();
    file.insert(file.end(), palette.begin(), palette.end());
    return Save(file, path);
}

} // namespace VoxGen
