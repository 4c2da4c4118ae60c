// Events and critical sections. Events are unnamed and live in this
// process; an auto-reset event wakes exactly one waiter per signal.
#pragma once
#include "win/Handle.h"

QVWIN_API HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
QVWIN_API BOOL SetEvent(HANDLE event);
QVWIN_API BOOL ResetEvent(HANDLE event);

struct CRITICAL_SECTION {
  void* lock;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

// Recursive, as on Windows.
QVWIN_API void InitializeCriticalSection(LPCRITICAL_SECTION section);
QVWIN_API void DeleteCriticalSection(LPCRITICAL_SECTION section);
QVWIN_API void EnterCriticalSection(LPCRITICAL_SECTION section);
QVWIN_API void LeaveCriticalSection(LPCRITICAL_SECTION section);
