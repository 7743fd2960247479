// The voxel file loader: both forms, chunk order, nested and unknown chunks, record rules, bad bytes.
#include "game/voxel/VoxModel.h"

#include "engine/core/Log.h"
#include "geometry/geometry.h"
#include "tests/game/voxel/VoxFileBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

using namespace voxel_test;
using Vorn::VoxModel;

namespace {

std::unique_ptr<VoxModel> Load(const Bytes& file, std::string* error = nullptr) {
    return VoxModel::Load(file, "test.vox", error);
}

std::array<uint8_t, 1024> DefaultPalette() {
    std::array<uint8_t, 1024> p{};
    getDefaultPalette(p.data());
    return p;
}

bool SamePalette(const VoxModel& m, const Bytes& palette) {
    return std::equal(m.palette.begin(), m.palette.end(), palette.begin(), palette.begin() + 1024);
}

const std::vector<Record> RECORDS = {{1, 2, 3, 7}, {10, 0, 5, 200}, {4, 9, 0, 1}};

void ExpectRecordsLoaded(const VoxModel& m) {
    // Byte 1 of a record is the model's z, byte 2 its y.
    EXPECT_EQ(m.voxels[1 + 64 * 3 + 4096 * 2], 7);
    EXPECT_EQ(m.GetCellColor(10, 5, 0), 200);
    EXPECT_EQ(m.GetCellColor(4, 0, 9), 1);
    EXPECT_EQ(std::count_if(m.voxels.begin(), m.voxels.end(), [](uint8_t c) { return c != 0; }), 3);
    EXPECT_EQ(m.xm, 1);
    EXPECT_EQ(m.xM, 10);
    EXPECT_EQ(m.ym, 0);
    EXPECT_EQ(m.yM, 5);
    EXPECT_EQ(m.zm, 0);
    EXPECT_EQ(m.zM, 9);
}

Bytes ChunkedFile(bool paletteFirst) {
    Bytes size;
    AppendInt32(size, 11), AppendInt32(size, 10), AppendInt32(size, 6);
    Bytes children = Chunk("SIZE", size);
    const Bytes xyzi = Chunk("XYZI", VoxelBlock(RECORDS)), rgba = Chunk("RGBA", TestPalette());
    Append(children, paletteFirst ? rgba : xyzi);
    Append(children, paletteFirst ? xyzi : rgba);
    return VoxFile(children);
}

} // namespace

class VoxLoader : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetConsoleEnabled(false); }
    void TearDown() override { Engine::Log::SetConsoleEnabled(true); }
    Engine::LogCapture log;
};

