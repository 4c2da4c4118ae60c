// Kernel-object handles and waiting on them.
#pragma once
#include "win/Error.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu

QVWIN_API BOOL CloseHandle(HANDLE handle);
// Processes are signalled when they end; other objects cannot be waited
// on (WAIT_FAILED).
QVWIN_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
