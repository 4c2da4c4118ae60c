// The system's tick count and the memory counters of a process.
#pragma once
#include <cstddef>

#include "win/Types.h"

typedef void* HANDLE;

// Windows' layout on 64-bit systems: 72 bytes.
struct PROCESS_MEMORY_COUNTERS {
  DWORD cb;
  DWORD PageFaultCount;
  size_t PeakWorkingSetSize;
  size_t WorkingSetSize;
  size_t QuotaPeakPagedPoolUsage;
  size_t QuotaPagedPoolUsage;
  size_t QuotaPeakNonPagedPoolUsage;
  size_t QuotaNonPagedPoolUsage;
  size_t PagefileUsage;
  size_t PeakPagefileUsage;
};

// Milliseconds since the system started, wrapping after 49.7 days.
QVWIN_API DWORD GetTickCount();
// The pseudo handle of the calling process.
QVWIN_API HANDLE GetCurrentProcess();
// Only the calling process can be asked; cb must be at least the record's
// size. The working set is the resident memory, the pagefile usage the
// private memory.
QVWIN_API BOOL K32GetProcessMemoryInfo(HANDLE process, PROCESS_MEMORY_COUNTERS* counters, DWORD cb);
