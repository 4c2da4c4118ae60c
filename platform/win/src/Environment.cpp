/*
 * Answers Windows-style environment lookups from the POSIX environment of the process, matching
 * names without regard to ASCII case and converting between UTF-8 and wide text. It also keeps one
 * process-wide string of preferred UI languages, which a mutex guards in both the setter and the
 * getter.
 */
#include "win/Environment.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>

#include "win/Text.h"

extern char** environ;

namespace {

// The value of the variable whose name equals `name` ignoring ASCII case.
const char* lookUp(const std::string& name) {
  for (char** entry = environ; entry && *entry; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    // The length test comes first, so PATH does not match an entry for PATHEXT.
    if (equals && static_cast<size_t>(equals - *entry) == name.size() &&
        strncasecmp(*entry, name.c_str(), name.size()) == 0)
      return equals + 1;
  }
  return nullptr;
}

}  // namespace

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  if (!name || !*name) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  std::string wanted = qvwin::utf8(name);
  const char* value = lookUp(wanted);
  // Only when no USERPROFILE variable exists does HOME stand in for it.
  if (!value && strcasecmp(wanted.c_str(), "USERPROFILE") == 0)
    value = lookUp("HOME");
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  std::wstring text = qvwin::wide(value);
  // A buffer that is too small gives the size needed with the terminator, while success gives the
  // length without it. For "abc", a size of 3 returns 4 and copies nothing, and a size of 4 copies
  // the text and returns 3.
  if (!buffer || size <= text.size())
    return static_cast<DWORD>(text.size() + 1);
  wmemcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

namespace {
std::mutex& languagesLock() {
  static std::mutex lock;
  return lock;
}
// Hold languagesLock for as long as the returned reference is used.
std::wstring& preferredLanguages() {
  static std::wstring languages;
  return languages;
}
}  // namespace

BOOL SetProcessPreferredUILanguages(const wchar_t* languages) {
  std::lock_guard<std::mutex> guard(languagesLock());
  preferredLanguages() = languages ? languages : L"";
  return TRUE;
}

// Returns a copy made under the lock, so a later set cannot change it in the caller's hands.
std::wstring processPreferredUILanguages() {
  std::lock_guard<std::mutex> guard(languagesLock());
  return preferredLanguages();
}
