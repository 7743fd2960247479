// vorn-tool validate-levels run as a developer runs it: the shipped catalogue passes; on a copy of
// the assets with a catalogue of small fixture levels every faulty entry is reported on its own
// line, by number and name, and only those.
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using VornTest::RunCommand;

// Common start of each command below. With nothing appended the tool checks the shipped catalogue;
// the other tests append --catalogue, and where needed --assets, so the leading text has to stay
// free of options.
const std::string TOOL = std::string(VORN_BIN_DIR) + "/vorn-tool validate-levels";

// Splits at newlines and drops them. A final newline yields no extra empty entry, so lines.back()
// is the last line the tool printed. Empty text gives an empty vector, which is why callers assert
// that it is not empty before using back().
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// This and the two fragments below are single JSON objects without a trailing comma; whoever joins
// them adds the commas.
const std::string BOARD =
    R"({"name": "Board", "components": [{"type": "LevelBoard", "width": 8, "depth": 8}]})";

/// A level root with a ground board and the given children (JSON text of the "children" list's
/// items); `board` false leaves the board out.
std::string LevelWith(const std::string& children, bool board = true) {
    // The comma after the board is written even when nothing follows it, so with `board` true the
    // children text must hold at least one item or the JSON is malformed.
    return R"({"nodes": [{"name": "Fixture", "components": [{"type": "Level"}], "children": [)" +
           (board ? BOARD + "," : std::string()) + children + "]}]}";
}

const std::string SELL = R"({"template": "Templates/SellMachine", "name": "Sell machine"})";
// A complete marker has three parts: the tag, a trigger collider and the NextLevel component.
// UntaggedNext and SolidNext below each spell out a marker with one of these changed, so they do
// not use this constant.
const std::string NEXT =
    R"({"name": "Next", "tag": "Next", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "NextLevel"}]})";

} // namespace

TEST(ValidateLevels, ShippedCatalogueIsFine) {
    std::string out;
    const int code = RunCommand(TOOL, &out);
    EXPECT_EQ(code, 0) << out;
    const auto lines = Lines(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("all fine"), std::string::npos) << out;
}

