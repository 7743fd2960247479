// The level-preview capturer walking the catalogue, the board framing and the contact sheet.
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIo.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Font.h"
#include "game/device/AutoScreenshot.h"
#include "game/device/ContactSheet.h"
#include "game/device/PreviewFraming.h"
#include "game/persistence/Profile.h"
#include "tests/game/gameplay/controller/GameplayScreenRun.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

using namespace Vorn;

namespace {

/// A gameplay screen with the capturer on its root, over a catalogue of `entries` test levels.
void WriteCapturingScreen(const VornTest::TestAssets& assets, int entries) {
    auto screen = Engine::Json::parse(VornTest::GameplayScreenLayout(""));
    screen["nodes"][0]["components"].push_back({{"type", "AutoScreenshot"}});
    assets.Write("Scenes/Gameplay.json", screen.dump());
    std::string csv = "Id,Level\n";
    for (int i = 1; i <= entries; ++i)
        csv += std::to_string(i) + ",BoardTest\n";
    assets.Write("NewLevelList.csv", csv);
}

TEST(AutoScreenshot, CapturesFromTheProfileLevelToTheLastEntryAndStopsThere) {
    struct Case {
        int entries, start;
        std::vector<std::string> files;
        int finalLevel;
    };
    const Case cases[] = {
        {11, 9, {"Level_009.png", "Level_010.png", "Level_011.png"}, 11},
        {50, 48, {"Level_048.png", "Level_049.png", "Level_050.png"}, 50},
        // A profile already past the catalogue's end takes one step and stops, instead of walking for ever.
        {50, 60, {"Level_060.png", "Level_061.png"}, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " entries from " + std::to_string(c.start));
        VornTest::GameplayScreenRun run;
        WriteCapturingScreen(run.assets, c.entries);
        std::vector<std::string> files;
        std::vector<int> levelAfterCapture;
        AutoScreenshot::SetFolder(run.t.data.Path() / "shots");
        AutoScreenshot::SetCapture([&](const std::filesystem::path& file) {
            EXPECT_EQ(file.parent_path(), run.t.data.Path() / "shots" / "Preview");
            files.push_back(file.filename().string());
            return true;
        });
        Profile::Instance()->SetLevel(c.start);
        ASSERT_TRUE(run.t.Systems().scenes->LoadScene("GameManager"));
        EXPECT_TRUE(run.t.StepUntil([] { return AutoScreenshot::WalkDone(); }, 2000));
        run.t.Step(120); // the walk is over: no further capture, no further level
        AutoScreenshot::SetCapture({});
        AutoScreenshot::SetFolder({});
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(Profile::Instance()->Level(), c.finalLevel);
        EXPECT_FALSE(AutoScreenshot::goNext);
        EXPECT_EQ(AutoScreenshot::Captures(), static_cast<int>(c.files.size()));
    }
}

TEST(AutoScreenshot, PreviewPathHasAtLeastThreeDigits) {
    EXPECT_EQ(AutoScreenshot::PreviewPath(7), "Preview/Level_007.png");
    EXPECT_EQ(AutoScreenshot::PreviewPath(9), "Preview/Level_009.png");
    EXPECT_EQ(AutoScreenshot::PreviewPath(123), "Preview/Level_123.png");
    EXPECT_EQ(AutoScreenshot::PreviewPath(1234), "Preview/Level_1234.png");
}

TEST(PreviewFraming, EveryCornerOfTheBoxIsInsideTheView) {
    VornTest::TestLoop t;
    Engine::Node* node = t.World().CreateNode("Camera");
    auto* camera = node->AddComponent<Engine::Camera>();
    camera->SetFieldOfView(42);
    camera->SetAspect(540.0f / 960.0f);
    node->SetEulerAngles({45, 0, 0});
    const Engine::Bounds box{{2, 1, 5}, {9, 1.5f, 14}};
    node->SetPosition(PreviewFraming::FramingPosition(*camera, box));
    const float tanY = std::tan(21 * 3.14159265f / 180), tanX = tanY * camera->Aspect();
    float widest = 0;
    for (int i = 0; i < 8; ++i) {
        const Engine::Vec3 p =
            box.center + Engine::Vec3{box.extents.x * (i & 1 ? 1 : -1), box.extents.y * (i & 2 ? 1 : -1),
                                      box.extents.z * (i & 4 ? 1 : -1)};
        const Engine::Vec3 d = p - node->Position();
        const float z = Engine::Vec3::Dot(d, node->Forward());
        ASSERT_GT(z, 0);
        const float x = std::abs(Engine::Vec3::Dot(d, node->Right())) / (z * tanX);
        const float y = std::abs(Engine::Vec3::Dot(d, node->Up())) / (z * tanY);
        EXPECT_LE(x, 1.0f);
        EXPECT_LE(y, 1.0f);
        widest = std::max({widest, x, y});
    }
    EXPECT_GT(widest, 0.9f) << "framed tightly, not from far away";
}

void WriteSolidPng(const std::filesystem::path& file, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i)
        rgba.insert(rgba.end(), {r, g, b, 255});
    ASSERT_TRUE(Engine::WritePng(file, w, h, rgba));
}

