#include "app/memorytuning.h"

// The system heap gives large blocks back by itself: nothing to set.
void TuneMemoryAllocator() {}