TEST_F(VoxLoader, CompactFormWithPalette) {
    Bytes file = VornFile(RECORDS, TestPalette());
    file.insert(file.end(), {1, 2, 3}); // bytes after the palette are ignored
    const auto m = Load(file);
    ASSERT_NE(m, nullptr);
    ExpectRecordsLoaded(*m);
    EXPECT_TRUE(m->paletteFromFile);
    EXPECT_TRUE(SamePalette(*m, TestPalette()));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(VoxLoader, CompactFormWithoutAWholePaletteUsesTheDefault) {
    for (size_t paletteBytes : {0, 1, 1023}) {
        const auto m = Load(VornFile(RECORDS, TestPalette(paletteBytes)));
        ASSERT_NE(m, nullptr) << paletteBytes;
        ExpectRecordsLoaded(*m);
        EXPECT_FALSE(m->paletteFromFile);
        EXPECT_EQ(m->palette, DefaultPalette()) << paletteBytes << " palette bytes";
    }
}

TEST_F(VoxLoader, ChunkedFormInEitherChunkOrder) {
    for (bool paletteFirst : {false, true}) {
        const auto m = Load(ChunkedFile(paletteFirst));
        ASSERT_NE(m, nullptr);
        ExpectRecordsLoaded(*m);
        EXPECT_TRUE(m->paletteFromFile);
        EXPECT_TRUE(SamePalette(*m, TestPalette()));
    }
    EXPECT_EQ(Load(ChunkedFile(false))->voxels, Load(ChunkedFile(true))->voxels);
}

TEST_F(VoxLoader, ChunkedFormSkipsMainContentUnknownAndNestedChunks) {
    Bytes nested = Chunk("nTRN", Bytes(28, 0xEE));
    Append(nested, Chunk("XYZI", VoxelBlock({{60, 60, 60, 99}}))); // inside another chunk: skipped whole
    Bytes children = Chunk("nGRP", Bytes(5, 0x11), nested);
    Append(children, Chunk("SIZE", Bytes(12, 0xAB)));
    Append(children, Chunk("XYZI", VoxelBlock(RECORDS), Chunk("LAYR", Bytes(3, 7))));
    Append(children, Chunk("MATL", Bytes(77, 0xFF)));
    Append(children, Chunk("RGBA", TestPalette()));
    Append(children, Chunk("IMAP", Bytes(256, 1)));
    const auto m = Load(VoxFile(children, Bytes(40, 0x58)));
    ASSERT_NE(m, nullptr);
    ExpectRecordsLoaded(*m);
    EXPECT_TRUE(SamePalette(*m, TestPalette()));
}

TEST_F(VoxLoader, ChunkedFormMergesVoxelChunksAndKeepsTheLastPalette) {
    Bytes other = TestPalette();
    std::reverse(other.begin(), other.end());
    Bytes children = Chunk("RGBA", TestPalette());
    Append(children, Chunk("XYZI", VoxelBlock({RECORDS[0], RECORDS[1]})));
    Append(children, Chunk("XYZI", VoxelBlock({RECORDS[2]})));
    Append(children, Chunk("RGBA", other));
    const auto m = Load(VoxFile(children));
    ASSERT_NE(m, nullptr);
    ExpectRecordsLoaded(*m);
    EXPECT_TRUE(SamePalette(*m, other));
}

TEST_F(VoxLoader, ChunkedFormWithoutPaletteUsesTheDefault) {
    const auto m = Load(VoxFile(Chunk("XYZI", VoxelBlock(RECORDS))));
    ASSERT_NE(m, nullptr);
    ExpectRecordsLoaded(*m);
    EXPECT_FALSE(m->paletteFromFile);
    EXPECT_EQ(m->palette, DefaultPalette());
}

TEST_F(VoxLoader, RecordRules) {
    struct Case {
        std::string name;
        std::vector<Record> records;
        int cell[3]; // x, y, z of the cell to look at
        uint8_t colour;
        int bounds[6];
    };
    const Case cases[] = {
        {"far corner is stored", {{63, 63, 63, 5}}, {63, 63, 63}, 5, {63, 63, 63, 63, 63, 63}},
        {"x of 64 is skipped", {{64, 1, 1, 5}, {2, 2, 2, 3}}, {2, 2, 2}, 3, {2, 2, 2, 2, 2, 2}},
        {"z of 200 is skipped", {{1, 200, 1, 5}, {2, 2, 2, 3}}, {2, 2, 2}, 3, {2, 2, 2, 2, 2, 2}},
        {"y of 255 is skipped", {{1, 1, 255, 5}, {2, 2, 2, 3}}, {2, 2, 2}, 3, {2, 2, 2, 2, 2, 2}},
        {"colour 0 widens the bounds only", {{2, 2, 2, 3}, {9, 8, 7, 0}}, {9, 7, 8}, 0, {2, 9, 2, 7, 2, 8}},
        {"the later record wins", {{4, 4, 4, 1}, {4, 4, 4, 2}}, {4, 4, 4}, 2, {4, 4, 4, 4, 4, 4}},
        {"a later 0 empties the cell", {{4, 4, 4, 1}, {4, 4, 4, 0}}, {4, 4, 4}, 0, {4, 4, 4, 4, 4, 4}},
    };
    for (const auto& c : cases) {
        for (bool compact : {true, false}) {
            const auto m = Load(compact ? VornFile(c.records, TestPalette())
                                        : VoxFile(Chunk("XYZI", VoxelBlock(c.records))));
            ASSERT_NE(m, nullptr) << c.name;
            EXPECT_EQ(m->GetCellColor(c.cell[0], c.cell[1], c.cell[2]), c.colour) << c.name;
            const int bounds[6] = {m->xm, m->xM, m->ym, m->yM, m->zm, m->zM};
            EXPECT_TRUE(std::equal(bounds, bounds + 6, c.bounds)) << c.name;
        }
    }
}

TEST_F(VoxLoader, FileWithNoAcceptedRecordGivesAnEmptyModel) {
    for (const Bytes& file : {VornFile({}, TestPalette()), VornFile({{64, 64, 64, 1}}, {}),
                              VoxFile(Chunk("XYZI", VoxelBlock({}))), VoxFile({})}) {
        const auto m = Load(file);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->IsEmpty());
        EXPECT_EQ(m->xm, 63);
        EXPECT_EQ(m->xM, 0);
    }
}

