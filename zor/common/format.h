// The library's wide formats follow the Windows convention: "%s" and "%c"
// take wide arguments, "%hs"/"%S" and "%hc"/"%C" narrow ones, and "%I64d"
// is a 64-bit integer. glibc reads "%s" as narrow, so every wide format is
// translated before it reaches the C library.
#ifndef ZOR_COMMON_FORMAT_H
#define ZOR_COMMON_FORMAT_H

#include <stdarg.h>
#include <string>

std::wstring xTranslateFormatW(const wchar_t *format);

// The whole formatted text of a library wide format; false on an encoding
// error or a text beyond any sane size.
bool xFormatW(std::wstring &out, const wchar_t *format, va_list args);

#endif
