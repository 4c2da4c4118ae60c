// Kernel-object handles and waiting on them. Every waitable object of the
// stand-in (events, threads, processes, pipe instances) can be polled, so
// one wait covers any mix of them. Handle values are never reused while the
// process lives: a handle closed under another thread's call fails that
// call cleanly instead of reaching a new object.
#pragma once
#include "win/Error.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0u
#define WAIT_ABANDONED 0x80u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64u

QVWIN_API BOOL CloseHandle(HANDLE handle);
QVWIN_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Waits for any one of the objects (waitAll is not supported and fails
// with ERROR_NOT_SUPPORTED); the result is WAIT_OBJECT_0 plus the index of
// the first object signalled.
QVWIN_API DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
