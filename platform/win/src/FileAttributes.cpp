/*
 * Derives Windows file attributes from what stat and access report for the local path, with the
 * narrow-string variant converting its name and calling the wide one.
 */
#include "win/FileAttributes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "win/CodePage.h"
#include "win/Text.h"

DWORD GetFileAttributesW(LPCWSTR fileName) {
  if (!fileName || !*fileName) {
    errno = ENOENT;
    return INVALID_FILE_ATTRIBUTES;
  }
  std::string path = qvwin::localPath(fileName);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0)
    return INVALID_FILE_ATTRIBUTES;
  DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  // Asks whether this process may write, which also covers ownership and read-only file systems,
  // not just the mode bits.
  if (access(path.c_str(), W_OK) != 0)
    attributes |= FILE_ATTRIBUTE_READONLY;
  // FILE_ATTRIBUTE_NORMAL stands alone, for a writable file with no other attribute.
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

DWORD GetFileAttributesA(LPCSTR fileName) {
  if (!fileName) {
    errno = ENOENT;
    return INVALID_FILE_ATTRIBUTES;
  }
  // A length of -1 counts the terminator too, so the buffer needs no extra room.
  int size = MultiByteToWideChar(CP_ACP, 0, fileName, -1, nullptr, 0);
  if (size <= 0)
    return INVALID_FILE_ATTRIBUTES;
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, fileName, -1, wide.data(), size);
  return GetFileAttributesW(wide.c_str());
}
