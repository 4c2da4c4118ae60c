/*
 * Cleans an include's file name once and then tests candidate paths by asking for their
 * attributes, so nothing is opened here. The name changes to a longer path only when that path
 * exists.
 */
#include "language/IncludePath.h"

#include "support/CodePageText.h"
#include "support/TrimBlanks.h"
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
  // Setting bit 0x20 turns an ASCII capital into its small letter, so 'C' (0x43) is tested as 'c'
  // (0x63).
  char drive = static_cast<char>(name.empty() ? 0 : name[0] | 0x20);
  return name.size() >= 3 && drive >= 'a' && drive <= 'z' && name[1] == ':' && isSeparator(name[2]);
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
  name = unquoted(toNarrow(trimBlanks(toWide(name))));
  if (exists(name))
    return true;
  if (hasRoot(name))
    return false;
  char directory[MAX_PATH];
  DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
  // Zero means failure, and a length not below the buffer size means the path did not fit; both
  // skip this candidate.
  if (length > 0 && length < sizeof directory) {
    std::string candidate = std::string(directory, length) + "\\" + name;
    if (exists(candidate)) {
      name = candidate;
      return true;
    }
  }
  size_t separator = currentSource.find_last_of("\\/");
  // A source named without a directory offers no further place to look.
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
