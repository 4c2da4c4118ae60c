// Threads. Thread ids are the stand-in's own small numbers (never 0), given
// before the thread starts, so that messages can be posted to a new thread
// at once: a thread made here has its message queue from the start.
#pragma once
#include <cstddef>

#include "win/Process.h"

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);

QVWIN_API HANDLE CreateThread(void* security, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                              DWORD flags, DWORD* threadId);
// The run-time library's thread creation: the result is the thread's
// handle, 0 on failure.
QVWIN_API uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* argument,
                                   unsigned flags, unsigned* threadId);
QVWIN_API DWORD GetCurrentThreadId();
QVWIN_API BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
