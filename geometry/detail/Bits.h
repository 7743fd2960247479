// Bit-row helpers of the meshing library: one 64-bit row holds the cells of one x run of the grid,
// bit i standing for the box's i-th cell along x.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace geometry::detail {

static_assert(std::endian::native == std::endian::little, "RowBits reads grid bytes as little-endian words");

/// The n lowest bits set (n from 0 to 64).
inline uint64_t LowMask(int n) {
    return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

/// One bit per non-zero byte of row[x0 .. x0 + n - 1], bit 0 for row[x0]. `row` points at the
/// 64-byte grid row that holds the run; only the 8-byte words covering the run are read.
inline uint64_t RowBits(const uint8_t* row, int x0, int n) {
    constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr uint64_t HIGH = 0x8080808080808080ULL;
    constexpr uint64_t GATHER = 0x0002040810204081ULL; // moves each byte's high bit into the top byte
    uint64_t bits = 0;
    for (int word = x0 >> 3, last = (x0 + n - 1) >> 3; word <= last; ++word) {
        uint64_t w;
        std::memcpy(&w, row + word * 8, 8);
        const uint64_t nonZero = (((w & LOW7) + LOW7) | w) & HIGH;
        bits |= ((nonZero * GATHER) >> 56) << (word * 8);
    }
    return (bits >> x0) & LowMask(n);
}

/// Every bit of the runs of set bits of `a` that hold at least one bit of `seeds`.
inline uint64_t FillRuns(uint64_t seeds, uint64_t a) {
    seeds &= a;
    // Upwards the carry of an addition runs through a run and stops at its end.
    const uint64_t up = (((a + seeds) ^ a) & a) | seeds;
    // Downwards there is no such trick: a logarithmic occluded fill.
    uint64_t gen = seeds, pro = a;
    gen |= pro & (gen >> 1);
    pro &= pro >> 1;
    gen |= pro & (gen >> 2);
    pro &= pro >> 2;
    gen |= pro & (gen >> 4);
    pro &= pro >> 4;
    gen |= pro & (gen >> 8);
    pro &= pro >> 8;
    gen |= pro & (gen >> 16);
    pro &= pro >> 16;
    gen |= pro & (gen >> 32);
    return up | gen;
}

} // namespace geometry::detail
