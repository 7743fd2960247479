// Hidden-cell removal: a flood fill of the empty space reachable from outside the box, on bit rows.
#include "geometry/detail/Bits.h"
#include "geometry/detail/State.h"

#include <bit>
#include <cstring>

namespace geometry::detail {

void ClearHidden(Scratch& s, uint8_t* grid, Box box) {
    if (grid == nullptr || !box.Clamp()) return;
    const int nx = box.Nx(), ny = box.Ny(), nz = box.Nz();
    const uint64_t full = LowMask(nx);
    // Cells at the box's x ends face the outside directly.
    const uint64_t ends = uint64_t{1} | (uint64_t{1} << (nx - 1));
    auto onSurface = [&](int ly, int lz) { return ly == 0 || ly == ny - 1 || lz == 0 || lz == nz - 1; };
    auto air = [&](int ly, int lz) { return full & ~s.filled.At(ly, lz); };

    // Seeds: every empty cell on the box's surface; each row is filled along x at once.
    int pending = 0;
    for (int lz = 0; lz < nz; ++lz) {
        for (int ly = 0; ly < ny; ++ly) {
            s.filled.At(ly, lz) = RowBits(grid + box.RowOffset(ly, lz), box.xm, nx);
            const uint64_t open = air(ly, lz);
            const uint64_t reached = FillRuns(onSurface(ly, lz) ? open : open & ends, open);
            s.reached.At(ly, lz) = reached;
            const int r = lz * GRID + ly;
            s.queued[r] = reached != 0 ? 1 : 0;
            if (reached != 0) s.queue[pending++] = static_cast<uint16_t>(r);
        }
    }

    // Each row in the work list passes its reached cells on to its four neighbour rows; a row that
    // gains cells goes back on the list. A row gains at least one cell each time, so this ends.
    auto spread = [&](uint64_t from, int ly, int lz) {
        if (ly < 0 || ly >= ny || lz < 0 || lz >= nz) return;
        const uint64_t open = air(ly, lz);
        uint64_t& reached = s.reached.At(ly, lz);
        const uint64_t grown = FillRuns(reached | (from & open), open);
        if (grown == reached) return;
        reached = grown;
        const int r = lz * GRID + ly;
        if (!s.queued[r]) {
            s.queued[r] = 1;
            s.queue[pending++] = static_cast<uint16_t>(r);
        }
    };
    while (pending > 0) {
        const int r = s.queue[--pending];
        s.queued[r] = 0;
        const int ly = r % GRID, lz = r / GRID;
        const uint64_t from = s.reached.At(ly, lz);
        spread(from, ly - 1, lz);
        spread(from, ly + 1, lz);
        spread(from, ly, lz - 1);
        spread(from, ly, lz + 1);
    }

    // A filled cell stays if it is on the box's surface or touches reached empty space.
    for (int lz = 1; lz < nz - 1; ++lz) {
        for (int ly = 1; ly < ny - 1; ++ly) {
            const uint64_t f = s.filled.At(ly, lz);
            if (f == 0) continue;
            const uint64_t e = s.reached.At(ly, lz);
            const uint64_t seen = (e << 1) | (e >> 1) | ends | s.reached.At(ly - 1, lz) |
                                  s.reached.At(ly + 1, lz) | s.reached.At(ly, lz - 1) |
                                  s.reached.At(ly, lz + 1);
            uint64_t hidden = f & ~seen;
            uint8_t* row = grid + box.RowOffset(ly, lz) + box.xm;
            while (hidden != 0) { // run by run: a solid model hides long runs
                const int x0 = std::countr_zero(hidden);
                const int length = std::countr_one(hidden >> x0);
                std::memset(row + x0, 0, static_cast<size_t>(length));
                hidden &= ~(LowMask(length) << x0);
            }
        }
    }
}

} // namespace geometry::detail
