// Windows error codes and the calling thread's last error.
#pragma once
#include "win/Types.h"

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_ALREADY_EXISTS 183L

QVWIN_API DWORD GetLastError();
QVWIN_API void SetLastError(DWORD error);
