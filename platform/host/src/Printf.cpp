/*
 * Formats printf-style text and prints it on the host console. The format is first rewritten so
 * that %s and %c take wide arguments, then expanded into a growing buffer. The two public
 * functions differ in what they report: a character count or a status code.
 */
#include <cstdarg>
#include <cwchar>
#include <string>
#include <vector>

#include "host/Console.h"
#include "host/EdInput.h"

namespace {

// The system writes %s and %c for wide arguments; glibc reads them as
// narrow unless they carry the l length.
std::wstring widenConversions(const wchar_t* format) {
  std::wstring out;
  for (const wchar_t* p = format; *p; ++p) {
    out += *p;
    if (*p != L'%')
      continue;
    // Both signs are copied together, so the "s" in "%%s" is not taken for a conversion.
    if (p[1] == L'%') {
      out += *++p;
      continue;
    }
    while (p[1] && wcschr(L"-+ #0123456789.*", p[1]))
      out += *++p;
    // An explicit length is respected: "%-10s" becomes "%-10ls", while "%hs" stays narrow.
    bool hasLength = p[1] && wcschr(L"hlLqjzt", p[1]);
    if (!hasLength && (p[1] == L's' || p[1] == L'c'))
      out += L'l';
  }
  return out;
}

// The formatted text, or false when it can't be formatted.
bool formatWide(const wchar_t* format, va_list args, std::wstring& text) {
  std::wstring wideFormat = widenConversions(format);
  std::vector<wchar_t> buffer(1024);
  for (;;) {
    // vswprintf uses up the list it is given, so each attempt needs a fresh copy.
    va_list copy;
    va_copy(copy, args);
    int n = vswprintf(buffer.data(), buffer.size(), wideFormat.c_str(), copy);
    va_end(copy);
    if (n >= 0) {
      text.assign(buffer.data(), static_cast<size_t>(n));
      return true;
    }
    // A negative result doesn't say whether the buffer was too small or the format failed. The
    // buffer therefore grows fourfold from 1024 up to 4194304 characters before giving up.
    if (buffer.size() >= (1u << 22))
      return false;
    buffer.resize(buffer.size() * 4);
  }
}

}  // namespace

int qvutPrintf(const wchar_t* format, ...) {
  if (!format)
    return 0;
  va_list args;
  va_start(args, format);
  std::wstring text;
  bool formatted = formatWide(format, args, text);
  va_end(args);
  if (!formatted)
    return -1;
  QvHostConsole::instance().print(text);
  return static_cast<int>(text.size());
}

int qvedPromptF(const wchar_t* format, ...) {
  if (!format)
    return RTERROR;
  va_list args;
  va_start(args, format);
  std::wstring text;
  bool formatted = formatWide(format, args, text);
  va_end(args);
  if (!formatted)
    return RTERROR;
  QvHostConsole::instance().print(text);
  return RTNORM;
}
