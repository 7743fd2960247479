// Text layout in whole pixels, and the Text label.
#include "engine/ui/Text.h"

#include <cmath>

namespace Engine {

namespace {

int Column(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
int Row(TextAnchor a) {
    return static_cast<int>(a) / 3;
}

struct Line {
    std::vector<uint32_t> chars;
};

int Measure(Font& font, const std::vector<uint32_t>& chars, size_t count, int px) {
    int w = 0;
    for (size_t i = 0; i < count; ++i) {
        w += font.Advance(chars[i], px);
        if (i > 0) w += font.Kerning(chars[i - 1], chars[i], px);
    }
    return w;
}

size_t WithoutTrailingSpaces(const std::vector<uint32_t>& chars) {
    size_t n = chars.size();
    while (n > 0 && (chars[n - 1] == ' ' || chars[n - 1] == '\t'))
        --n;
    return n;
}

std::vector<Line> BreakLines(Font& font, const std::vector<uint32_t>& cps, int px, bool wrap, float width) {
    std::vector<Line> lines(1);
    for (uint32_t c : cps) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.emplace_back();
            continue;
        }
        Line& line = lines.back();
        line.chars.push_back(c);
        if (!wrap || c == ' ' || width <= 0) continue;
        if (static_cast<float>(Measure(font, line.chars, line.chars.size(), px)) <= width ||
            line.chars.size() == 1)
            continue;
        // Too wide: break after the last space, or before this character inside a long word.
        size_t space = line.chars.size();
        for (size_t i = line.chars.size() - 1; i-- > 0;)
            if (line.chars[i] == ' ') {
                space = i;
                break;
            }
        Line next;
        if (space < line.chars.size()) {
            next.chars.assign(line.chars.begin() + static_cast<ptrdiff_t>(space) + 1, line.chars.end());
            line.chars.resize(space + 1);
        } else {
            next.chars.push_back(c);
            line.chars.pop_back();
        }
        lines.push_back(std::move(next));
    }
    return lines;
}

} // namespace

TextLayout TextLayout::Build(Font& font, const std::string& utf8, const TextLayoutSettings& s,
                             bool withQuads) {
    TextLayout out;
    const int px = Font::ClampPixelSize(s.pixelSize);
    out.pixelSize = px;
    const Font::SizeMetrics m = font.Metrics(px);
    out.lineHeight =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(m.lineHeight) * s.lineSpacing)));
    const auto lines = BreakLines(font, DecodeUtf8(utf8), px, s.wrap, s.width);
    const int n = static_cast<int>(lines.size());
    out.height = (n - 1) * out.lineHeight + (m.ascender - m.descender);

    int top = 0; // y of the first line's top, relative to the box bottom
    switch (Row(s.alignment)) {
    case 0:
        top = static_cast<int>(std::floor(s.height));
        break;
    case 1:
        top = static_cast<int>(std::lround((s.height + static_cast<float>(out.height)) * 0.5f));
        break;
    default:
        top = out.height;
        break;
    }
    for (int li = 0; li < n; ++li) {
        const auto& chars = lines[static_cast<size_t>(li)].chars;
        const int lw = Measure(font, chars, WithoutTrailingSpaces(chars), px);
        out.lineWidths.push_back(lw);
        out.width = std::max(out.width, lw);
        const int baseline = top - m.ascender - li * out.lineHeight;
        out.baselines.push_back(baseline);
        int pen = 0;
        switch (Column(s.alignment)) {
        case 0:
            pen = 0;
            break;
        case 1:
            pen = static_cast<int>(std::floor((s.width - static_cast<float>(lw)) * 0.5f));
            break;
        default:
            pen = static_cast<int>(std::floor(s.width)) - lw;
            break;
        }
        for (size_t i = 0; withQuads && i < chars.size(); ++i) {
            if (i > 0) pen += font.Kerning(chars[i - 1], chars[i], px);
            const Font::Glyph& g = font.GetGlyph(chars[i], px);
            if (g.page)
                out.quads.push_back({UiRect{static_cast<float>(pen + g.bearingX),
                                            static_cast<float>(baseline + g.bearingY - g.height),
                                            static_cast<float>(g.width), static_cast<float>(g.height)},
                                     g.uv, g.page});
            pen += g.advance;
        }
    }
    return out;
}

