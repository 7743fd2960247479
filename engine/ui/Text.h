// Text labels. Layout happens in whole screen pixels at the size the text is drawn at, and the
// label's rectangle is snapped to the pixel grid, so glyph texels map one to one onto screen
// pixels whenever the label is neither rotated nor scaled. Options: alignment in the rectangle,
// line spacing, word wrapping, best fit (the largest size between minSize and maxSize that fits),
// a drop shadow and an outline.
#pragma once

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEnum.h"

namespace Engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <> struct UiEnumNames<TextAnchor> {
    static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
};
template <> struct FieldCodec<TextAnchor> : UiEnumCodec<TextAnchor> {};

struct TextLayoutSettings {
    int pixelSize = 16;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = false;
    float width = 0; ///< box in pixels; glyphs are placed relative to its bottom-left corner
    float height = 0;
};

/// Glyph quads of a laid-out text, in pixels relative to the box's bottom-left corner.
struct TextLayout {
    struct Quad {
        UiRect pos;
        UiRect uv;
        std::shared_ptr<Texture> page;
    };
    std::vector<Quad> quads;
    std::vector<int> lineWidths; ///< without trailing spaces
    std::vector<int> baselines;  ///< y of each line's baseline
    int pixelSize = 0;
    int lineHeight = 0; ///< baseline-to-baseline distance, line spacing included
    int width = 0;      ///< widest line
    int height = 0;     ///< first line's top to the last line's bottom

    /// withQuads false only measures (lines, widths, height): no glyph is rasterised.
    static TextLayout Build(Font& font, const std::string& utf8, const TextLayoutSettings& settings,
                            bool withQuads = true);
};

class Text : public Graphic {
public:
    std::string text;
    /// Null: the default font (DejaVu Sans). Layouts give an asset path: "Fonts/DejaVuSans-Bold".
    std::shared_ptr<Font> font;
    /// Size in canvas units (the em size).
    float fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool wrap = true;
    bool bestFit = false;
    float minSize = 10;
    float maxSize = 80;
    /// Drop shadow (drawn when its alpha is above 0 and the offset is not zero), canvas units.
    Color shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowOffset{0, 0};
    /// Outline (drawn when the width is above 0), canvas units.
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;

    Text() { raycastTarget = false; }
    static void DeclareType(TypeBuilder<Text>& t);

    void SetText(std::string value) { text = std::move(value); }
    /// The font in use (the default when none is set), or null when none can load.
    Font* UsedFont();
    /// Layout of the text for a rectangle at a canvas scale, as it would be drawn.
    TextLayout LayoutFor(const UiRect& rect, float scale);
    /// Pixel size the text is rasterised at for a canvas scale (best fit not included).
    int PixelSizeFor(float scale) const;

    void Populate(UiMeshBuilder& mesh, const UiRect& rect, const UiDrawContext& ctx) override;

private:
    std::shared_ptr<Font> defaultFont_;
    // Best fit of the last layout, kept while the text, the box and the scale stay the same.
    std::string fitText_;
    UiRect fitRect_;
    float fitScale_ = 0, fitMin_ = 0, fitMax_ = 0;
    int fitSize_ = 0;
};

/// Adds the glyph quads of a layout, moved by `offset` and converted with `unitsPerPixel`.
void AppendTextQuads(UiMeshBuilder& mesh, const TextLayout& layout, Vec2 origin, float unitsPerPixel,
                     Vec2 offsetPixels, Color color);

} // namespace Engine