TEST(ValidateLevels, EachFaultyEntryIsOneLineNamingTheLevel) {
    VornTest::TempDir dir;
    const fs::path assets = dir.Path() / "assets";
    // The fixtures are written into this copy, never into the real assets. The copy also supplies
    // templates the fixtures include, such as Templates/SellMachine.
    fs::copy(VORN_ASSETS_DIR, assets, fs::copy_options::recursive);

    struct Case {
        const char* name;    // catalogue entry
        std::string level;   // template text written to Levels/<name>.json; "" writes none
        const char* problem; // expected in the entry's line; nullptr: the entry is fine
    };
    // Position matters: entry i becomes catalogue row i + 1, and the expected output line is built
    // from that number. Each faulty entry has exactly one fault, because the checks below demand
    // one line per faulty entry.
    const std::vector<Case> cases = {
        {"Fine", LevelWith(SELL + "," + NEXT), nullptr},
        // Both come in through an include of a template that includes them in turn.
        {"FineThroughIncludes", LevelWith(R"({"template": "Levels/KitForTest", "name": "Kit"})"), nullptr},
        {"NoNext", LevelWith(SELL), "no next-level marker"},
        {"NoSell", LevelWith(NEXT), "no sell machine"},
        {"Missing", "", "level template 'Levels/Missing' does not exist"},
        {"", "", "the catalogue entry is empty"},
        {"UntaggedNext",
         LevelWith(SELL + R"(, {"name": "Next", "components": [{"type": "BoxCollider", "isTrigger": true},
                                                              {"type": "NextLevel"}]})"),
         "not \"Next\""},
        {"SolidNext",
         LevelWith(SELL + R"(, {"name": "Next", "tag": "Next", "components": [{"type": "BoxCollider"},
                                                                             {"type": "NextLevel"}]})"),
         "has no trigger collider"},
        {"TwoNext", LevelWith(SELL + "," + NEXT + "," + NEXT), "2 next-level markers"},
        {"BadLayout",
         LevelWith(SELL + "," + NEXT + R"(, {"name": "Odd", "components": [{"type": "NoSuchThing"}]})"),
         "unknown component 'NoSuchThing'"},
        {"NoLevelOnRoot",
         R"({"nodes": [{"name": "Bare", "children": [)" + BOARD + "," + SELL + "," + NEXT + "]}]}",
         "no Level on the template's root"},
        {"NoBoard", LevelWith(SELL + "," + NEXT, false), "no ground board"},
        {"UnknownInclude",
         LevelWith(SELL + "," + NEXT + R"(, {"template": "Templates/NoSuchKit", "name": "Kit"})"),
         "Templates/NoSuchKit"},
    };
    // The kit has no catalogue row, so it is not counted as a level. It is there only for
    // FineThroughIncludes, whose sell machine and marker are found two includes deep.
    dir.Write("assets/Levels/KitForTest.json",
              R"({"nodes": [{"name": "Kit", "children": [)" + SELL + "," + NEXT + "]}]}");
    std::string csv = "Id,Level\n";
    // An entry with empty level text gets a row but no file. That covers both "Missing" and the
    // nameless sixth entry, whose row is just "6,".
    for (size_t i = 0; i < cases.size(); ++i) {
        csv += std::to_string(i + 1) + "," + cases[i].name + "\n";
        if (!cases[i].level.empty())
            dir.Write(std::string("assets/Levels/") + cases[i].name + ".json", cases[i].level);
    }
    const fs::path catalogue = dir.Write("catalogue.csv", csv);

    std::string out;
    const int code = RunCommand(
        TOOL + " --assets '" + assets.string() + "' --catalogue '" + catalogue.string() + "'", &out);
    EXPECT_EQ(code, 1) << out;
    const auto lines = Lines(out);
    int faulty = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string("entry '") + c.name + "'");
        // The quote and colon close the prefix, so row 1 cannot also match the lines of rows 10 to
        // 13.
        const std::string prefix = "level " + std::to_string(i + 1) + " '" + c.name + "': ";
        std::vector<std::string> mine;
        for (const auto& line : lines)
            if (line.rfind(prefix, 0) == 0) mine.push_back(line);
        if (c.problem == nullptr) {
            EXPECT_TRUE(mine.empty()) << out;
            continue;
        }
        // Counted before the assertion below. The total is therefore taken from the table and not
        // from what the tool printed.
        ++faulty;
        // Has to be an ASSERT, since mine[0] is read next. A second line for the same entry fails
        // here too, which catches a fault that is reported twice.
        ASSERT_EQ(mine.size(), 1u) << out;
        EXPECT_NE(mine[0].find(c.problem), std::string::npos) << mine[0];
    }
    ASSERT_FALSE(lines.empty());
    // Problems and faulty levels are the same number because each has one fault. With 11 of the 13
    // entries faulty the line reads "validate-levels: 11 problems in 11 of 13 levels".
    EXPECT_EQ(lines.back(), "validate-levels: " + std::to_string(faulty) + " problems in " +
                                std::to_string(faulty) + " of " + std::to_string(cases.size()) + " levels")
        << out;
}

TEST(ValidateLevels, UnreadableCatalogueFailsWithOneLine) {
    VornTest::TempDir dir;
    const struct {
        const char* name;
        std::string csv; // "" : no file at all
        const char* problem;
    } cases[] = {
        {"no Level column", "Id,Name\n1,Alpha\n", "Level"},
        {"no entries", "Id,Level\n", "names no level"},
        {"no file", "", "could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The absent file's name is never written by another case, while list.csv is overwritten
        // by each case that has text.
        const fs::path file = c.csv.empty() ? dir.Path() / "absent.csv" : dir.Write("list.csv", c.csv);
        std::string out;
        EXPECT_EQ(RunCommand(TOOL + " --catalogue '" + file.string() + "'", &out), 1) << out;
        const auto lines = Lines(out);
        // Exactly two lines are expected, with the cause in the first. The size is asserted
        // because lines[0] is read next.
        ASSERT_EQ(lines.size(), 2u) << out;
        EXPECT_NE(lines[0].find(c.problem), std::string::npos) << out;
    }
}
