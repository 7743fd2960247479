// Software rasterisation of UI draw commands.
#include "SoftRaster.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace VornTest {

namespace {

Color Texel(const Texture& t, int x, int y) {
    x = std::clamp(x, 0, t.Width() - 1);
    y = std::clamp(y, 0, t.Height() - 1);
    const auto p = t.Texel(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color Sample(const Texture* t, Vec2 uv) {
    if (!t || t->Pixels().empty()) return Color::White();
    float fx = uv.x * static_cast<float>(t->Width()) - 0.5f,
          fy = uv.y * static_cast<float>(t->Height()) - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
    Color c00 = Texel(*t, x0, y0), c10 = Texel(*t, x0 + 1, y0), c01 = Texel(*t, x0, y0 + 1),
          c11 = Texel(*t, x0 + 1, y0 + 1);
    return Color::Lerp(Color::Lerp(c00, c10, ax), Color::Lerp(c01, c11, ax), ay);
}

float Edge(Vec2 a, Vec2 b, Vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

/// For a counter-clockwise triangle with y up: a left edge runs downwards, a top edge leftwards.
bool TopLeft(Vec2 from, Vec2 to) {
    return to.y < from.y || (to.y == from.y && to.x < from.x);
}

} // namespace

SoftRaster::SoftRaster(int width, int height, Color clear)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height, clear) {}

Color SoftRaster::At(int x, int y) const {
    return px_[static_cast<size_t>(y) * width_ + x];
}

void SoftRaster::Draw(const std::vector<UiDrawCommand>& commands) {
    for (const auto& cmd : commands)
        for (size_t i = 0; i + 2 < cmd.indices.size(); i += 3)
            Triangle(cmd, cmd.vertices[cmd.indices[i]], cmd.vertices[cmd.indices[i + 1]],
                     cmd.vertices[cmd.indices[i + 2]]);
}

void SoftRaster::Triangle(const UiDrawCommand& cmd, const UiVertex& a, const UiVertex& b,
                          const UiVertex& c_) {
    float area = Edge(a.position, b.position, c_.position);
    if (std::fabs(area) < 1e-9f) return;
    // Counter-clockwise from here on, so that the fill rule below sees one orientation.
    const UiVertex& bb = area > 0 ? b : c_;
    const UiVertex& c = area > 0 ? c_ : b;
    area = std::fabs(area);
    int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.position.x, bb.position.x, c.position.x}))));
    int x1 = std::min(width_ - 1,
                      static_cast<int>(std::ceil(std::max({a.position.x, bb.position.x, c.position.x}))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.position.y, bb.position.y, c.position.y}))));
    int y1 = std::min(height_ - 1,
                      static_cast<int>(std::ceil(std::max({a.position.y, bb.position.y, c.position.y}))));
    if (cmd.clip) {
        x0 = std::max(x0, cmd.clipX);
        y0 = std::max(y0, cmd.clipY);
        x1 = std::min(x1, cmd.clipX + cmd.clipWidth - 1);
        y1 = std::min(y1, cmd.clipY + cmd.clipHeight - 1);
    }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float w0 = Edge(bb.position, c.position, p) / area, w1 = Edge(c.position, a.position, p) / area;
            float w2 = Edge(a.position, bb.position, p) / area;
            // Pixels on an edge shared by two triangles are drawn once: only on left and top edges.
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !TopLeft(bb.position, c.position)) ||
                (w1 == 0 && !TopLeft(c.position, a.position)) ||
                (w2 == 0 && !TopLeft(a.position, bb.position)))
                continue;
            Vec2 uv = a.uv * w0 + bb.uv * w1 + c.uv * w2;
            Color col{a.color.r * w0 + bb.color.r * w1 + c.color.r * w2,
                      a.color.g * w0 + bb.color.g * w1 + c.color.g * w2,
                      a.color.b * w0 + bb.color.b * w1 + c.color.b * w2,
                      a.color.a * w0 + bb.color.a * w1 + c.color.a * w2};
            Color t = Sample(cmd.texture.get(), uv);
            Color s{col.r * t.r, col.g * t.g, col.b * t.b, col.a * t.a};
            Color& d = px_[static_cast<size_t>(y) * width_ + x];
            d = {s.r * s.a + d.r * (1 - s.a), s.g * s.a + d.g * (1 - s.a), s.b * s.a + d.b * (1 - s.a),
                 s.a + d.a * (1 - s.a)};
        }
}

bool SoftRaster::WritePng(const std::string& path) const {
    std::vector<unsigned char> out(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Color& c = px_[static_cast<size_t>(height_ - 1 - y) * width_ + x];
            unsigned char* p = &out[(static_cast<size_t>(y) * width_ + x) * 4];
            p[0] = static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            p[1] = static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            p[2] = static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            p[3] = 255;
        }
    return stbi_write_png(path.c_str(), width_, height_, 4, out.data(), width_ * 4) != 0;
}

} // namespace VornTest
