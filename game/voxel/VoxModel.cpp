// Voxel model and the loader of voxel files.
#include "game/voxel/VoxModel.h"

#include "engine/core/Log.h"
#include "geometry/geometry.h"

#include <cassert>
#include <cstring>

namespace Vorn {

namespace {

bool InGrid(int x, int y, int z) {
    return x >= 0 && x < VoxModel::MAX_SIZE && y >= 0 && y < VoxModel::MAX_SIZE && z >= 0 &&
           z < VoxModel::MAX_SIZE;
}

/// Chunk ids and magics as they stand in the file; anything unprintable is shown as a hex escape.
std::string Printable(std::string_view id) {
    std::string out;
    for (unsigned char c : id) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            static constexpr char HEX[] = "0123456789abcdef";
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

void UseDefaultPalette(VoxModel& model) {
    getDefaultPalette(model.palette.data());
    model.paletteFromFile = false;
}

} // namespace

// ---- VoxReader ----

bool VoxReader::Need(size_t n, const char* what) {
    if (failed_) return false;
    if (Remaining() >= n) return true;
    Fail(Engine::Str("ends early: ", what, " needs ", n, " bytes at offset ", position_, ", ", Remaining(),
                     " left"));
    return false;
}

void VoxReader::Fail(std::string why) {
    if (failed_) return;
    failed_ = true;
    error_ = std::move(why);
}

int32_t VoxReader::ReadInt32() {
    if (!Need(4, "an int32")) return 0;
    const uint8_t* p = bytes_.data() + position_;
    position_ += 4;
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

std::string VoxReader::ReadId() {
    if (!Need(4, "a chunk id")) return {};
    std::string id(reinterpret_cast<const char*>(bytes_.data() + position_), 4);
    position_ += 4;
    return id;
}

bool VoxReader::ReadBytes(uint8_t* to, size_t n) {
    if (!Need(n, "a byte block")) return false;
    if (n > 0) std::memcpy(to, bytes_.data() + position_, n);
    position_ += n;
    return true;
}

size_t VoxReader::ReadUpTo(uint8_t* to, size_t n) {
    if (failed_) return 0;
    const size_t count = std::min(n, Remaining());
    if (count > 0) std::memcpy(to, bytes_.data() + position_, count);
    position_ += count;
    return count;
}

bool VoxReader::Skip(int64_t n) {
    if (failed_) return false;
    if (n < 0) {
        Fail(Engine::Str("negative size ", n, " at offset ", position_));
        return false;
    }
    if (!Need(static_cast<size_t>(n), "skipped content")) return false;
    position_ += static_cast<size_t>(n);
    return true;
}

// ---- VoxModel ----

VoxModel::VoxModel() : voxels(CELL_COUNT) {
    resetModel(voxels.data());
}

void VoxModel::Set(int x, int y, int z, uint8_t c) {
    assert(InGrid(x, y, z) && "VoxModel::Set: each coordinate must be 0-63");
    if (InGrid(x, y, z)) voxels[VoxIndex(x, y, z)] = c;
}

uint8_t VoxModel::GetCellColor(int x, int y, int z) const {
    assert(InGrid(x, y, z) && "VoxModel::GetCellColor: each coordinate must be 0-63");
    return InGrid(x, y, z) ? voxels[VoxIndex(x, y, z)] : 0;
}

void VoxModel::Optimize() {
    if (optimized) return;
    optimized = true;
    removeOccluded(voxels.data(), xm, xM, ym, yM, zm, zM);
}

bool VoxModel::ReadVoxels(VoxModel& model, VoxReader& br) {
    const int32_t count = br.ReadInt32();
    if (count <= 0) return !br.Failed();
    // A count the bytes cannot hold fails at once rather than after reading what is there.
    if (br.Remaining() / 4 < static_cast<size_t>(count)) {
        br.Fail(Engine::Str("ends early: ", count, " voxel records need ", 4 * static_cast<int64_t>(count),
                            " bytes at offset ", br.Position(), ", ", br.Remaining(), " left"));
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        uint8_t record[4];
        br.ReadBytes(record, 4);
        const int x = record[0], z = record[1], y = record[2];
        if (x >= MAX_SIZE || y >= MAX_SIZE || z >= MAX_SIZE) continue;
        model.xm = std::min(model.xm, x), model.xM = std::max(model.xM, x);
        model.ym = std::min(model.ym, y), model.yM = std::max(model.yM, y);
        model.zm = std::min(model.zm, z), model.zM = std::max(model.zM, z);
        model.voxels[VoxIndex(x, y, z)] = record[3];
    }
    return true;
}

std::unique_ptr<VoxModel> VoxModel::LoadRaw(VoxReader& br) {
    br.ReadInt32(); // version
    if (br.ReadId() != "MAIN") return nullptr;
    const int32_t contentSize = br.ReadInt32();
    const int32_t childrenSize = br.ReadInt32();
    if (!br.Skip(contentSize)) return nullptr;
    auto model = std::make_unique<VoxModel>();
    for (int64_t left = childrenSize; left > 0 && !br.Failed();) {
        const size_t at = br.Position();
        const std::string id = br.ReadId();
        const int32_t n = br.ReadInt32();
        const int32_t m = br.ReadInt32();
        if (br.Failed()) break;
        if (n < 0 || m < 0) {
            br.Fail(Engine::Str("chunk \"", Printable(id), "\" at offset ", at, " has a negative size (", n,
                                ", ", m, ")"));
            break;
        }
        left -= 12 + static_cast<int64_t>(n) + m;
        if (id == "RGBA") {
            if (n < PALETTE_BYTES) {
                br.Fail(Engine::Str("palette chunk at offset ", at, " holds ", n, " bytes, needs ",
                                    PALETTE_BYTES));
                break;
            }
            if (!br.ReadBytes(model->palette.data(), PALETTE_BYTES) || !br.Skip(n - PALETTE_BYTES)) break;
            if (n > PALETTE_BYTES) {
                Engine::Log::Warning(Engine::Str("Voxel file: palette chunk at offset ", at, " holds ", n,
                                                 " bytes; the first ", PALETTE_BYTES, " are used"));
            }
            model->paletteFromFile = true;
        } else if (id == "XYZI") {
            // The content size is not consulted: a well-formed chunk holds exactly its voxel block.
            if (!ReadVoxels(*model, br)) break;
        } else if (!br.Skip(n)) {
            break;
        }
        br.Skip(m);
    }
    if (br.Failed()) return nullptr;
    if (!model->paletteFromFile) UseDefaultPalette(*model);
    return model;
}

std::unique_ptr<VoxModel> VoxModel::LoadEncrypt(VoxReader& br) {
    auto model = std::make_unique<VoxModel>();
    if (!ReadVoxels(*model, br)) return nullptr;
    if (br.ReadUpTo(model->palette.data(), PALETTE_BYTES) == PALETTE_BYTES) {
        model->paletteFromFile = true;
    } else {
        UseDefaultPalette(*model);
    }
    return model;
}

std::unique_ptr<VoxModel> VoxModel::Load(std::span<const uint8_t> data, std::string_view source,
                                         std::string* error) {
    const std::string name = source.empty() ? std::string("Voxel file") : Engine::Str("Voxel file ", source);
    if (error != nullptr) error->clear();
    VoxReader br(data);
    const std::string magic = br.ReadId();
    std::unique_ptr<VoxModel> model;
    if (br.Failed()) {
        // Too short to hold a magic: an early end like any other.
    } else if (magic == "VORN") {
        model = LoadEncrypt(br);
    } else if (magic == "VOX ") {
        model = LoadRaw(br);
        if (model == nullptr && !br.Failed()) {
            const std::string_view id(reinterpret_cast<const char*>(data.data()) + 8, 4);
            Engine::Log::Warning(
                Engine::Str(name, ": first chunk is \"", Printable(id), "\", not \"MAIN\"; no model"));
            return nullptr;
        }
    } else {
        Engine::Log::Warning(Engine::Str(name, ": unknown magic \"", Printable(magic),
                                         "\" (expected \"VOX \" or \"VORN\"); no model"));
        return nullptr;
    }
    if (br.Failed()) {
        Engine::Log::Error(Engine::Str(name, ": ", br.Error(), "; no model"));
        if (error != nullptr) *error = br.Error();
        return nullptr;
    }
    return model;
}

} // namespace Vorn
