// Conversions between the library's narrow text (UTF-8) and wide text, and
// the UTF-16 forms that files and peers store. Wide text is wchar_t (UTF-32
// here); orders the library defines by UTF-16 code units go through
// xStrcmpUtf16 so that characters beyond the BMP sort as they would there.
#ifndef ZOR_COMMON_UTF8_H
#define ZOR_COMMON_UTF8_H

#include <string>
#include "zor/export.h"

// Results of the n-forms cover the first n bytes or characters; n < 0 means
// the whole text. All return NULL when the text is not convertible or memory
// runs out. The ring forms live in the calling thread's temporary-result ring.
ZOR_BEGIN_DECLS

ZOR_API wchar_t *gStrnfromutf8(const char *narrow, int64_t n);
ZOR_API char *gStrnduptoutf8(const wchar_t *wide, int64_t n);
ZOR_API wchar_t *gStrndupfromutf8(const char *narrow, int64_t n);
ZOR_API char *gStrduptoutf8(const wchar_t *wide);
ZOR_API wchar_t *gStrdupfromutf8(const char *narrow);

ZOR_END_DECLS

// UTF-16LE bytes of a wide text (surrogate pairs for characters beyond the
// BMP), and back. False for text that is not valid Unicode.
bool xUtf16Encode(const wchar_t *wide, size_t count, std::u16string &out);
bool xUtf16Decode(const char16_t *units, size_t count, std::wstring &out);

// Ordinal comparison by UTF-16 code units: -1, 0 or 1.
int xStrcmpUtf16(const wchar_t *a, const wchar_t *b);

#endif
