// The CSV reader and the level catalogue: how text splits into lines and fields, which column the
// catalogue reads, and how level numbers pick a template.
#include "game/persistence/Profile.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/CSVReader.h"
#include "tests/game/voxel/VoxelWorldFixture.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::vector<std::string>>;

namespace {

// Collects what the reader hands over, copying each line because the reader reuses one list for
// all of them. The index check runs inside the callback, so every test that uses this helper also
// proves that indices start at 0 and go up by one per delivered line. Skipped empty lines
// therefore use up no index.
Lines Read(const std::string& text) {
    Lines lines;
    int expectedIndex = 0;
    Vorn::CSVReader::LoadFromString(text, [&](int index, const std::vector<std::string>& line) {
        EXPECT_EQ(index, expectedIndex++);
        lines.push_back(line);
    });
    return lines;
}

} // namespace

TEST(CSVReader, SplitsLinesAndFields) {
    struct Case {
        const char* name;
        std::string text;
        Lines lines;
    };
    // Text that stops inside quotes goes one of two ways. After an ordinary character the line is
    // still delivered, so a,"b gives {a, b}. After a comma, a line break or the opening quote
    // itself, the whole unfinished line is left out, including fields already complete: in the
    // case that ends in an opening quote, b is lost and only {a} remains.
    const Case cases[] = {
        {"empty text", "", {}},
        {"two lines", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"final line feed", "a,b\n", {{"a", "b"}}},
        {"CRLF reads as LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"carriage return dropped inside quotes too", "\"a\r\nb\"", {{"a\nb"}}},
        {"quoted comma and line feed", "\"x,\ny\",z", {{"x,\ny", "z"}}},
        {"doubled quote inside quotes", "\"a\"\"b\",c", {{"a\"b", "c"}}},
        {"quote pair outside quotes vanishes", "x\"\"y", {{"xy"}}},
        {"a quote may open mid-field", "ab\"c,d\"e", {{"abc,de"}}},
        {"empty lines are skipped", "\na\n\n\r\n\rb\n\n", {{"a"}, {"b"}}},
        {"a line of one comma is not empty", "a\n,\nb", {{"a"}, {"", ""}, {"b"}}},
        {"a line of an empty quoted field is not empty", "a\n\"\"\nb", {{"a"}, {""}, {"b"}}},
        {"bare CR ends a line", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
        {"CR, LF and CRLF mixed", "a\rb\nc\r\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"trailing comma ends the line without an empty field", "a,", {{"a"}}},
        {"empty fields between commas", ",,x", {{"", "", "x"}}},
        {"closing quote as the last character", "a,\"b\"", {{"a", "b"}}},
        {"text ending inside quotes still gives its line", "a,\"b", {{"a", "b"}}},
        {"text ending in a carriage return", "a\nb\r", {{"a"}, {"b"}}},
        {"carriage return inside quotes at the end", "a\n\"b\r", {{"a"}}},
        {"text ending in an opening quote", "a\nb,\"", {{"a"}}},
        {"text ending in a quoted comma", "a\n\"b,", {{"a"}}},
        {"text ending in a quoted line feed", "a\n\"b\n", {{"a"}}},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure message, since the comparison alone would not say
        // which row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.text), c.lines);
    }
}

TEST(CSVReader, LineListIsClearedAfterEachCall) {
    std::vector<const std::vector<std::string>*> seen;
    std::vector<size_t> sizes;
    Vorn::CSVReader::LoadFromString("a,b,c\nd", [&](int, const std::vector<std::string>& line) {
        // Only the address is kept, to be compared later. The size has to be taken here, because
        // the list is cleared once the callback returns.
        seen.push_back(&line);
        sizes.push_back(line.size());
    });
    // Stops the test here if the count is wrong, as the next line reads both entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]) << "one list, reused";
    // A size of 1 for the second line shows that nothing of the first line's three fields was left
    // in the shared list.
    EXPECT_EQ(sizes, (std::vector<size_t>{3, 1}));
}

TEST(LevelCatalogue, ReadsTheLevelColumn) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> names;
        std::string error; // part of the error, or "" for none
    };
    const Case cases[] = {
        {"Id,Level", "Id,Level\n1,Alpha\n2,Beta", {"Alpha", "Beta"}, ""},
        {"CRLF", "Id,Level\r\n1,Alpha\r\n2,Beta\r\n", {"Alpha", "Beta"}, ""},
        {"CR only", "Id,Level\r1,Alpha\r2,Beta\r", {"Alpha", "Beta"}, ""},
        {"trailing blank lines", "Id,Level\n1,Alpha\n2,Beta\n\n\r\n", {"Alpha", "Beta"}, ""},
        {"blank lines around the header and entries",
         "\n\nId,Level\n1,Alpha\n\n2,Beta\n",
         {"Alpha", "Beta"},
         ""},
        {"Level first, extra columns", "Level,Id,Notes\nAlpha,1,\"a, b\"\nBeta,2,x", {"Alpha", "Beta"}, ""},
        {"empty header cells are not columns", ",Level,\n,Alpha,", {"Alpha"}, ""},
        {"header only", "Id,Level\n", {}, ""},
        {"repeated column", "Level,Id,Level\nA,1,B", {}, "repeats"},
        {"no Level column", "Id,Name\n1,Alpha", {}, "no \"Level\" column"},
        {"empty text", "", {}, "no \"Level\" column"},
        {"line too short", "Id,Level\n1,Alpha\n2", {}, "line 3 has 1 cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(Vorn::AssetManager::ReadLevelColumn(c.text, error), c.names);
        // A successful read must leave the error exactly empty. For failures only a part of the
        // message is compared, so the wording around it may change freely.
        if (c.error.empty())
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(LevelCatalogue, LevelNumbersCycleThroughTheCatalogue) {
    VornTest::TempDir assets;
    assets.Write("NewLevelList.csv", "Id,Level\n1,Alpha\n2,Beta\n");
    // NAME is a placeholder. The search for it is case-sensitive, so it skips the lower-case
    // "name" key before it.
    const std::string level = R"({"nodes": [{"name": "NAME", "components": [{"type": "Level"}]}]})";
    for (const char* name : {"Alpha", "Beta"}) {
        std::string text = level;
        text.replace(text.find("NAME"), 4, name);
        assets.Write(std::string("Levels/") + name + ".json", text);
    }
    assets.Write("Templates/VoxFragment.json", "{\"nodes\": []}");
    assets.Write("Templates/VoxBlock.json", "{\"nodes\": []}");
    voxel_world_test::VoxelWorld w(assets.Path());
    EXPECT_EQ(Vorn::AssetManager::LevelList(), (std::vector<std::string>{"Alpha", "Beta"}));
    struct Case {
        int levelNumber;
        const char* expected;
    };
    // Numbers start at 1 and wrap: 3 gives index (3 - 1) % 2 = 0, Alpha. Zero is the telling low
    // case, because wrapping backwards would give Beta, while numbers below 1 must give the first
    // entry.
    for (const Case c : {Case{1, "Alpha"}, Case{2, "Beta"}, Case{3, "Alpha"}, Case{4, "Beta"},
                         Case{0, "Alpha"}, Case{-5, "Alpha"}}) {
        SCOPED_TRACE(c.levelNumber);
        auto layout = w.Assets().GetLevel(c.levelNumber);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->Path(), std::string("Levels/") + c.expected);
    }
}

TEST(LevelCatalogue, ShippedCatalogueNamesLoadableLevels) {
    voxel_world_test::VoxelWorld w;
    const auto& names = Vorn::AssetManager::LevelList();
    ASSERT_FALSE(names.empty());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // Level numbers start at 1, so entry i is asked for as i + 1.
        EXPECT_NE(w.Assets().GetLevel(static_cast<int>(i) + 1), nullptr);
    }
    // Without a number, the profile's level picks the entry.
    Vorn::Profile::Instance()->SetLevel(static_cast<int>(names.size()) + 2);
    // The profile's number is past the end, so it has to wrap as well: with five names it is 7,
    // and (7 - 1) % 5 = 1 picks the second name.
    auto layout = w.Assets().GetLevel();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->Path(), "Levels/" + names[1]);
}
