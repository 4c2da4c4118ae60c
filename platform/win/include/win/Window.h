// Window handles: headless entries of a process-wide table.
#pragma once
#include "win/Types.h"

QVWIN_API HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                               int x, int y, int width, int height, HWND parent, HMENU menu,
                               HINSTANCE instance, void* param);
QVWIN_API BOOL DestroyWindow(HWND window);
QVWIN_API BOOL IsWindow(HWND window);