TEST_F(VoxLoader, ReadVoxelsConsumesExactlyItsBlock) {
    struct Case {
        int32_t count;
        size_t consumed;
    };
    for (const Case c : {Case{0, 4}, Case{-3, 4}, Case{2, 12}}) {
        Bytes b;
        AppendInt32(b, c.count);
        b.insert(b.end(), {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3});
        Vorn::VoxReader br(b);
        VoxModel m;
        EXPECT_TRUE(VoxModel::ReadVoxels(m, br));
        EXPECT_EQ(br.Position(), c.consumed) << "count " << c.count;
    }
    // A negative count in the compact form reads no record; the palette follows right after it.
    Bytes file;
    AppendId(file, "VORN");
    AppendInt32(file, -1);
    Append(file, TestPalette());
    const auto m = Load(file);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsEmpty());
    EXPECT_TRUE(SamePalette(*m, TestPalette()));
}

TEST_F(VoxLoader, NotAVoxelFileGivesNoModelAndAWarning) {
    Bytes notMain;
    AppendId(notMain, "VOX ");
    AppendInt32(notMain, 150);
    Append(notMain, Chunk("PACK", Bytes(4, 0)));
    struct Case {
        std::string name;
        Bytes file;
        std::string logged;
    };
    const Case cases[] = {
        {"unknown magic", {'P', 'N', 'G', ' ', 0, 0, 0, 0}, "unknown magic"},
        {"lower-case magic", {'v', 'o', 'x', ' ', 0, 0, 0, 0}, "unknown magic"},
        {"first chunk not MAIN", notMain, "not \"MAIN\""},
    };
    for (const auto& c : cases) {
        log.Clear();
        std::string error = "unset";
        EXPECT_EQ(Load(c.file, &error), nullptr) << c.name;
        EXPECT_EQ(error, "") << c.name << ": not a load error, just no model";
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        EXPECT_TRUE(log.Contains("test.vox")) << c.name;
        EXPECT_EQ(log.CountAt(Engine::LogLevel::Warning), 1) << c.name;
    }
}

TEST_F(VoxLoader, BadBytesGiveNoModelAndAnError) {
    Bytes negativeChunk = VoxFile(Chunk("XYZI", VoxelBlock(RECORDS)));
    negativeChunk[24] = 0xFF, negativeChunk[25] = 0xFF, negativeChunk[26] = 0xFF, negativeChunk[27] = 0xFF;
    Bytes hugeCount;
    AppendId(hugeCount, "VORN");
    AppendInt32(hugeCount, 0x7FFFFFFF);
    Append(hugeCount, Bytes(64, 1));
    Bytes negativeMain = VoxFile({});
    negativeMain[12] = 0xF0, negativeMain[13] = 0xFF, negativeMain[14] = 0xFF, negativeMain[15] = 0xFF;
    struct Case {
        std::string name;
        Bytes file;
        std::string logged;
    };
    const Case cases[] = {
        {"palette chunk too short", VoxFile(Chunk("RGBA", TestPalette(1020))), "holds 1020 bytes"},
        {"negative chunk size", negativeChunk, "negative size"},
        {"negative MAIN content size", negativeMain, "negative size"},
        {"record count beyond the file", hugeCount, "ends early"},
        {"three bytes", {'V', 'O', 'X'}, "ends early"},
        {"empty", {}, "ends early"},
    };
    for (const auto& c : cases) {
        log.Clear();
        std::string error;
        EXPECT_EQ(Load(c.file, &error), nullptr) << c.name;
        EXPECT_NE(error.find(c.logged), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 1) << c.name;
    }
}

TEST_F(VoxLoader, LongerPaletteChunkUsesItsFirstEntries) {
    Bytes palette = TestPalette();
    palette.resize(1030, 9);
    const auto m = Load(VoxFile(Chunk("RGBA", palette)));
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(SamePalette(*m, TestPalette()));
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Warning), 1);
}

TEST_F(VoxLoader, EveryTruncationIsSafe) {
    // The chunked form: any cut inside the MAIN chunk's children is an early end.
    const Bytes chunked = ChunkedFile(false);
    for (size_t n = 0; n < chunked.size(); ++n) {
        std::string error;
        EXPECT_EQ(Load(Bytes(chunked.begin(), chunked.begin() + n), &error), nullptr) << "cut at " << n;
        EXPECT_FALSE(error.empty()) << "cut at " << n;
    }
    // The compact form: a cut inside the records fails; a cut inside the palette falls back to the
    // default palette.
    const Bytes compact = VornFile(RECORDS, TestPalette());
    const size_t recordsEnd = 8 + 4 * RECORDS.size();
    for (size_t n = 0; n < compact.size(); ++n) {
        const auto m = Load(Bytes(compact.begin(), compact.begin() + n));
        if (n < recordsEnd) {
            EXPECT_EQ(m, nullptr) << "cut at " << n;
        } else {
            ASSERT_NE(m, nullptr) << "cut at " << n;
            ExpectRecordsLoaded(*m);
            EXPECT_FALSE(m->paletteFromFile) << "cut at " << n;
        }
    }
}
