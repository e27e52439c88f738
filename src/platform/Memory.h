#pragma once
// How the program's heap treats memory it frees.
//
// A mesh edit on a long animation frees one model's worth of frame arrays (or hands it to its undo
// record) and allocates another's. By default the C library hands freed memory at the top of the heap
// back to the system at once, and memory taken from the system again costs a page fault per page on
// first touch, several times the cost of the edit itself. KeepFreedMemoryForReuse keeps freed memory
// in the process for the next allocations instead (up to 256 MB of it; blocks of 32 MB and more are
// still mapped and returned on their own). The editor, karst-tool and the benchmarks call it first
// thing. Where the C library offers no such setting it does nothing.
namespace karst {

void KeepFreedMemoryForReuse();

} // namespace karst
