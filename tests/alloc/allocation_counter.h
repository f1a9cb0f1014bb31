// Counts every allocation of the test program: operator new, and SDL's own
// through its memory functions.
#pragma once

// Allocations made so far.
long AllocationCount();
// Routes SDL's allocations through the counter; call before SDL allocates.
void CountSdlAllocations();
