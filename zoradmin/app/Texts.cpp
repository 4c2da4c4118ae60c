/*
 * Supplies display texts through one lookup, text(), which asks the resource module first and
 * takes the caller's default when the module or the string is missing. The formatted, fixed and
 * caption texts are built on it.
 */
#include "app/Texts.h"

#include <cwctype>

#include "mfc/DialogDriver.h"
#include "win/Module.h"

namespace zoradmin {

namespace {
// Loaded during static initialisation, as the program's resources must be
// there before its application object starts.
const HINSTANCE g_resources = LoadLibraryW(L"zorres");
}  // namespace

HINSTANCE resources() {
  return g_resources;
}

std::wstring text(int id, const wchar_t* fallback) {
  wchar_t buffer[1000] = L"";
  int length = g_resources ? LoadStringW(g_resources, static_cast<UINT>(id), buffer, 1000) : 0;
  if (length > 0)
    return std::wstring(buffer, static_cast<size_t>(length));
  return fallback ? fallback : L"";
}

int message(const std::wstring& body, UINT type) {
  // Bits 4 to 7 of the type select the icon: MB_YESNO alone leaves them zero and gets the
  // information icon, while MB_ICONERROR (0x10) is kept.
  if ((type & 0xF0) == 0)
    type |= MB_ICONINFORMATION;
  return MessageBoxW(nullptr, body.c_str(), text(2618, L"服务器管理").c_str(), type);
}

std::wstring format(int id, const wchar_t* fallback, const std::wstring& name) {
  const std::wstring pattern = text(id, fallback);
  size_t at = pattern.find(L"%s");
  if (at == std::wstring::npos)
    return pattern;
  // Replaces the first "%s" only and copies the name as it is, so a percent sign in the name is
  // not read as a format.
  return pattern.substr(0, at) + name + pattern.substr(at + 2);
}

std::wstring invalidNameText() {
  return text(2242, L"名称包含无效字符: < > / \\ \" : ; ? * | , = ` @ & # $ ^ ~ %");
}

std::wstring serverErrorText() {
  return text(2267, L"服务器返回错误.");
}

bool sameIgnoringCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (towlower(a[i]) != towlower(b[i]))
      return false;
  return true;
}

}  // namespace zoradmin
