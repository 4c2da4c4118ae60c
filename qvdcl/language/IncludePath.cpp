#include "language/IncludePath.h"

#include <cwctype>

#include "support/CodePageText.h"
#include "win/CurrentDirectory.h"
#include "win/FileAttributes.h"

namespace DCLNamespace {

namespace {

bool exists(const std::string& name) { return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A drive and its root, a leading separator, or a network name.
bool hasRoot(const std::string& name) {
  if (!name.empty() && isSeparator(name[0]))
    return true;
  return name.size() >= 3 && std::iswalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' &&
         isSeparator(name[2]);
}

std::string trimmed(const std::string& name) {
  std::wstring wide = toWide(name);
  size_t first = 0, last = wide.size();
  while (first < last && std::iswspace(wide[first]))
    ++first;
  while (last > first && std::iswspace(wide[last - 1]))
    --last;
  return toNarrow(wide.substr(first, last - first));
}

std::string unquoted(const std::string& name) {
  size_t first = name.find_first_not_of('"');
  if (first == std::string::npos)
    return name;
  size_t last = name.find_last_not_of('"');
  return name.substr(first, last - first + 1);
}

}  // namespace

bool resolveIncludePath(std::string& name, const std::string& currentSource) {
  name = unquoted(trimmed(name));
  if (exists(name))
    return true;
  if (hasRoot(name))
    return false;
  char directory[MAX_PATH];
  DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
  if (length > 0 && length < sizeof directory) {
    std::string candidate = std::string(directory, length) + "\\" + name;
    if (exists(candidate)) {
      name = candidate;
      return true;
    }
  }
  size_t separator = currentSource.find_last_of("\\/");
  if (separator != std::string::npos) {
    std::string candidate = currentSource.substr(0, separator + 1) + name;
    if (exists(candidate)) {
      name = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace DCLNamespace
