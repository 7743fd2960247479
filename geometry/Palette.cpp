// The default palette: 16 hand-picked toy colours, then 15 colour families of 16 shades each,
// light to dark, for models that bring no palette of their own.
#include "geometry/detail/State.h"

#include <array>
#include <cmath>
#include <cstring>

namespace geometry::detail {

namespace {

constexpr uint32_t BASICS[16] = {
    0xF4F1EA, // warm white
    0xC9C7C2, // light grey
    0x8E8D8A, // grey
    0x55575B, // dark grey
    0x2E3035, // charcoal
    0xE0483E, // red
    0xF28C28, // orange
    0xF7C934, // yellow
    0x9BCB3C, // lime
    0x4CA14A, // green
    0x2A9D8F, // teal
    0x5BB8E8, // sky
    0x3A6FD1, // blue
    0x8A5CC7, // purple
    0xEE7FB0, // pink
    0x8B5A3C, // brown
};

struct Family {
    float hue;        // degrees
    float saturation; // 0..1 at middle lightness
};

constexpr Family FAMILIES[15] = {
    {0, 0.0f},    {30, 0.10f},  {24, 0.45f},  {36, 0.55f},  {10, 0.55f},
    {2, 0.72f},   {26, 0.85f},  {46, 0.90f},  {82, 0.60f},  {132, 0.45f},
    {172, 0.55f}, {200, 0.65f}, {222, 0.62f}, {268, 0.45f}, {332, 0.65f},
};
constexpr int SHADES = 16;

float HueChannel(float p, float q, float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0f / 6) return p + (q - p) * 6 * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
    return p;
}

void Hsl(float hueDegrees, float s, float l, uint8_t* rgba) {
    const float h = hueDegrees / 360.0f;
    const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    const float p = 2 * l - q;
    const float channels[3] = {HueChannel(p, q, h + 1.0f / 3), HueChannel(p, q, h),
                               HueChannel(p, q, h - 1.0f / 3)};
    for (int i = 0; i < 3; ++i)
        rgba[i] = static_cast<uint8_t>(std::lround(channels[i] * 255.0f));
    rgba[3] = 255;
}

std::array<uint8_t, 1024> MakePalette() {
    std::array<uint8_t, 1024> palette{};
    for (int i = 0; i < 16; ++i) {
        palette[i * 4 + 0] = static_cast<uint8_t>(BASICS[i] >> 16);
        palette[i * 4 + 1] = static_cast<uint8_t>(BASICS[i] >> 8);
        palette[i * 4 + 2] = static_cast<uint8_t>(BASICS[i]);
        palette[i * 4 + 3] = 255;
    }
    for (int f = 0; f < 15; ++f) {
        for (int k = 0; k < SHADES; ++k) {
            const float lightness = 0.92f - 0.80f * static_cast<float>(k) / (SHADES - 1);
            // Very light and very dark shades look best a little greyer.
            const float saturation =
                FAMILIES[f].saturation * (1.0f - 0.35f * std::fabs(lightness - 0.5f) * 2.0f);
            Hsl(FAMILIES[f].hue, saturation, lightness, &palette[(16 + f * SHADES + k) * 4]);
        }
    }
    return palette;
}

} // namespace

void FillDefaultPalette(uint8_t* palette) {
    static const std::array<uint8_t, 1024> DEFAULT = MakePalette();
    std::memcpy(palette, DEFAULT.data(), DEFAULT.size());
}

} // namespace geometry::detail