void AppendTextQuads(UiMeshBuilder& mesh, const TextLayout& layout, Vec2 origin, float unitsPerPixel,
                     Vec2 offsetPixels, Color color) {
    for (const auto& q : layout.quads) {
        UiRect p{origin.x + (q.pos.x + offsetPixels.x) * unitsPerPixel,
                 origin.y + (q.pos.y + offsetPixels.y) * unitsPerPixel, q.pos.width * unitsPerPixel,
                 q.pos.height * unitsPerPixel};
        mesh.Quad(q.page, p, q.uv, color);
    }
}

void Text::DeclareType(TypeBuilder<Text>& t) {
    DeclareGraphicFields(t);
    t.Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("wrap", &Text::wrap)
        .Field("bestFit", &Text::bestFit)
        .Field("minSize", &Text::minSize)
        .Field("maxSize", &Text::maxSize)
        .Field("shadowColor", &Text::shadowColor)
        .Field("shadowOffset", &Text::shadowOffset)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth);
}

Font* Text::UsedFont() {
    if (font) return font.get();
    if (!defaultFont_) defaultFont_ = Font::Default();
    return defaultFont_.get();
}

int Text::PixelSizeFor(float scale) const {
    float px = fontSize * scale;
    return std::isfinite(px) ? Font::ClampPixelSize(static_cast<int>(std::lround(px))) : 1;
}

TextLayout Text::LayoutFor(const UiRect& rect, float scale) {
    Font* f = UsedFont();
    if (!f) return {};
    TextLayoutSettings s;
    s.pixelSize = PixelSizeFor(scale);
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.wrap = wrap;
    s.width = rect.width * scale;
    s.height = rect.height * scale;
    if (bestFit) {
        if (fitSize_ == 0 || fitText_ != text || !(fitRect_ == rect) || fitScale_ != scale ||
            fitMin_ != minSize || fitMax_ != maxSize) {
            // The largest whole pixel size that fits the box, found by measuring only.
            int lo = Font::ClampPixelSize(static_cast<int>(std::lround(minSize * scale)));
            int hi = Font::ClampPixelSize(static_cast<int>(std::lround(maxSize * scale)));
            if (hi < lo) std::swap(hi, lo);
            while (lo < hi) {
                int mid = (lo + hi + 1) / 2;
                s.pixelSize = mid;
                TextLayout l = TextLayout::Build(*f, text, s, false);
                if (static_cast<float>(l.width) <= s.width && static_cast<float>(l.height) <= s.height)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            fitText_ = text;
            fitRect_ = rect;
            fitScale_ = scale;
            fitMin_ = minSize;
            fitMax_ = maxSize;
            fitSize_ = lo;
        }
        s.pixelSize = fitSize_;
    }
    return TextLayout::Build(*f, text, s);
}

void Text::Populate(UiMeshBuilder& mesh, const UiRect& rect, const UiDrawContext& ctx) {
    if (text.empty() || ctx.scale <= 0) return;
    TextLayout layout = LayoutFor(rect, ctx.scale);
    if (layout.quads.empty()) return;
    const float upp = 1.0f / ctx.scale;
    // Snap the box corner to the pixel grid when the label is drawn unrotated at its own size.
    Vec2 origin = rect.Min();
    const UiMatrix& m = ctx.toScreen;
    if (m.IsAxisAligned() && std::fabs(m.a - ctx.scale) < 1e-4f * ctx.scale &&
        std::fabs(m.d - ctx.scale) < 1e-4f * ctx.scale) {
        Vec2 screen = m.Apply(origin);
        origin += Vec2{std::round(screen.x) - screen.x, std::round(screen.y) - screen.y} * upp;
    }
    const Color main = DrawColor();
    if (shadowColor.a > 0 && (shadowOffset.x != 0 || shadowOffset.y != 0)) {
        Vec2 off{std::round(shadowOffset.x * ctx.scale), std::round(shadowOffset.y * ctx.scale)};
        AppendTextQuads(mesh, layout, origin, upp, off, shadowColor.WithAlpha(shadowColor.a * main.a));
    }
    if (outlineWidth > 0 && outlineColor.a > 0) {
        float w = std::max(1.0f, std::round(outlineWidth * ctx.scale));
        const Color oc = outlineColor.WithAlpha(outlineColor.a * main.a);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy)
                    AppendTextQuads(mesh, layout, origin, upp,
                                    {static_cast<float>(dx) * w, static_cast<float>(dy) * w}, oc);
    }
    AppendTextQuads(mesh, layout, origin, upp, {0, 0}, main);
}

} // namespace Engine
