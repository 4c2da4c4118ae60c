#include "win/ProcessInfo.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// The peak resident size in bytes from /proc, 0 when unknown.
size_t peakResident() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status)
    return 0;
  char line[256];
  size_t kib = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmHWM: %zu kB", &kib) == 1)
      break;
  std::fclose(status);
  return kib * 1024;
}
}  // namespace

DWORD GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
  return static_cast<DWORD>(ms);
}

HANDLE GetCurrentProcess() {
  return kCurrentProcess;
}

BOOL K32GetProcessMemoryInfo(HANDLE process, PROCESS_MEMORY_COUNTERS* counters, DWORD cb) {
  if (process != kCurrentProcess || !counters || cb < sizeof(PROCESS_MEMORY_COUNTERS))
    return FALSE;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm)
    return FALSE;
  unsigned long size = 0, resident = 0, shared = 0;
  int read = std::fscanf(statm, "%lu %lu %lu", &size, &resident, &shared);
  std::fclose(statm);
  if (read != 3)
    return FALSE;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::memset(counters, 0, sizeof *counters);
  counters->cb = sizeof *counters;
  counters->WorkingSetSize = resident * page;
  counters->PeakWorkingSetSize = peakResident();
  counters->PagefileUsage = (resident - shared) * page;
  counters->PeakPagefileUsage = counters->PagefileUsage;
  return TRUE;
}
