// The drawing surface of the voxel generator.
#include "tools/voxgen/Canvas.h"

#include <cstdio>
#include <cstdlib>

namespace VoxGen {

// Each call takes a new slot, even for a colour that was added before. The index is the size after
// the push, so the first colour gets 1 and 0 stays free to mean an empty cell; 255 colours are
// then the most that a uint8_t index can name.
uint8_t Canvas::Colour(Rgb rgb) {
    if (colours_.size() >= 255) {
        std::fprintf(stderr, "vorn-voxgen: model %s uses more than 255 colours\n", name_.c_str());
        std::exit(1);
    }
    colours_.push_back(rgb);
    return static_cast<uint8_t>(colours_.size());
}

void Canvas::Set(int x, int y, int z, uint8_t c) {
    if (x < 0 || y < 0 || z < 0 || x >= SIZE || y >= SIZE || z >= SIZE) return;
    cells_[Index(x, y, z)] = c;
}

uint8_t Canvas::Get(int x, int y, int z) const {
    if (x < 0 || y < 0 || z < 0 || x >= SIZE || y >= SIZE || z >= SIZE) return 0;
    return cells_[Index(x, y, z)];
}

void Canvas::Box(int x0, int x1, int y0, int y1, int z0, int z1, uint8_t c) {
    for (int z = z0; z <= z1; ++z)
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                Set(x, y, z, c);
}

void Canvas::Ellipsoid(double cx, double cy, double cz, double rx, double ry, double rz, uint8_t c) {
    for (int z = 0; z < SIZE; ++z)
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry, dz = (z + 0.5 - cz) / rz;
                if (dx * dx + dy * dy + dz * dz <= 1.0) Set(x, y, z, c);
            }
}

void Canvas::Cylinder(double cx, double cz, double radius, int y0, int y1, uint8_t c) {
    for (int z = 0; z < SIZE; ++z)
        for (int x = 0; x < SIZE; ++x) {
            const double dx = x + 0.5 - cx, dz = z + 0.5 - cz;
            if (dx * dx + dz * dz <= radius * radius) {
                for (int y = y0; y <= y1; ++y)
                    Set(x, y, z, c);
            }
        }
}

std::array<uint8_t, 1024> Canvas::Palette() const {
    std::array<uint8_t, 1024> p{};
    for (int i = 0; i < 256; ++i) {
        // Colour index c sits in entry c - 1, so index 1 fills bytes 0..3. With at most 255
        // colours, entry 255 is black in every model.
        const Rgb rgb = i < static_cast<int>(colours_.size()) ? colours_[i] : 0;
        p[4 * i + 0] = static_cast<uint8_t>(rgb >> 16);
        p[4 * i + 1] = static_cast<uint8_t>(rgb >> 8);
        p[4 * i + 2] = static_cast<uint8_t>(rgb);
        p[4 * i + 3] = 255;
    }
    return p;
}

double Noise(int x, int y, int z, int seed) {
    // Unsigned arithmetic wraps on overflow, so the hash is well defined even for large products
    // and repeats for the same cell and seed.
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(z) * 83492791u ^ static_cast<uint32_t>(seed) * 2654435761u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Dividing 24 bits by 2^24 keeps the result below 1.
    return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

void Wheels(Canvas& m, int xR, std::initializer_list<int> axles, uint8_t tyre, uint8_t hub) {
    for (int z0 : axles) {
        for (int x : {0, xR}) {
            m.Box(x, x, 0, 2, z0, z0 + 3, tyre);
            // Index 0 carves the bottom corners out of whatever stood there, so wheels go on after
            // the body. With z0 = 2 the tyre spans z 2..5, loses z 2 and 5 at y = 0, and gets its
            // hub at z 3..4.
            m.Set(x, 0, z0, 0), m.Set(x, 0, z0 + 3, 0);
            m.Box(x, x, 1, 1, z0 + 1, z0 + 2, hub);
        }
    }
}

} // namespace VoxGen
