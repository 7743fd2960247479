// The local preference store: values survive a restart bit for bit, changes reach the file soon
// on their own, a bad or missing file gives the defaults with a log line, and a write that cannot
// complete leaves the previous file whole.
#include "platform/storage/AtomicFile.h"
#include "platform/storage/FilePreferenceStore.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using Platform::FilePreferenceStore;

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FilePreferenceStore, ValuesSurviveARestartAndKeepTheirKind) {
    VornTest::TempDir dir;
    const auto file = dir.Path() / FilePreferenceStore::FILE_NAME;
    const float third = 1.0f / 3.0f;
    {
        FilePreferenceStore store(file);
        store.SetInt("PlayCount", 12);
        store.SetInt("OPTION_SFX", 0);
        store.SetFloat("tunning_speed", third);
        store.SetInt("gone", 5);
        store.DeleteKey("gone");
    } // closing writes what is pending
    FilePreferenceStore store(file);
    EXPECT_EQ(store.GetInt("PlayCount", -1), 12);
    EXPECT_EQ(store.GetInt("OPTION_SFX", 1), 0);
    EXPECT_EQ(store.GetFloat("tunning_speed"), third);
    EXPECT_FALSE(store.HasKey("gone"));
    // A key holds one kind of value: read as the other kind, it gives the default.
    EXPECT_EQ(store.GetFloat("PlayCount", -2.5f), -2.5f);
    EXPECT_EQ(store.GetInt("tunning_speed", 9), 9);
}

TEST(FilePreferenceStore, AChangeReachesTheFileWithoutASaveOrAClose) {
    VornTest::TempDir dir;
    const auto file = dir.Path() / FilePreferenceStore::FILE_NAME;
    FilePreferenceStore store(file, {std::chrono::milliseconds(20)});
    store.SetInt("OPTION_VIBRATION", 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ReadAll(file).find("OPTION_VIBRATION") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    FilePreferenceStore reader(file);
    EXPECT_EQ(reader.GetInt("OPTION_VIBRATION", 1), 0);
}

TEST(FilePreferenceStore, ABadOrMissingFileGivesTheDefaultsWithALogLine) {
    struct Case {
        const char* name;
        const char* content; // null: no file
        const char* logged;
        int keptValue; // what "ok" reads as (-1: the default)
    };
    const Case cases[] = {
        {"missing", nullptr, "no file at", -1},
        {"not JSON", "{\"int\": {\"ok\": 1", "is damaged", -1},
        {"not an object", "[1, 2]", "is damaged", -1},
        {"empty", "", "is damaged", -1},
        {"bad entries",
         R"({"int": {"ok": 4, "text": "x", "huge": 1e30, "big": 4294967296}, "float": {"f": "y"}})",
         "skipped 4 entries", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VornTest::TempDir dir;
        const auto file = dir.Path() / FilePreferenceStore::FILE_NAME;
        if (c.content) dir.Write(FilePreferenceStore::FILE_NAME, c.content);
        Engine::LogCapture log;
        FilePreferenceStore store(file);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_EQ(store.GetInt("ok", -1), c.keptValue);
        EXPECT_FALSE(store.HasKey("text"));
        EXPECT_FALSE(store.HasKey("f"));
        // The first change replaces the damaged file with a good one.
        store.SetInt("after", 1);
        store.Save();
        EXPECT_EQ(FilePreferenceStore(file).GetInt("after"), 1);
    }
}

TEST(FilePreferenceStore, OnlyARegularFileUnderTheSizeLimitIsRead) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* logged;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         "it is a FIFO"},
        {"a link to an endless device",
         [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); },
         "it is a device"},
        {"over the limit",
         [](const std::filesystem::path& f) {
             std::ofstream(f) << R"({"int": {"ok": 3}})" << std::string(5u << 20, ' ');
         },
         "over the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VornTest::TempDir dir;
        const auto file = dir.Path() / FilePreferenceStore::FILE_NAME;
        c.make(file);
        Engine::LogCapture log;
        FilePreferenceStore store(file);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_EQ(store.GetInt("ok", -1), -1);
    }
}

TEST(AtomicFile, AFailedReplaceLeavesTheTargetAndNoTemporaryFile) {
    VornTest::TempDir dir;
    const auto target = dir.Path() / "save.dat";
    std::string error;
    ASSERT_TRUE(Platform::WriteFileAtomically(target, "first", error)) << error;
    ASSERT_TRUE(Platform::WriteFileAtomically(target, "second", error)) << error;
    EXPECT_EQ(ReadAll(target), "second");

    // A folder in the way: the rename cannot replace it.
    const auto folder = dir.Path() / "folder";
    std::filesystem::create_directories(folder / "inside");
    EXPECT_FALSE(Platform::WriteFileAtomically(folder, "x", error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));

    EXPECT_FALSE(Platform::WriteFileAtomically(dir.Path() / "no" / "such" / "folder.dat", "x", error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;

    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().string().find(Platform::ATOMIC_TEMP_SUFFIX), std::string::npos)
            << entry.path();
}

} // namespace
