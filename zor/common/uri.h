// What the URI sources share.
#ifndef ZOR_COMMON_URI_H
#define ZOR_COMMON_URI_H

#include <string>
#include <vector>

#include "zor/uri.h"

// The non-empty pieces of a text cut at every separator.
std::vector<std::wstring> xUriSplit(const wchar_t *text, wchar_t separator);

// Escaping and unescaping of one text; false when the text or its result is
// not valid Unicode.
bool xUriEscape(const wchar_t *text, std::wstring &out);
bool xUriUnescape(const wchar_t *text, std::wstring &out);

void xUriRaise(int32_t klass, uint64_t line);

#define X_URI_FAIL(klass) xUriRaise((klass), __LINE__)

#endif
