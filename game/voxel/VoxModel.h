// A voxel object's model (a 64 x 64 x 64 grid of palette colour indices with its bounds and palette)
// and the loader of the two voxel file forms: the chunked VOX form and our compact "VORN" form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Material;
}

namespace Vorn {

/// Little-endian reader over bytes in memory. A read past the end fails the reader: the read returns
/// zero, Failed() turns true and stays true, and Error() says what was missing where.
class VoxReader {
public:
    explicit VoxReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    int32_t ReadInt32();
    /// Four bytes as text (a magic or a chunk id); "" when they are not there.
    std::string ReadId();
    /// Exactly n bytes; fails when fewer remain (and then writes nothing).
    bool ReadBytes(uint8_t* to, size_t n);
    /// Up to n bytes; returns how many were there. Reading fewer is not a failure.
    size_t ReadUpTo(uint8_t* to, size_t n);
    /// Skips n bytes; fails when n is negative or fewer remain.
    bool Skip(int64_t n);

    size_t Position() const { return position_; }
    size_t Remaining() const { return bytes_.size() - position_; }
    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }
    /// Fails the reader with a reason of the caller's (bad data that is not an early end).
    void Fail(std::string why);

private:
    bool Need(size_t n, const char* what);

    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
    bool failed_ = false;
    std::string error_;
};

/// A voxel object: cell (x, y, z), each 0-63, is voxels[VoxIndex(x, y, z)]; y is up; 0 is empty and
/// 1-255 a colour index, shown with palette entry index - 1.
class VoxModel {
public:
    static constexpr int MAX_SIZE = 64;
    static constexpr int CELL_COUNT = MAX_SIZE * MAX_SIZE * MAX_SIZE;
    /// 256 RGBA entries.
    static constexpr int PALETTE_BYTES = 1024;

    /// The grid, CELL_COUNT bytes.
    std::vector<uint8_t> voxels;
    /// Inclusive bounds of the cells the file placed; a minimum above its maximum means none. Only the
    /// loader widens them; nothing narrows them (not even Optimize).
    int32_t xm = MAX_SIZE - 1, xM = 0;
    int32_t ym = MAX_SIZE - 1, yM = 0;
    int32_t zm = MAX_SIZE - 1, zM = 0;
    /// The palette in use: the file's, or the geometry library's default. The model's material (a copy
    /// of the base material with this palette as a 256 x 1 texture) is made from it.
    std::array<uint8_t, PALETTE_BYTES> palette{};
    /// True when the palette came from the file.
    bool paletteFromFile = false;
    /// The model's own material: a copy of the base material with the palette as its main texture.
    /// Set by whoever loads the model for drawing (VoxBlock::Load); none until then.
    std::shared_ptr<Engine::Material> material;
    /// False until Optimize has run once.
    bool optimized = false;

    /// Every cell empty, bounds empty.
    VoxModel();

    static int VoxIndex(int x, int y, int z) { return x + MAX_SIZE * y + MAX_SIZE * MAX_SIZE * z; }
    /// Stores a colour index in the cell; the bounds stay as they are.
    void Set(int x, int y, int z, uint8_t c);
    /// The cell's colour index, 0 for empty.
    uint8_t GetCellColor(int x, int y, int z) const;
    /// The first call clears the cells that cannot be seen from outside the bounds; later calls do
    /// nothing.
    void Optimize();
    /// True when no record of the file was accepted.
    bool IsEmpty() const { return xm > xM || ym > yM || zm > zM; }

    /// Loads a voxel file from its bytes; the first four select the form. Returns no model for an
    /// unknown form or a chunked file that does not start with "MAIN" (logged as a warning), and for
    /// a file that ends too early or holds a bad palette or chunk size (logged as an error; `error`,
    /// when given, receives the reason). `source` names the file in the log.
    static std::unique_ptr<VoxModel> Load(std::span<const uint8_t> data, std::string_view source = {},
                                          std::string* error = nullptr);
    /// The chunked form, from just after its magic "VOX ". Failures as for Load, without logging;
    /// the reader tells the error.
    static std::unique_ptr<VoxModel> LoadRaw(VoxReader& br);
    /// The compact form, from just after its magic "VORN" (nothing in it is enciphered): a block of
    /// voxel records, then 1,024 palette bytes, or the default palette when fewer remain.
    static std::unique_ptr<VoxModel> LoadEncrypt(VoxReader& br);
    /// One block of voxel records: an int32 count K, then K records of x, z, y, colour (the file's
    /// third coordinate is up). Records with a coordinate of 64 or more are skipped; every other one
    /// widens the bounds and stores its colour, 0 included. Consumes exactly 4 + 4 K bytes (none for
    /// K <= 0 after the count); false when the reader ran out.
    static bool ReadVoxels(VoxModel& model, VoxReader& br);

    /// The palette (PALETTE_BYTES bytes) as a 256 x 1 texture (RGBA, sRGB, point filtered, no mipmaps;
    /// texel k is entry k) as the main texture of a new copy of `material` (of a blank material when
    /// none is given). Fewer than PALETTE_BYTES bytes leave the missing entries transparent black.
    static std::shared_ptr<Engine::Material> CreateMaterialFromPalette(std::span<const uint8_t> palette,
                                                                       const Engine::Material* material);
};

} // namespace Vorn
