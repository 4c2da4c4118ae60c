// The fault-injection switch: a countdown shared by every checked call.
#include "system/fault.h"

#include <cerrno>

std::atomic<bool> xFaultArmed{false};

namespace {

std::atomic<uint64_t> countdown{0};
std::atomic<uint64_t> calls{0};
std::atomic<bool> fired{false};
std::atomic<int> chosenError{EIO};

} // namespace

bool xFaultTake(bool allocation)
{
    calls.fetch_add(1, std::memory_order_relaxed);
    if (countdown.fetch_sub(1) != 1)
        return false;
    xFaultArmed.store(false);
    fired.store(true);
    errno = allocation ? ENOMEM : chosenError.load();
    return true;
}

void xFaultArm(uint64_t n, int errnum)
{
    calls.store(0);
    fired.store(false);
    chosenError.store(errnum);
    countdown.store(n);
    xFaultArmed.store(n > 0);
}

void xFaultDisarm()
{
    xFaultArmed.store(false);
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
