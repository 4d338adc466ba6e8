#pragma once

// Sets the process's memory allocator so that large blocks, a decoded
// preview (about 0.9 MB) among them, go back to the system when they are
// freed: stepping through the previews then does not grow the process.
// Called once, first thing in main().
void TuneMemoryAllocator();
