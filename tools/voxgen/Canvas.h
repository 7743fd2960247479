// A model under construction: a 64 x 64 x 64 grid of colour indices (y up) with its own palette,
// and the shapes the models are drawn with.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace VoxGen {

/// 0xRRGGBB.
using Rgb = uint32_t;

class Canvas {
public:
    static constexpr int SIZE = 64;

    explicit Canvas(std::string name) : name_(std::move(name)), cells_(SIZE * SIZE * SIZE, 0) {}

    /// Adds a colour to the palette and returns its colour index (1 for the first).
    uint8_t Colour(Rgb rgb);

    /// Stores a colour index (0 empties the cell); cells outside the grid are ignored.
    void Set(int x, int y, int z, uint8_t c);
    uint8_t Get(int x, int y, int z) const;
    /// Inclusive box.
    void Box(int x0, int x1, int y0, int y1, int z0, int z1, uint8_t c);
    /// Cells whose centre lies within the ellipsoid of centre (cx, cy, cz) and radii (rx, ry, rz).
    void Ellipsoid(double cx, double cy, double cz, double rx, double ry, double rz, uint8_t c);
    /// Upright cylinder of cells whose centre lies within `radius` of (cx, cz), from y0 to y1.
    void Cylinder(double cx, double cz, double radius, int y0, int y1, uint8_t c);
    /// Recolours the filled cells for which pick(x, y, z, old) returns non-zero.
    template <typename Pick> void Recolour(Pick pick) {
        for (int z = 0; z < SIZE; ++z)
            for (int y = 0; y < SIZE; ++y)
                for (int x = 0; x < SIZE; ++x) {
                    uint8_t& c = cells_[Index(x, y, z)];
                    if (c == 0) continue;
                    const uint8_t to = static_cast<uint8_t>(pick(x, y, z, c)); // a palette index
                    if (to != 0) c = to;
                }
    }

    const std::string& Name() const { return name_; }
    const std::vector<uint8_t>& Cells() const { return cells_; }
    /// 1,024 bytes: the colours added, then opaque black.
    std::array<uint8_t, 1024> Palette() const;

    static int Index(int x, int y, int z) { return x + SIZE * y + SIZE * SIZE * z; }

private:
    std::string name_;
    std::vector<uint8_t> cells_;
    std::vector<Rgb> colours_;
};

/// A deterministic value in [0, 1) for a cell, for colour variation.
double Noise(int x, int y, int z, int seed);

/// Wheels on both sides (x = 0 and x = xR) for each axle starting at z0: four cells long, three
/// high, the corners rounded off, a hub in the middle.
void Wheels(Canvas& m, int xR, std::initializer_list<int> axles, uint8_t tyre, uint8_t hub);

/// Every model of the game, drawn.
std::vector<Canvas> AllModels();
/// The models of the themed worlds (farm, downtown, harbour, park), drawn.
std::vector<Canvas> ThemeModels();

} // namespace VoxGen
