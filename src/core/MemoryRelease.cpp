#include "core/MemoryRelease.h"

// Any C library header tells which library this is.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace MemoryRelease {

void limitArenas()
{
#if defined(__GLIBC__)
    // Two arenas: the UI thread's and one shared by the workers.
    mallopt(M_ARENA_MAX, 2);
#endif
}

void trim()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace MemoryRelease
