#include "engine/core/HeapStats.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_HEAP_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(VORN_HEAP_ASAN)
#define VORN_HEAP_ASAN 1
#endif

#if defined(VORN_HEAP_ASAN)
#include <sanitizer/allocator_interface.h>
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
#define VORN_HEAP_GLIBC 1
#include <malloc.h>
#endif

namespace Engine {

HeapStats ReadHeapStats() {
    HeapStats s;
#if defined(VORN_HEAP_ASAN)
    s.allocator = "asan";
    // Freed blocks count as freed when they enter the quarantine, so the quarantine is in
    // heapBytes but not in liveBytes. ASan does not count its free bytes
    // (__sanitizer_get_free_bytes always answers 1), so freeBytes stays 0.
    s.liveBytes = __sanitizer_get_current_allocated_bytes();
    s.heapBytes = __sanitizer_get_heap_size();
#elif defined(VORN_HEAP_GLIBC)
    const struct mallinfo2 m = mallinfo2();
    s.allocator = "glibc";
    // uordblks: in use in the arenas; hblkhd: the large blocks mapped one by one.
    s.liveBytes = m.uordblks + m.hblkhd;
    s.heapBytes = m.arena + m.hblkhd;
    s.freeBytes = m.fordblks;
#endif
    return s;
}

} // namespace Engine
