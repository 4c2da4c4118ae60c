// The drawing library's heap, replaced for the tests: the program's own
// odrxAlloc is found before the library's, by the plug-in too. It counts
// allocations and refuses one when asked.
#pragma once
#include <cstddef>

// The next allocation of exactly that many bytes fails (0: none).
void refuseAllocationOfSize(size_t size);
// True while a refusal asked for by size has not happened yet.
bool allocationRefusalPending();
// The allocation after `allocations` more succeed fails; negative calls off
// a refusal still planned.
void refuseAllocationAfter(long allocations);
// Allocations made since the count was last reset.
long allocationsMade();
void resetAllocationCount();
