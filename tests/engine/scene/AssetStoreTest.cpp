// The asset store: paths relative to the root, with or without extension; escapes refused.
#include "engine/assets/AssetStore.h"

#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

TEST(AssetStore, LoadsByPathWithOrWithoutExtensionAndCaches) {
    VornTest::TempDir dir;
    dir.Write("Levels/Alpha.json", "{}");
    AssetStore store(dir.Path());
    auto a = store.Load<TextAsset>("Levels/Alpha");
    auto b = store.Load<TextAsset>("Levels/Alpha");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "{}");
    EXPECT_EQ(a.get(), b.get());
    a.reset();
    EXPECT_EQ(store.ReleaseUnused(), 0) << "b still holds it";
    b.reset();
    EXPECT_EQ(store.ReleaseUnused(), 1);
}

TEST(AssetStore, RefusesPathsOutsideTheRoot) {
    VornTest::TempDir dir;
    dir.Write("root/ok.txt", "fine");
    dir.Write("secret.txt", "no");
    std::filesystem::create_symlink(dir.Path() / "secret.txt", dir.Path() / "root/link.txt");
    AssetStore store(dir.Path() / "root");
    LogCapture log;
    for (const char* bad : {"../secret.txt", "/etc/passwd", "a/../../secret.txt", "link.txt", ""}) {
        log.Clear();
        EXPECT_FALSE(store.ReadText(bad).has_value()) << bad;
        EXPECT_EQ(log.CountAt(LogLevel::Error), 1) << bad;
    }
    EXPECT_EQ(store.ReadText("ok.txt").value_or(""), "fine");
    EXPECT_EQ(store.ReadText("./ok.txt").value_or(""), "fine");
}

} // namespace

namespace {

TEST(AssetStore, AFailedLoadIsRememberedAndLoggedOnce) {
    VornTest::TempDir dir;
    dir.Write("Broken.bin", "x");
    AssetStore store(dir.Path());
    int attempts = 0;
    store.RegisterLoader<TextAsset>(
        {".bin"}, [&attempts](AssetStore&, const std::string&, const std::filesystem::path&) {
            ++attempts;
            Log::Error("damaged");
            return std::shared_ptr<TextAsset>();
        });
    LogCapture log;
    struct Case {
        const char* path;
        bool quietFirst;
        int errors; // after the first two loads
    };
    // The broken file's loader logs "damaged" while quiet; the first loud load adds the store's line.
    const Case cases[] = {{"Missing", false, 1}, {"Broken", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        log.Clear();
        attempts = 0;
        EXPECT_FALSE(store.Load<TextAsset>(c.path, c.quietFirst));
        EXPECT_FALSE(store.Load<TextAsset>(c.path));
        EXPECT_EQ(log.CountAt(LogLevel::Error), c.errors);
        for (int frame = 0; frame < 600; ++frame)
            EXPECT_FALSE(store.Load<TextAsset>(c.path));
        EXPECT_EQ(log.CountAt(LogLevel::Error), c.errors);
        EXPECT_LE(attempts, 1);
    }
    // A quiet lookup of a file not there yet finds it once it appears.
    EXPECT_FALSE(store.Load<BinaryAsset>("Later", true));
    dir.Write("Later", "here");
    EXPECT_TRUE(store.Load<BinaryAsset>("Later", true));
}

} // namespace
