// What the memory allocator holds, read cheaply at any time: the bytes the program has allocated
// and not freed (the live heap), the bytes the allocator has taken from the system, and the part
// of those it keeps free for reuse. Resident memory alone cannot tell a leak from an allocator
// that keeps what it was given: under AddressSanitizer freed blocks wait in a quarantine (256 MB
// by default) and whole size classes stay mapped, so RSS climbs for a long while with no live
// growth at all. The live heap is what grows when the program leaks.
//
// In a sanitizer build the figures come from the sanitizer's allocator; otherwise from glibc's
// mallinfo2 (all arenas, plus the blocks it maps on their own). Elsewhere they read as zero with
// the allocator named "none".
#pragma once

#include <cstdint>

namespace Engine {

struct HeapStats {
    const char* allocator = "none"; ///< "asan", "glibc" or "none"
    std::uint64_t liveBytes = 0;    ///< allocated and not yet freed
    std::uint64_t heapBytes = 0;    ///< taken from the system by the allocator and not given back
    std::uint64_t freeBytes = 0;    ///< of heapBytes, ready for reuse (0 under ASan, which does not count it)
};

/// The allocator's figures now. Takes the allocator's locks briefly: fine once a second, not in a
/// hot loop.
HeapStats ReadHeapStats();

} // namespace Engine
