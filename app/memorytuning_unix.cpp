#include "app/memorytuning.h"

#include <malloc.h>

void TuneMemoryAllocator()
{
#ifdef __GLIBC__
    // glibc raises its mmap threshold to the size of each large block freed
    // (up to 32 MiB); from then on blocks of a preview's size come from the
    // heap, and what they leave behind stays with the process. A threshold
    // set once stays where it is: such blocks are mapped, and unmapped when
    // freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
