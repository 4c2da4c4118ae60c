// Fault injection for tests: a switch that makes one call of the system
// layer fail as a failing disk or an exhausted heap would.
//
// Contract:
// - One process-wide counter. Armed with a file error (EIO, ENOSPC, ...) it
//   counts the calls that open for writing, write, rename, sync, truncate or
//   unlink a file; armed with ENOMEM it counts the allocations of the
//   library (gMalloc and its family).
// - xFaultArm(n, errnum) makes the nth such call from then on fail with
//   errnum in errno (an allocation returns NULL). Only that one call fails:
//   the switch is off again afterwards, so that rollback and cleanup run on
//   a healthy system.
// - While off, a check is one relaxed load and a branch that is not taken.
// - Tests only: arming while another thread works makes which call fails a
//   matter of timing.
#ifndef ZOR_SYSTEM_FAULT_H
#define ZOR_SYSTEM_FAULT_H

#include <atomic>
#include <cstdint>

enum { xFaultOff = 0, xFaultFiles = 1, xFaultAllocations = 2 };

extern std::atomic<int> xFaultArmed;

bool xFaultTake();

// Arms the switch: the nth counted call (n >= 1) fails with errnum.
void xFaultArm(uint64_t n, int errnum);
// Turns the switch off without a failure.
void xFaultDisarm();
// True when the armed call has failed since the last xFaultArm.
bool xFaultFired();
// Calls counted since the last xFaultArm.
uint64_t xFaultCalls();

// True when this file call must fail; errno holds the chosen error then.
inline bool xFaultFile()
{
    return __builtin_expect(xFaultArmed.load(std::memory_order_relaxed) == xFaultFiles, false) && xFaultTake();
}

// True when this allocation must fail; errno is ENOMEM then.
inline bool xFaultAlloc()
{
    return __builtin_expect(xFaultArmed.load(std::memory_order_relaxed) == xFaultAllocations, false) &&
           xFaultTake();
}

#endif
