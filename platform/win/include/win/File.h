// Files, folders and the generic I/O calls. Paths are the system's
// "\\"-separated ones; handles of regular files and of pipe ends share
// ReadFile, WriteFile and the overlapped calls (overlapped I/O: pipes only).
#pragma once
#include <string>

#include "win/CurrentDirectory.h"
#include "win/FileAttributes.h"
#include "win/Handle.h"
#include "win/Time.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x1
#define FILE_SHARE_WRITE 0x2
#define FILE_SHARE_DELETE 0x4
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_HIDDEN 0x02
#define FILE_ATTRIBUTE_SYSTEM 0x04
#define FILE_ATTRIBUTE_ARCHIVE 0x20
#define FILE_FLAG_OVERLAPPED 0x40000000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  LONGLONG QuadPart;
};

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};

// A pipe name ("\\.\pipe\NAME") opens the client end of that pipe. Creating
// a file with FILE_ATTRIBUTE_READONLY leaves it without write permission;
// the hidden, system and archive bits have no meaning here.
QVWIN_API HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, void* security, DWORD creation,
                             DWORD flagsAndAttributes, HANDLE templateFile);
#define INVALID_FILE_SIZE 0xFFFFFFFFu

// The size of a regular file: its low 32 bits, the high ones in sizeHigh
// (when given); INVALID_FILE_SIZE for another handle.
QVWIN_API DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
QVWIN_API BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read, OVERLAPPED* overlapped);
QVWIN_API BOOL WriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* written, OVERLAPPED* overlapped);
QVWIN_API BOOL GetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* transferred, BOOL wait);
// Completes the handle's pending operations with ERROR_OPERATION_ABORTED.
QVWIN_API BOOL CancelIo(HANDLE file);
QVWIN_API BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* position, DWORD method);
// The creation time cannot be kept here and is ignored.
QVWIN_API BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* access, const FILETIME* write);
QVWIN_API BOOL CreateDirectoryW(LPCWSTR path, void* security);
// The pattern's last part may hold "*" and "?" (matched ignoring case);
// "." and ".." are listed as on Windows.
QVWIN_API HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* found);
QVWIN_API BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* found);
QVWIN_API BOOL FindClose(HANDLE find);

namespace qvwin {
// The local path of an existing file or folder whose name differs from
// `path` only in case (the Windows file system ignores case); `path` as it
// stands when nothing matches.
QVWIN_API std::string existingPathIgnoringCase(const std::string& path);
}  // namespace qvwin
