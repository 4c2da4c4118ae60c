// The fault-injection switch: a countdown shared by every checked call.
#include "system/fault.h"

#include <cerrno>

// Makes one chosen call fail: xFaultArm sets the countdown and the error, and xFaultTake counts
// calls down until it disarms the switch, records the firing and sets errno.
std::atomic<int> xFaultArmed{xFaultOff};

namespace {

std::atomic<uint64_t> countdown{0};
std::atomic<uint64_t> calls{0};
std::atomic<bool> fired{false};
std::atomic<int> chosenError{EIO};

} // namespace

bool xFaultTake()
{
    calls.fetch_add(1, std::memory_order_relaxed);
    // fetch_sub returns the value before subtracting, so arming with 3 fails the third call.
    if (countdown.fetch_sub(1) != 1)
        return false;
    xFaultArmed.store(xFaultOff);
    fired.store(true);
    errno = chosenError.load();
    return true;
}

void xFaultArm(uint64_t n, int errnum)
{
    calls.store(0);
    fired.store(false);
    chosenError.store(errnum);
    countdown.store(n);
    // Stored last, so that the countdown is ready once the switch is on.
    xFaultArmed.store(n == 0 ? xFaultOff : errnum == ENOMEM ? xFaultAllocations : xFaultFiles);
}

void xFaultDisarm()
{
    xFaultArmed.store(xFaultOff);
    countdown.store(0);
}

bool xFaultFired()
{
    return fired.load();
}

uint64_t xFaultCalls()
{
    return calls.load();
}
