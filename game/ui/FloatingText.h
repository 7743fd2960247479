// Floating texts in the world (the "+5$" of a collected bill) rise towards the top of the
// screen, where the HUD's top bar is. A `TextCeiling` marks that bar: while one is shown, a
// floating text is lowered each frame so that its top edge stays below the bar's lowest edge
// (its rectangle and everything inside it, such as the level circles that hang below the bar),
// whatever the screen's size.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiMath.h"

#include <optional>

namespace Engine {
class Camera;
class Node;
class WorldText;
} // namespace Engine

namespace Vorn {

/// A HUD rectangle that floating texts stay below.
class TextCeiling : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<TextCeiling>& t) { t.Field("margin", &TextCeiling::margin); }
    /// Gap kept between the texts and the rectangle, in canvas reference units.
    float margin = 12;

    /// The lowest edge of this rectangle and of the rectangles inside it, less the margin, in
    /// screen pixels from the bottom; none when nothing of it is on show.
    std::optional<float> Bottom() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

/// The line floating texts stay below: the lowest Bottom of the ceilings on show (screen pixels
/// from the bottom); none when no ceiling is shown.
std::optional<float> FloatingTextCeiling();

/// The text's box in its node's local units (the glyph quads; an estimate from the font size when
/// the text has no glyphs to lay out).
Engine::UiRect TextBox(Engine::WorldText& text);

/// The highest point of `box` (in the local units of `model`) on the camera's screen, in pixels
/// from the bottom, with the box moved down by `drop` world units.
float TopOnScreen(const Engine::Camera& camera, const Engine::Mat4& model, const Engine::UiRect& box,
                  float drop = 0);

/// How far `node` (the text's node or an ancestor of it) must go down, in world units, for the
/// text's top edge to sit at or below `ceiling` on the camera's screen; 0 when it already does.
/// At most `maxDrop`.
float DropBelow(const Engine::Camera& camera, Engine::WorldText& text, float ceiling, float maxDrop);

/// Lowers `node` so that `text` stays below the top bar on the main camera's screen; nothing when
/// no top bar or no camera is shown.
void KeepBelowTopBar(Engine::Node& node, Engine::WorldText& text);

} // namespace Vorn
