// Fonts rasterised with FreeType into glyph atlases. Glyphs are rendered at the exact pixel size
// they are drawn at (the canvas scale times the font size), with hinting, so text placed on whole
// pixels is sharp at every screen size. Each font keeps atlas pages of PAGE_SIZE squared texels:
// white with the glyph coverage in alpha, rows bottom to top like every texture.
#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/UiMath.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AssetStore;

class Font {
public:
    static constexpr int PAGE_SIZE = 1024;
    /// Larger sizes are rasterised at this size and drawn scaled.
    static constexpr int MAX_PIXEL_SIZE = 256;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// A font from the bytes of a TrueType or OpenType file; null (logged) when FreeType refuses it.
    static std::shared_ptr<Font> FromBytes(std::vector<unsigned char> bytes, const std::string& name);
    /// The regular (or bold) DejaVu Sans from "Fonts/" through the running asset store; null
    /// (logged once) without one.
    static std::shared_ptr<Font> Default(bool bold = false);

    const std::string& Name() const;

    struct Glyph {
        int width = 0, height = 0;      ///< bitmap size in pixels
        int bearingX = 0, bearingY = 0; ///< bitmap's left edge and top edge from the pen on the baseline
        int advance = 0;                ///< pen advance in pixels
        UiRect uv;                      ///< place in the atlas page
        std::shared_ptr<Texture> page;  ///< null for glyphs without pixels (spaces)
    };
    struct SizeMetrics {
        int ascender = 0;   ///< baseline to the top of the tallest glyphs
        int descender = 0;  ///< baseline to the bottom (negative)
        int lineHeight = 0; ///< baseline to baseline
    };
    /// The glyph of a code point at a pixel size (clamped to 1..MAX_PIXEL_SIZE); cached.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    SizeMetrics Metrics(int pixelSize);
    /// Pen advance of a code point in pixels, without rasterising it (for measuring).
    int Advance(uint32_t codepoint, int pixelSize);
    /// Horizontal kerning in pixels between two code points (0 when the font has none).
    int Kerning(uint32_t left, uint32_t right, int pixelSize);
    /// Atlas pages made so far.
    const std::vector<std::shared_ptr<Texture>>& Pages() const;
    static int ClampPixelSize(int pixelSize);

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

/// Lets the asset store load Font assets (".ttf", ".otf").
void RegisterFontLoader(AssetStore& store);

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

} // namespace Engine
