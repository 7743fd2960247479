// Builds voxel files byte by byte for the loader's tests.
#include "tests/game/voxel/VoxFileBuilder.h"

namespace voxel_test {

void Append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

void AppendInt32(Bytes& to, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        to.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void AppendId(Bytes& to, const char* id) {
    for (int i = 0; i < 4; ++i)
        to.push_back(static_cast<uint8_t>(id[i]));
}

Bytes VoxelBlock(const std::vector<Record>& records) {
    Bytes b;
    AppendInt32(b, static_cast<int32_t>(records.size()));
    for (const auto& r : records)
        b.insert(b.end(), {r.x, r.z, r.y, r.colour});
    return b;
}

Bytes TestPalette(size_t size) {
    Bytes p(size);
    for (size_t i = 0; i < size; ++i) {
        const auto k = static_cast<uint8_t>(i / 4);
        const uint8_t channel[4] = {k, static_cast<uint8_t>(255 - k), static_cast<uint8_t>(k / 2), 255};
        p[i] = channel[i % 4];
    }
    return p;
}

Bytes Chunk(const char* id, const Bytes& content, const Bytes& children) {
    Bytes b;
    AppendId(b, id);
    AppendInt32(b, static_cast<int32_t>(content.size()));
    AppendInt32(b, static_cast<int32_t>(children.size()));
    Append(b, content);
    Append(b, children);
    return b;
}

Bytes VoxFile(const Bytes& children, const Bytes& mainContent) {
    Bytes b;
    AppendId(b, "VOX ");
    AppendInt32(b, 150);
    Append(b, Chunk("MAIN", mainContent, children));
    return b;
}

Bytes VornFile(const std::vector<Record>& records, const Bytes& palette) {
    Bytes b;
    AppendId(b, "VORN");
    Append(b, VoxelBlock(records));
    Append(b, palette);
    return b;
}

} // namespace voxel_test
