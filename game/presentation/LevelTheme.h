// The world a level is set in: the colours of its board, of the ground around it (a gradient from
// the near edge to the far one, the camera's clear colour matching the far end) and the palette its
// boxes, pillars and piles are painted from. The themes are content, authored in the data asset
// "Themes" (assets/Themes.json), which the level generator reads as well for each theme's road and
// props:
//
//   { "fallback": "suburb",
//     "themes": [ { "id": "farm", "board": "#9CCB62", "background": ["#F2B880", "#FCE7B8"],
//                   "palette": ["#C23B2E", "#E8C45A"], "road": "...", "props": { ... } } ] }
//
// A level names its theme on the `LevelTheme` component of its root; each box, pillar or pile that
// takes a palette colour carries a `ThemePaint` naming its slot (slot k takes palette[k % size]).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Camera;
class Mesh;
class MeshRenderer;
} // namespace Engine

namespace Vorn {

class Level;

struct ThemeLook {
    std::string id;
    Engine::Color board{0.914f, 0.851f, 0.722f, 1};
    /// The ground round the board: near edge, far edge (and the sky behind it).
    Engine::Color backgroundNear{0.302f, 0.690f, 0.859f, 1};
    Engine::Color backgroundFar{0.741f, 0.906f, 0.969f, 1};
    /// Never empty once parsed.
    std::vector<Engine::Color> palette{{1, 0.741f, 0, 1}};

    Engine::Color PaletteColor(int slot) const;
};

struct ThemeBook {
    std::vector<ThemeLook> themes;
    /// Id of the theme an unknown name gets; when it names none, the built-in look is used.
    std::string fallback;
};

/// Asset path of the themes.
constexpr const char* LEVEL_THEMES_ASSET = "Themes";

/// The themes in a "Themes" document; `path` names it in the log. A bad entry is logged and
/// skipped, a bad value of an entry keeps its default.
ThemeBook ParseLevelThemes(const std::string& text, const std::string& path);
/// The theme with that id; an unknown id is logged once per call and answered with the fallback
/// (or the built-in look when the book has no fallback).
const ThemeLook& FindLevelTheme(const ThemeBook& book, const std::string& id);
/// The themes of the "Themes" asset, read once per assets folder (empty, logged, when missing).
const ThemeBook& LevelThemes();

/// On a level's root: which theme the level is set in.
class LevelTheme : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<LevelTheme>& t) { t.Field("theme", &LevelTheme::theme); }

    /// Paints the level before its shapes make their pieces: the board, every `ThemePaint` below
    /// the level and the level's background colour (the near end of the ground's gradient).
    void Apply(Level& level);
    /// Turns the ground round the board into the theme's gradient and gives the camera the far
    /// colour as its clear colour. Either may be null.
    void PaintBackground(Engine::MeshRenderer* ground, Engine::Camera* camera);
    /// The look in use (resolved on first use).
    const ThemeLook& Look();

    /// A flat quad of size 1 in the x-z plane facing up, `nearColor` along z = -0.5 and `farColor`
    /// along z = 0.5.
    static std::shared_ptr<Engine::Mesh> CreateGroundMesh(Engine::Color nearColor, Engine::Color farColor);

    std::string theme;

private:
    const ThemeLook* look_ = nullptr;
};

/// On a box, pillar or pile: the palette slot of its level's theme its pieces are painted with.
class ThemePaint : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<ThemePaint>& t) { t.Field("slot", &ThemePaint::slot); }

    /// Sets the colour of the fragment factory on this node (a pile's pieces get a material of
    /// that colour). A node with nothing to paint is logged.
    void Paint(const ThemeLook& look);

    int slot = 0;
};

} // namespace Vorn
