/*
 * Reports the process's current directory as wide or code page text, with both forms sharing the
 * buffer rules of copyOut.
 */
#include "win/CurrentDirectory.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>

#include "win/CodePage.h"
#include "win/Text.h"

namespace {

template <typename Char>
DWORD copyOut(const std::basic_string<Char>& text, DWORD bufferLength, Char* buffer) {
  // The two results differ by the terminator: /tmp returns 4 once copied, but 5, the size to
  // allocate, when the buffer is missing or holds fewer than 5 characters.
  if (!buffer || text.size() + 1 > bufferLength)
    return static_cast<DWORD>(text.size() + 1);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = Char();
  return static_cast<DWORD>(text.size());
}

bool currentDirectory(std::wstring& out) {
  char path[PATH_MAX];
  if (!getcwd(path, sizeof path))
    return false;
  out = qvwin::wide(path);
  return true;
}

}  // namespace

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer) {
  std::wstring directory;
  if (!currentDirectory(directory))
    return 0;
  return copyOut(directory, bufferLength, buffer);
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  std::wstring directory;
  if (!currentDirectory(directory))
    return 0;
  // The first call measures, the second fills. The explicit count leaves the terminator out, since
  // copyOut adds it.
  int size = WideCharToMultiByte(CP_ACP, 0, directory.c_str(), static_cast<int>(directory.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_ACP, 0, directory.c_str(), static_cast<int>(directory.size()), narrow.data(), size,
                        nullptr, nullptr);
  return copyOut(narrow, bufferLength, buffer);
}
