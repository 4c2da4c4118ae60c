// Named shared memory backed by the page file (POSIX shared memory here).
// The block lives while any process holds a handle to it.
#pragma once
#include "win/Handle.h"

#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_ALL_ACCESS 0x000F001F

// A page-file-backed block (file INVALID_HANDLE_VALUE): an existing block of
// the name is opened instead, with ERROR_ALREADY_EXISTS. A regular file's
// handle maps the whole file, read only (PAGE_READONLY; the size and name
// are not used); an empty file can't be mapped (ERROR_FILE_INVALID).
QVWIN_API HANDLE CreateFileMappingW(HANDLE file, void* attributes, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                                    LPCWSTR name);
// Null with ERROR_FILE_NOT_FOUND when no block has the name.
QVWIN_API HANDLE OpenFileMappingW(DWORD access, BOOL inheritHandle, LPCWSTR name);
// size 0 maps the block from offset to its end.
QVWIN_API LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t size);
QVWIN_API BOOL UnmapViewOfFile(const void* view);
