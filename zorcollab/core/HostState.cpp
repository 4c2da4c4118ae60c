/*
 * Answers questions about the host by reading its system variables, profile and document manager
 * afresh on each call, with no state kept here. A value that cannot be read gives a fixed default,
 * which differs by question: no edit in progress, no command running, but metric units.
 */
#include "core/HostState.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>

#include "host/DocManager.h"
#include "host/Host.h"
#include "host/RegistryAccess.h"
#include "host/SysVars.h"
#include "oda/DbDatabase.h"

namespace zorcollab {
namespace {

// The integer of a system variable, 0 when it cannot be read.
int intVariable(const wchar_t* name) {
  resbuf value{};
  if (qvedGetVar(name, &value) != RTNORM)
    return 0;
  // A text result hands over an allocated string, which has to be freed even though only integers
  // are wanted here.
  if (value.restype == RTSTR) {
    free(value.resval.rstring);
    return 0;
  }
  return value.resval.rint;
}

std::wstring slashed(std::wstring path) {
  std::replace(path.begin(), path.end(), L'\\', L'/');
  return path;
}

}  // namespace

std::wstring hostProfileString(const wchar_t* section, const wchar_t* name) {
  // The section is appended to the product key with a backslash and looked up under the current
  // user.
  const std::wstring key = std::wstring(qvrxProductKey()) + L"\\" + section;
  return CQdUiRegistryAccess(HKEY_CURRENT_USER, key.c_str()).GetString(name);
}

bool isMetricHost() {
  resbuf value{};
  if (qvedGetVar(L"MEASUREINIT", &value) != RTNORM)
    return true;
  if (value.restype == RTSTR) {
    free(value.resval.rstring);
    return true;
  }
  return value.resval.rint != 0;
}

bool isRefEditing() {
  resbuf value{};
  // The type is tested before the string is touched, since the result is a union.
  if (qvedGetVar(L"REFEDITNAME", &value) != RTNORM || value.restype != RTSTR)
    return false;
  bool active = value.resval.rstring && *value.resval.rstring;
  free(value.resval.rstring);
  return active;
}

bool isEditingBlocked() {
  // BLOCKEDITOR is read only when there is a working database.
  const bool blockEditor = oddbHostApplicationServices()->workingDatabase() && intVariable(L"BLOCKEDITOR") != 0;
  return blockEditor || isRefEditing() || intVariable(L"ARRAYEDITSTATE") == 1;
}

bool isCommandActive() {
  return intVariable(L"CMDACTIVE") != 0;
}

std::wstring currentDocumentPath() {
  QvApDocManager* manager = qvDocManagerPtr();
  QvApDocument* document = manager ? manager->curDocument() : nullptr;
  return document ? slashed(document->fileName()) : std::wstring();
}

bool isDrawingOpen() {
  QvApDocManager* manager = qvDocManagerPtr();
  return manager && !manager->documents().empty();
}

bool isSameFile(const std::wstring& a, const std::wstring& b) {
  const std::wstring left = slashed(a), right = slashed(b);
  // The sizes must match first, because std::equal reads as many characters from the right as the
  // left has. "C:\A\b.dwx" equals "c:/a/B.dwx"; relative parts are not resolved.
  return left.size() == right.size() &&
         std::equal(left.begin(), left.end(), right.begin(),
                    [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

}  // namespace zorcollab