/// The captions' font, as the previews load it.
std::shared_ptr<Engine::Font> CaptionFont() {
    std::ifstream file(std::filesystem::path(VORN_ASSETS_DIR) / "Fonts/DejaVuSans-Bold.ttf",
                       std::ios::binary);
    return Engine::Font::FromBytes(
        std::vector<unsigned char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()),
        "bold");
}

/// A written sheet read back, with top-down pixel access on its bottom-up rows.
struct SheetPixels {
    int w = 0, h = 0;
    std::vector<uint8_t> px;

    bool Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        return Engine::DecodeImage(bytes, w, h, px);
    }
    const uint8_t* At(int x, int y) const {
        return &px[(static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    }
};

TEST(ContactSheet, OneCaptionedTilePerLevelAndGreyForAMissingPicture) {
    VornTest::TempDir dir;
    WriteSolidPng(dir.Path() / "a.png", 108, 192, 255, 0, 0);
    WriteSolidPng(dir.Path() / "b.png", 108, 192, 0, 0, 255);
    auto font = CaptionFont();
    ASSERT_TRUE(font);

    ContactSheetLayout layout;
    layout.columns = 2;
    layout.tileWidth = 54;
    Engine::LogCapture log;
    ASSERT_TRUE(WriteContactSheet({{dir.Path() / "a.png", "1. Alpha"},
                                   {dir.Path() / "b.png", "2. Beta"},
                                   {dir.Path() / "none.png", "3. Gamma"}},
                                  dir.Path() / "sheet.png", *font, layout));
    EXPECT_TRUE(log.Contains("none.png is not a readable picture"));

    SheetPixels sheet;
    ASSERT_TRUE(sheet.Read(dir.Path() / "sheet.png"));
    const int tileH = 96, cellW = 54 + layout.margin, cellH = tileH + layout.captionHeight + layout.margin;
    EXPECT_EQ(sheet.w, 2 * cellW + layout.margin);
    EXPECT_EQ(sheet.h, 2 * cellH + layout.margin);
    auto at = [&](int x, int y) { return sheet.At(x, y); };
    const int m = layout.margin;
    EXPECT_EQ(at(m + 27, m + 48)[0], 255) << "first tile red";
    EXPECT_EQ(at(m + cellW + 27, m + 48)[2], 255) << "second tile blue";
    EXPECT_EQ(at(m + 27, m + cellH + 48)[0], 110) << "missing picture grey";
    int captionWhite = 0;
    for (int y = m + tileH; y < m + tileH + layout.captionHeight; ++y)
        for (int x = m; x < m + 54; ++x)
            captionWhite += at(x, y)[0] > 200 && at(x, y)[2] > 200;
    EXPECT_GT(captionWhite, 20) << "the caption is drawn";

    EXPECT_FALSE(WriteContactSheet({}, dir.Path() / "empty.png", *font));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "empty.png"));
}

