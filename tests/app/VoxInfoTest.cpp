// vorn-tool vox-info run as a user runs it: both forms of a model describe the same model, a file
// without a model, a file that cannot be loaded.
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// exitCode is -1 when the command did not end by exiting, as after a signal. The tests compare it
// with 0 or 1, so such a run fails them.
struct ToolRun {
    int exitCode;
    std::string out; // stdout only: the tool's answer
};

// Runs the tool through the shell and reads its answer back from a file. stderr goes to a file of
// its own, so a log line there cannot spoil the JSON on stdout. Each call overwrites out.txt, so
// the text is copied into the result before returning and one scratch folder serves several runs
// in turn.
ToolRun VoxInfo(const fs::path& file, const fs::path& scratch) {
    const fs::path out = scratch / "out.txt";
    const std::string cmd = std::string(VORN_BIN_DIR) + "/vorn-tool vox-info '" + file.string() + "' > '" +
                            out.string() + "' 2> '" + (scratch / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // std::system returns a wait status, not the exit code: on Linux an exit code of 1 arrives as
    // 256, which WEXITSTATUS turns back into 1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

/// The tool's stdout as one JSON object (a failed test when it is anything else).
nlohmann::json Answer(const ToolRun& run) {
    EXPECT_TRUE(nlohmann::json::accept(run.out)) << run.out;
    // The expectation above does not stop the test, and parse would throw on text that is not
    // JSON, so that case returns an empty object.
    return nlohmann::json::accept(run.out) ? nlohmann::json::parse(run.out) : nlohmann::json::object();
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

fs::path Voxels() {
    return fs::path(VORN_ASSETS_DIR) / "Voxels";
}

} // namespace

TEST(VoxInfo, BothFormsOfAModelDescribeTheSameModel) {
    VornTest::TempDir dir;
    int pairs = 0;
    for (const auto& entry : fs::directory_iterator(Voxels())) {
        const fs::path& vox = entry.path();
        fs::path vorn = vox;
        vorn.replace_extension(".vorn");
        // Only the .vox file of a pair counts. A .vorn entry would otherwise be compared with
        // itself, since replacing its extension gives the same path.
        if (vox.extension() != ".vox" || !fs::exists(vorn)) continue;
        SCOPED_TRACE(vox.stem().string());
        ++pairs;
        const ToolRun a = VoxInfo(vox, dir.Path()), b = VoxInfo(vorn, dir.Path());
        ASSERT_EQ(a.exitCode, 0) << a.out;
        ASSERT_EQ(b.exitCode, 0) << b.out;
        const auto chunked = Answer(a), compact = Answer(b);
        EXPECT_EQ(chunked["form"], "VOX");
        EXPECT_EQ(compact["form"], "VORN");
        // The form is left out of this list because it is the one value that must differ.
        for (const char* key : {"bounds", "filled", "grid", "paletteHash"}) {
            EXPECT_EQ(chunked[key], compact[key]) << key;
        }
        // A real model, not two empty answers that happen to agree.
        ASSERT_TRUE(chunked["bounds"].is_array());
        // Six numbers, lowest and highest per axis: axis 1 reads indexes 2 and 3. Both ends are
        // inclusive, so equal ends are allowed, and 63 is the highest coordinate.
        const auto& bounds = chunked["bounds"];
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(bounds[2 * axis].get<int>(), bounds[2 * axis + 1].get<int>());
            EXPECT_GE(bounds[2 * axis].get<int>(), 0);
            EXPECT_LE(bounds[2 * axis + 1].get<int>(), 63);
        }
        EXPECT_GT(chunked["filled"].get<int>(), 0);
        EXPECT_EQ(chunked["grid"].get<std::string>().size(), 16u);
    }
    // Without this the test would pass having compared nothing.
    EXPECT_GT(pairs, 0) << "no model in both forms under " << Voxels();
}

// A readable file that holds no model is an answer, not a failure: exit code 0 with nulls, unlike
// the load errors of the next test.
TEST(VoxInfo, FileWithoutAModelGivesANullForm) {
    VornTest::TempDir dir;
    // The lengths are given because the bytes contain zeros, at which a string built from a plain
    // literal would end. The second case is 8 bytes of file header, a 12-byte chunk header and 4
    // bytes of content: 24.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"unknown magic", std::string("GIF89a\x01\x00\x01\x00", 10)},
        {"chunked file whose first chunk is not MAIN",
         std::string("VOX \x96\0\0\0PACK\4\0\0\0\0\0\0\0\1\0\0\0", 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = VoxInfo(dir.Write("none.bin", c.bytes), dir.Path());
        EXPECT_EQ(run.exitCode, 0) << run.out;
        const auto answer = Answer(run);
        // Must stop the test when the key is absent: answer is const, and operator[] on a const
        // JSON object may not be given a missing key.
        ASSERT_TRUE(answer.contains("form")) << run.out;
        EXPECT_TRUE(answer["form"].is_null());
        EXPECT_TRUE(answer["bounds"].is_null());
        EXPECT_EQ(answer["filled"], 0);
    }
}

TEST(VoxInfo, FileThatCannotBeLoadedGivesAnErrorAndExitCode1) {
    VornTest::TempDir dir;
    // Cut inside the first voxel record: the compact form's records follow the magic and a count; the
    // chunked form's follow the "XYZI" chunk's 12-byte header and a count.
    const std::string compact = Bytes(Voxels() / "barrel.vorn"), chunked = Bytes(Voxels() / "barrel.vox");
    const size_t records = chunked.find("XYZI");
    // These two checks also catch a model file that could not be read, since Bytes then returns an
    // empty string.
    ASSERT_GT(compact.size(), 10u);
    ASSERT_NE(records, std::string::npos);
    const struct {
        const char* name;
        fs::path file;
    } cases[] = {
        {"compact form cut short", dir.Write("short.vorn", compact.substr(0, 10))},
        {"chunked form cut short", dir.Write("short.vox", chunked.substr(0, records + 12 + 4 + 2))},
        {"no such file", dir.Path() / "missing.vox"},
        {"a folder", dir.Path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = VoxInfo(c.file, dir.Path());
        EXPECT_EQ(run.exitCode, 1) << run.out;
        const auto answer = Answer(run);
        ASSERT_TRUE(answer.contains("error")) << run.out;
        EXPECT_FALSE(answer["error"].get<std::string>().empty());
        // The key must be absent altogether; a null form would mean a file that loaded but has no
        // model.
        EXPECT_FALSE(answer.contains("form"));
    }
}
