// Level themes: reading the themes (bad entries and values answered with a log line and a default,
// an unknown theme with the fallback), and painting a level with one: its board, the pieces of its
// boxes, pillars and piles by palette slot, and the ground's gradient.
#include "game/presentation/LevelTheme.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/LevelBoard.h"
#include "game/voxel/Fragment.h"
#include "tests/game/voxel/VoxelWorldFixture.h"

#include <gtest/gtest.h>

namespace {

using Engine::Color;
using Engine::LogCapture;
using Engine::LogLevel;

void ExpectColor(Color actual, Color expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-3f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-3f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-3f) << what;
}

const char* TWO_THEMES = R"({"fallback": "town", "themes": [
  {"id": "town", "board": "#FF0000", "background": ["#000010", "#000020"], "palette": ["#010101", "#020202"]},
  {"id": "farm", "board": "#00FF00", "palette": ["#0000FF"]}]})";

TEST(LevelThemes, KnownThemesReadAndUnknownOnesGetTheFallback) {
    LogCapture log;
    const Vorn::ThemeBook book = Vorn::ParseLevelThemes(TWO_THEMES, "t");
    ASSERT_EQ(book.themes.size(), 2u);
    EXPECT_EQ(log.CountAt(LogLevel::Warning) + log.CountAt(LogLevel::Error), 0);

    const Vorn::ThemeLook& farm = Vorn::FindLevelTheme(book, "farm");
    EXPECT_EQ(farm.id, "farm");
    ExpectColor(farm.board, {0, 1, 0, 1}, "farm board");
    ExpectColor(farm.backgroundFar, Vorn::ThemeLook{}.backgroundFar, "farm keeps the default gradient");
    // Slots wrap round the palette, negative ones too.
    const Vorn::ThemeLook& town = Vorn::FindLevelTheme(book, "town");
    ExpectColor(town.PaletteColor(3), town.palette[1], "slot 3 of 2");
    ExpectColor(town.PaletteColor(-1), town.palette[1], "slot -1 of 2");

    const Vorn::ThemeLook& unknown = Vorn::FindLevelTheme(book, "moon");
    EXPECT_EQ(unknown.id, "town");
    EXPECT_TRUE(log.Contains("Level theme 'moon' is unknown; the level gets the 'town' look"));
}

TEST(LevelThemes, BadDocumentsAndEntriesAreLoggedAndLeftOut) {
    struct Case {
        const char* name;
        const char* text;
        size_t themes;        // themes kept
        const char* fallback; // what an unknown id gets
        const char* logged;   // a line that says what was wrong
    };
    const Case cases[] = {
        {"not JSON", "{", 0, "built-in", "expected an object with a \"themes\" list"},
        {"no themes list", R"({"themes": {}})", 0, "built-in", "expected an object with a \"themes\" list"},
        {"entry without id", R"({"fallback": "a", "themes": [{"board": "#FFFFFF"}, {"id": "a"}]})", 1, "a",
         "entry 0: no \"id\"; skipped"},
        {"repeated id", R"({"fallback": "a", "themes": [{"id": "a"}, {"id": "a"}]})", 1, "a",
         "id 'a' is already described; skipped"},
        {"fallback names no theme", R"({"fallback": "zz", "themes": [{"id": "a"}, {"id": "b"}]})", 2, "a",
         "the fallback 'zz' is not a theme; 'a' stands in"},
        {"bad colour", R"({"fallback": "a", "themes": [{"id": "a", "board": "pink"}]})", 1, "a", "\"board\""},
        {"background not a pair", R"({"fallback": "a", "themes": [{"id": "a", "background": "#FFFFFF"}]})", 1,
         "a", "must be a list of two colours"},
        {"empty palette", R"({"fallback": "a", "themes": [{"id": "a", "palette": ["x"]}]})", 1, "a",
         "\"palette\" holds no colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const Vorn::ThemeBook book = Vorn::ParseLevelThemes(c.text, "t");
        EXPECT_EQ(book.themes.size(), c.themes);
        EXPECT_TRUE(log.Contains(c.logged));
        const Vorn::ThemeLook& look = Vorn::FindLevelTheme(book, "unknown");
        EXPECT_EQ(look.id, c.fallback);
        EXPECT_FALSE(look.palette.empty());
    }
}

TEST(LevelThemes, ShippedThemesAreAllReadWithoutComplaint) {
    voxel_world_test::VoxelWorld w;
    LogCapture log;
    const Vorn::ThemeBook& book = Vorn::LevelThemes();
    EXPECT_GE(book.themes.size(), 4u);
    EXPECT_EQ(log.CountAt(LogLevel::Warning) + log.CountAt(LogLevel::Error), 0);
    for (const auto& look : book.themes)
        EXPECT_GE(look.palette.size(), 3u) << look.id;
}

// A farm level with a board, a box, a pillar, a pile and a marker on a bare node.
const char* THEMED_LEVEL = R"({"nodes": [{"name": "Themed", "components": [{"type": "Level"},
  {"type": "LevelTheme", "theme": "farm"}], "children": [
  {"name": "Board", "components": [{"type": "LevelBoard", "width": 6, "depth": 6}]},
  {"name": "Box", "position": [-2, 0.3, 0], "scale": [0.6, 0.6, 0.6], "components": [{"type": "StaticGroup"},
    {"type": "FragmentBox", "fragmentTemplate": "Templates/CubeFragment"}, {"type": "ThemePaint", "slot": 0}]},
  {"name": "Pillar", "position": [2, 0.5, 0], "scale": [0.8, 1, 0.8], "components": [{"type": "StaticGroup"},
    {"type": "FragmentPillar", "fragmentTemplate": "Templates/CubeFragment"}, {"type": "ThemePaint", "slot": 1}]},
  {"name": "Pile", "position": [0, 0, 2], "components": [{"type": "StaticGroup"}, {"type": "FragmentCollection"},
    {"type": "ThemePaint", "slot": 7}], "children": [
    {"template": "Templates/CubeFragment", "name": "Cube 0", "position": [0, 0.2, 0]},
    {"template": "Templates/CubeFragment", "name": "Cube 1", "position": [0.5, 0.2, 0]}]},
  {"name": "Bare", "components": [{"type": "ThemePaint", "slot": 0}]},
  {"name": "Next", "components": [{"type": "NextLevel"}]}]}]})";

