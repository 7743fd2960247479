// Draws the generic UI sprites (rounded panel, circle, ring, check mark) as white shapes with
// anti-aliased edges, to be tinted by Image colours. Usage: vorn_ui_sprites <Sprites folder>.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

/// Writes a size x size sprite whose coverage at a pixel centre comes from a signed distance
/// (pixels, negative inside).
bool Write(const std::string& file, int size, const std::function<float(float, float)>& distance) {
    std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            unsigned char* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(std::lround(a * 255));
        }
    return stbi_write_png(file.c_str(), size, size, 4, px.data(), size * 4) != 0;
}

float RoundedBox(float x, float y, float cx, float cy, float half, float radius) {
    float qx = std::fabs(x - cx) - (half - radius), qy = std::fabs(y - cy) - (half - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Segment(float x, float y, float ax, float ay, float bx, float by) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    float ex = px - dx * t, ey = py - dy * t;
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorn_ui_sprites <Sprites folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    // 64 x 64 panel with 24-pixel corners: slice it with a border of 28 on every side.
    ok = ok && Write(dir + "/ui_rounded.png", 64,
                     [](float x, float y) { return RoundedBox(x, y, 32, 32, 31, 24); });
    ok = ok &&
         Write(dir + "/ui_circle.png", 128, [](float x, float y) { return std::hypot(x - 64, y - 64) - 62; });
    // Joystick base: a ring 12 pixels thick.
    ok = ok && Write(dir + "/ui_ring.png", 256,
                     [](float x, float y) { return std::fabs(std::hypot(x - 128, y - 128) - 120) - 6; });
    ok = ok && Write(dir + "/ui_check.png", 64, [](float x, float y) {
             // Image rows are written top to bottom: y grows downwards here.
             return std::min(Segment(x, y, 12, 34, 26, 48), Segment(x, y, 26, 48, 52, 16)) - 5;
         });
    if (!ok) {
        std::fprintf(stderr, "vorn_ui_sprites: could not write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