// A long name at the set size is wider than its tile: the caption shrinks to fit instead of losing
// its ends (a clipped "11. Fountain Square" read "1. Fountain Squar").
TEST(ContactSheet, ALongCaptionShrinksToItsTileInsteadOfBeingClipped) {
    VornTest::TempDir dir;
    WriteSolidPng(dir.Path() / "a.png", 108, 192, 0, 0, 0);
    auto font = CaptionFont();
    ASSERT_TRUE(font);
    ContactSheetLayout layout;
    layout.columns = 1;
    layout.tileWidth = 160;
    ASSERT_TRUE(WriteContactSheet({{dir.Path() / "a.png", "11. Fountain Square"}}, dir.Path() / "sheet.png",
                                  *font, layout));
    SheetPixels sheet;
    ASSERT_TRUE(sheet.Read(dir.Path() / "sheet.png"));
    auto at = [&](int x, int y) { return sheet.At(x, y); };
    const int m = layout.margin, top = m + 160 * 192 / 108;
    int white = 0, atTheEdges = 0;
    for (int y = top; y < top + layout.captionHeight; ++y)
        for (int x = m; x < m + layout.tileWidth; ++x) {
            const bool lit = at(x, y)[0] > 128;
            white += lit;
            atTheEdges += lit && (x < m + 2 || x >= m + layout.tileWidth - 2);
        }
    EXPECT_GT(white, 100) << "the caption is drawn";
    EXPECT_EQ(atTheEdges, 0) << "and nothing of it is cut off at the tile's sides";
}

TEST(ContactSheet, ACaptionWiderThanItsTileIsCutNotShifted) {
    // The same caption centred in a wide tile and in one 2 * SHIFT pixels narrower: the narrow
    // tile shows the middle of the wide one's caption, pixel for pixel, although there the first
    // glyphs start left of the box (at negative offsets). At the smallest caption size neither tile
    // shrinks the caption to fit, so both draw it alike.
    constexpr int WIDE = 240, SHIFT = 90, NARROW = WIDE - 2 * SHIFT;
    VornTest::TempDir dir;
    auto font = CaptionFont();
    ASSERT_TRUE(font);
    ContactSheetLayout layout;
    layout.captionPixelSize = 8;
    Engine::LogCapture log; // the tiles' pictures are missing on purpose
    SheetPixels sheets[2];
    for (int i = 0; i < 2; ++i) {
        layout.tileWidth = i == 0 ? WIDE : NARROW;
        const auto file = dir.Path() / ("sheet" + std::to_string(i) + ".png");
        ASSERT_TRUE(WriteContactSheet({{dir.Path() / "none.png", "3. Gamma Gamma Gamma Gamma Gamma"}}, file,
                                      *font, layout));
        ASSERT_TRUE(sheets[i].Read(file));
    }
    // The caption box's pixel (x, y), top-down; the tiles are grey and 16:9 without a picture.
    auto caption = [&](const SheetPixels& s, int tileWidth, int x, int y) {
        return s.At(layout.margin + x, layout.margin + tileWidth * 16 / 9 + y)[0];
    };
    int differing = 0, ink = 0;
    for (int y = 0; y < layout.captionHeight; ++y)
        for (int x = 0; x < NARROW; ++x) {
            const uint8_t narrow = caption(sheets[1], NARROW, x, y),
                          wide = caption(sheets[0], WIDE, x + SHIFT, y);
            differing += narrow != wide;
            ink += wide > 200;
        }
    EXPECT_GT(ink, 20) << "the middle of the caption has ink";
    EXPECT_EQ(differing, 0) << "pixels of the narrow tile's caption off from the wide one's";
}

} // namespace