Color PieceColor(Engine::Node* group) {
    auto pieces = group->GetComponentsInChildren<Vorn::Fragment>(true);
    EXPECT_FALSE(pieces.empty()) << group->Name();
    if (pieces.empty() || !pieces.front()->MeshRenderer()) return {};
    return pieces.front()->MeshRenderer()->SharedMaterial()->GetColor();
}

TEST(LevelThemes, ApplyPaintsTheBoardAndEveryPaintedShapeBeforeItsPiecesAreMade) {
    voxel_world_test::VoxelWorld w;
    auto layout = VornTest::ParseLayout("Levels/Themed", THEMED_LEVEL);
    ASSERT_TRUE(layout);
    Engine::Node* root = Engine::LayoutBuilder(w.loop.World(), Engine::AssetStore::Current())
                             .Instantiate(*layout, w.loop.World().CreateNode("Screen"));
    ASSERT_NE(root, nullptr);
    auto* level = root->GetComponent<Vorn::Level>();
    auto* theme = root->GetComponent<Vorn::LevelTheme>();
    ASSERT_TRUE(level && theme);
    const Vorn::ThemeLook& farm = Vorn::FindLevelTheme(Vorn::LevelThemes(), "farm");
    ASSERT_EQ(farm.id, "farm");
    ASSERT_GE(farm.palette.size(), 3u);
    ASSERT_LT(farm.palette.size(), 8u); // slot 7 wraps

    LogCapture log;
    theme->Apply(*level);
    w.gameplay->SetLevel(level);
    level->Init();

    ExpectColor(level->BackgroundColor(), farm.backgroundNear, "background");
    auto* board = root->GetComponentInChildren<Vorn::LevelBoard>();
    ASSERT_NE(board, nullptr);
    ExpectColor(board->Renderer()->SharedMaterial()->GetColor(), farm.board, "board");
    ExpectColor(PieceColor(root->Find("Box")), farm.PaletteColor(0), "box");
    ExpectColor(PieceColor(root->Find("Pillar")), farm.PaletteColor(1), "pillar");
    ExpectColor(PieceColor(root->Find("Pile")), farm.PaletteColor(7), "pile");
    EXPECT_TRUE(log.Contains("ThemePaint on 'Bare': no box, pillar or pile on its node to paint"));
    // The pile's colour is its own: the template's shared piece material is left as it was.
    Engine::Node* other =
        Engine::Instantiate("Templates/CubeFragment", w.loop.World().CreateNode("Elsewhere"));
    ASSERT_NE(other, nullptr);
    auto* loose = other->GetComponent<Vorn::Fragment>();
    ASSERT_TRUE(loose && loose->MeshRenderer());
    EXPECT_NE(loose->MeshRenderer()->SharedMaterial(),
              root->Find("Pile")->GetComponentInChildren<Vorn::Fragment>()->MeshRenderer()->SharedMaterial());
}

TEST(LevelThemes, PaintBackgroundGivesTheGroundTheGradientAndTheCameraTheFarColour) {
    voxel_world_test::VoxelWorld w;
    Engine::Node* ground = w.loop.World().CreateNode("Ground");
    auto* filter = ground->AddComponent<Engine::MeshFilter>();
    auto* renderer = ground->AddComponent<Engine::MeshRenderer>();
    auto* camera = w.loop.World().CreateNode("Camera")->AddComponent<Engine::Camera>();
    auto* theme = w.loop.World().CreateNode("Level")->AddComponent<Vorn::LevelTheme>();
    theme->theme = "harbour";
    theme->PaintBackground(renderer, camera);

    const Vorn::ThemeLook& look = theme->Look();
    ASSERT_EQ(look.id, "harbour");
    ExpectColor(camera->BackgroundColor(), look.backgroundFar, "clear colour");
    ASSERT_TRUE(filter->SharedMesh());
    const auto& vertices = filter->SharedMesh()->Vertices();
    const auto& colors = filter->SharedMesh()->Colors();
    ASSERT_EQ(colors.size(), vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        ExpectColor(colors[i], vertices[i].z < 0 ? look.backgroundNear : look.backgroundFar,
                    "vertex " + std::to_string(i));
    // Null parts are skipped, not dereferenced.
    theme->PaintBackground(nullptr, nullptr);
}

} // namespace
