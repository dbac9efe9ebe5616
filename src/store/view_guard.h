// A read of a mapped view can fail after the view was mapped: the file's
// drive goes away (a network share, a removed stick) or another program cuts
// the file underneath. The system then raises an exception at the very
// instruction that reads, wherever in the program that is. The guard turns
// such a fault inside a view it knows into zeros and a flag: the view's pages
// are replaced by zero pages, the read goes on, and the owner of the view
// learns from its flag that what it read is not the file.
#pragma once
#include <cstddef>

// Starts guarding `view` (`length` bytes, as mapped); `failed` is set to 1
// when a read inside it faults. False when no slot is free (the view is then
// read unguarded, as before).
bool GuardView(const void* view, size_t length, volatile long* failed);
// Ends the guard of `view` and gives its address space back: the mapping, or
// the zero pages that stand in for it after a fault.
void ReleaseView(const void* view);
