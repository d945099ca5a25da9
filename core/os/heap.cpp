#include "core/os/heap.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace cartavo::os {

void keep_freed_memory() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    // Blocks below 32 MiB come from the heap (not from mappings of their own, which are
    // unmapped when freed), and up to 64 MiB of free space at the top of the heap is kept.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace cartavo::os
