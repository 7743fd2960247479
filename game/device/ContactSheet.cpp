// The previews' contact sheet, composed on the CPU: box-filtered thumbnails and FreeType captions.
#include "game/device/ContactSheet.h"

#include "engine/core/Log.h"
#include "engine/render/ImageIo.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace Vorn {

using Engine::Log;
using Engine::Str;

namespace {

/// The nearest whole pixel; rounds negative offsets (a glyph left of or below its box) the right way.
int Px(float v) {
    return static_cast<int>(std::lround(v));
}

/// RGBA pixels, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

bool ReadPicture(const std::filesystem::path& file, Picture& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> bottomUp;
    if (!Engine::DecodeImage(bytes, out.width, out.height, bottomUp) || out.width <= 0 || out.height <= 0)
        return false;
    out.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(out.width) * 4;
    for (int y = 0; y < out.height; ++y)
        std::copy_n(&bottomUp[(out.height - 1 - y) * row], row, &out.rgba[y * row]);
    return true;
}

/// Draws `src` scaled into the w x h box at (x0, y0): each target pixel averages the source
/// pixels it covers, so a shrunken preview stays smooth.
void DrawScaled(Picture& sheet, const Picture& src, int x0, int y0, int w, int h) {
    for (int ty = 0; ty < h; ++ty) {
        const int sy0 = ty * src.height / h, sy1 = std::max(sy0 + 1, (ty + 1) * src.height / h);
        for (int tx = 0; tx < w; ++tx) {
            const int sx0 = tx * src.width / w, sx1 = std::max(sx0 + 1, (tx + 1) * src.width / w);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4 + c];
            const unsigned n = static_cast<unsigned>((sy1 - sy0) * (sx1 - sx0));
            uint8_t* d = sheet.At(x0 + tx, y0 + ty);
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>(sum[c] / n);
            d[3] = 255;
        }
    }
}

void FillRect(Picture& sheet, int x0, int y0, int w, int h, const uint8_t (&color)[4]) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            std::copy_n(color, 4, sheet.At(x, y));
}

/// Draws `text` centred in the w x h box at (x0, y0), in `color`, in a smaller size where it would
/// run past the box's sides (a clipped caption would lose the level's number).
void DrawCaption(Picture& sheet, Engine::Font& font, const std::string& text, int pixelSize, int x0, int y0,
                 int w, int h, const uint8_t (&color)[4]) {
    Engine::TextLayoutSettings settings;
    settings.pixelSize = pixelSize;
    settings.alignment = Engine::TextAnchor::MiddleCenter;
    settings.width = static_cast<float>(w);
    settings.height = static_cast<float>(h);
    const int room = std::max(1, w - 8);
    while (settings.pixelSize > 8 && Engine::TextLayout::Build(font, text, settings, false).width > room)
        --settings.pixelSize;
    const Engine::TextLayout layout = Engine::TextLayout::Build(font, text, settings);
    for (const auto& quad : layout.quads) {
        if (!quad.page) continue;
        const Engine::Texture& page = *quad.page;
        const int gw = Px(quad.pos.width), gh = Px(quad.pos.height);
        const int u0 = Px(quad.uv.x * static_cast<float>(page.Width()));
        const int v0 = Px(quad.uv.y * static_cast<float>(page.Height()));
        for (int j = 0; j < gh; ++j) {
            // The quad's y runs up from the box's bottom edge; the sheet's rows run down.
            const int y = y0 + h - 1 - (Px(quad.pos.y) + j);
            const int v = v0 + j;
            if (y < y0 || y >= y0 + h || v < 0 || v >= page.Height()) continue;
            for (int i = 0; i < gw; ++i) {
                const int x = x0 + Px(quad.pos.x) + i;
                const int u = u0 + i;
                if (x < x0 || x >= x0 + w || u < 0 || u >= page.Width()) continue;
                const unsigned a = page.Texel(u, v)[3]; // coverage in alpha
                uint8_t* d = sheet.At(x, y);
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<uint8_t>((color[c] * a + d[c] * (255 - a)) / 255);
            }
        }
    }
}

} // namespace

bool WriteContactSheet(const std::vector<ContactSheetTile>& tiles, const std::filesystem::path& out,
                       Engine::Font& font, const ContactSheetLayout& layout) {
    if (tiles.empty()) {
        Log::Error(Str("Contact sheet ", out.string(), ": no previews to put on it"));
        return false;
    }
    std::vector<Picture> pictures(tiles.size());
    int tileHeight = 0;
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (!ReadPicture(tiles[i].image, pictures[i])) {
            Log::Error(Str("Contact sheet: ", tiles[i].image.string(),
                           " is not a readable picture; its tile stays grey"));
            pictures[i] = Picture{};
            continue;
        }
        tileHeight = std::max(tileHeight, layout.tileWidth * pictures[i].height / pictures[i].width);
    }
    if (tileHeight == 0) tileHeight = layout.tileWidth * 16 / 9;

    const int columns = std::clamp(layout.columns, 1, static_cast<int>(tiles.size()));
    const int rows = static_cast<int>((tiles.size() + columns - 1) / columns);
    const int cellW = layout.tileWidth + layout.margin,
              cellH = tileHeight + layout.captionHeight + layout.margin;
    Picture sheet;
    sheet.width = columns * cellW + layout.margin;
    sheet.height = rows * cellH + layout.margin;
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
    static constexpr uint8_t background[4] = {30, 39, 70, 255}, missing[4] = {110, 110, 110, 255},
                             white[4] = {255, 255, 255, 255};
    FillRect(sheet, 0, 0, sheet.width, sheet.height, background);

    for (size_t i = 0; i < tiles.size(); ++i) {
        const int x = layout.margin + static_cast<int>(i % columns) * cellW;
        const int y = layout.margin + static_cast<int>(i / columns) * cellH;
        const Picture& p = pictures[i];
        if (p.width > 0) {
            const int h = std::min(tileHeight, layout.tileWidth * p.height / p.width);
            DrawScaled(sheet, p, x, y + (tileHeight - h) / 2, layout.tileWidth, h);
        } else {
            FillRect(sheet, x, y, layout.tileWidth, tileHeight, missing);
        }
        DrawCaption(sheet, font, tiles[i].caption, layout.captionPixelSize, x, y + tileHeight,
                    layout.tileWidth, layout.captionHeight, white);
    }

    std::vector<uint8_t> bottomUp(sheet.rgba.size());
    const size_t row = static_cast<size_t>(sheet.width) * 4;
    for (int y = 0; y < sheet.height; ++y)
        std::copy_n(&sheet.rgba[y * row], row, &bottomUp[(sheet.height - 1 - y) * row]);
    return Engine::WritePng(out, sheet.width, sheet.height, bottomUp);
}

} // namespace Vorn
