// A game run on a copy of the assets in which the gameplay screen is a small test screen (its
// controller with every label, bar, badge and a navigation surface, no tornado) and the HUD and
// home screens are bare screens, so that what is tested here does not hang on those screens.
// Shared by the controller and the game-flow tests.
#pragma once

#include "tests/support/GameTestLoop.h"

#include <filesystem>
#include <string>

namespace VornTest {

/// The test screen; `testLevel` is a template path or empty (the catalogue's level).
inline std::string GameplayScreenLayout(const std::string& testLevel) {
    const std::string level = testLevel.empty() ? "null" : "\"" + testLevel + "\"";
    return R"({ "nodes": [ { "name": "Gameplay", "components": [
      { "type": "GameplayScene", "gameplay": "gameplay" },
      { "type": "Gameplay", "id": "gameplay", "messageText": "message", "levelName": "levelName",
        "testLevel": )" +
           level + R"(, "currentLevelText": "current", "currentLevelTextShadow": "currentShadow",
        "nextLevelText": "next", "nextLevelTextShadow": "nextShadow", "fillImage": "fill", "nextImage": "nextBadge",
        "controlTypeText": "controlType", "touchDot": "touchDot", "navMeshSurface": "surface",
        "dataConfigSO": "DataConfig", "sellBonus": "sellBonus", "powerBonus": "powerBonus", "capBonus": "capBonus" } ],
    "children": [
      { "name": "Surface", "components": [ { "type": "NavMeshSurface", "id": "surface" } ] },
      { "name": "Message", "scale": [0, 0, 0], "components": [ { "type": "Text", "id": "message" } ] },
      { "name": "LevelName", "components": [ { "type": "Text", "id": "levelName" } ] },
      { "name": "Current", "components": [ { "type": "Text", "id": "current" } ] },
      { "name": "CurrentShadow", "components": [ { "type": "Text", "id": "currentShadow" } ] },
      { "name": "Next", "components": [ { "type": "Text", "id": "next" } ] },
      { "name": "NextShadow", "components": [ { "type": "Text", "id": "nextShadow" } ] },
      { "name": "Fill", "components": [ { "type": "Image", "id": "fill" } ] },
      { "name": "NextBadge", "components": [ { "type": "Image", "id": "nextBadge", "color": "#FFFFFF" } ] },
      { "name": "ControlType", "components": [ { "type": "Text", "id": "controlType" } ] },
      { "name": "TouchDot", "components": [ { "type": "Image", "id": "touchDot" } ] },
      { "name": "SellBonus", "id": "sellBonus", "active": false, "scale": [0, 0, 0],
        "components": [ { "type": "CountingTimer", "countTimer": "sellLabel" } ],
        "children": [ { "name": "Label", "components": [ { "type": "Text", "id": "sellLabel", "text": "x2" } ] } ] },
      { "name": "PowerBonus", "id": "powerBonus", "active": false, "scale": [0, 0, 0],
        "components": [ { "type": "CountingTimer", "countTimer": "powerLabel" } ],
        "children": [ { "name": "Label", "components": [ { "type": "Text", "id": "powerLabel", "text": "x2" } ] } ] },
      { "name": "CapBonus", "id": "capBonus", "active": false, "scale": [0, 0, 0],
        "components": [ { "type": "CountingTimer", "countTimer": "capLabel" } ],
        "children": [ { "name": "Label", "components": [ { "type": "Text", "id": "capLabel", "text": "x2" } ] } ] }
    ] } ] })";
}

/// A small level: a 4 x 6 board of 1-unit tiles, a crate of pieces and the next-level zone.
inline const char* TEST_LEVEL = R"({ "nodes": [ { "name": "BoardTest", "components": [ { "type": "Level" } ],
  "children": [
    { "name": "Board", "components": [ { "type": "LevelBoard", "width": 4, "depth": 6, "tileSize": 1,
                                          "color": "#336699" } ] },
    { "name": "Crate", "position": [1, 0.5, 1], "components": [ { "type": "StaticGroup" },
      { "type": "FragmentBox", "fragmentTemplate": "Templates/CubeFragment" } ] },
    { "name": "NextLevel", "tag": "Next", "position": [0, 0, -2],
      "components": [ { "type": "BoxCollider", "isTrigger": true }, { "type": "NextLevel" } ] }
  ] } ] })";

/// A copy of the game's assets with the test screens in place of the real ones.
class TestAssets {
public:
    TestAssets() {
        std::filesystem::copy(VORN_ASSETS_DIR, dir_.Path() / "assets",
                              std::filesystem::copy_options::recursive);
        const char* bare = R"({ "nodes": [ { "name": "Screen", "components": [ { "type": "Scene" } ] } ] })";
        Write("Scenes/GlobalUI.json", bare);
        Write("Scenes/Home.json", bare);
        Write("Scenes/Gameplay.json", GameplayScreenLayout(""));
        Write("Scenes/GameplayWithTestLevel.json", GameplayScreenLayout("Levels/BoardTest"));
        Write("Levels/BoardTest.json", TEST_LEVEL);
    }
    std::filesystem::path Root() const { return dir_.Path() / "assets"; }
    void Write(const std::string& relative, const std::string& text) const {
        dir_.Write("assets/" + relative, text);
    }

private:
    TempDir dir_;
};

/// A game run on TestAssets, with physics, navigation, the render component types and the
/// render and sound loaders.
class GameplayScreenRun {
public:
    explicit GameplayScreenRun(double frameTime = 1.0 / 60.0) : t(assets.Root(), frameTime) {
        t.InstallPlayWorld();
    }

    TestAssets assets;
    GameTestLoop t;
};

} // namespace VornTest
