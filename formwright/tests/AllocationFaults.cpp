/*
 * Stands in for the drawing library's allocator: it counts each call, returns null once when the
 * armed size or countdown is reached, and otherwise hands the request to malloc.
 */
#include "AllocationFaults.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<size_t> refusedSize{0};
std::atomic<long> allocationsBeforeRefusal{-1};
std::atomic<long> allocations{0};

}  // namespace

__attribute__((visibility("default"))) void* odrxAlloc(size_t size) {
  ++allocations;
  size_t refused = size;
  if (refusedSize.compare_exchange_strong(refused, 0))
    return nullptr;
  long left = allocationsBeforeRefusal.load();
  // The countdown steps from 0 to -1, the idle value. Set to 2, it lets two calls pass, fails the
  // third and then stays out of the way.
  while (left >= 0 && !allocationsBeforeRefusal.compare_exchange_weak(left, left - 1)) {
  }
  if (left == 0)
    return nullptr;
  return std::malloc(size);
}

void refuseAllocationOfSize(size_t size) {
  refusedSize = size;
}

bool allocationRefusalPending() {
  return refusedSize != 0;
}

void refuseAllocationAfter(long count) {
  allocationsBeforeRefusal = count < 0 ? -1 : count;
}

long allocationsMade() {
  return allocations;
}

void resetAllocationCount() {
  allocations = 0;
}
