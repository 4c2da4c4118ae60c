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

// Mutexes serve here only to tell whether a named one exists: a named
// mutex is a lock file under $QV_HOME/mutex that every handle holds shared
// while it is open, so it exists across the processes of one home as long
// as any holds it. Creating one that exists gives a handle too, with
// GetLastError() == ERROR_ALREADY_EXISTS (ERROR_SUCCESS otherwise). An
// unnamed mutex is a handle of its own. Ownership is not modelled.
QVWIN_API HANDLE CreateMutexW(void* security, BOOL initialOwner, LPCWSTR name);

