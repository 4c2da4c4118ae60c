// Finding a top-level window of this process by class and title.
#pragma once
#include "win/Window.h"

// The first top-level window whose class and title match; a null class or
// title matches any. Null when there is none.
QVWIN_API HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
