// What the URI sources share.
#ifndef ZOR_COMMON_URI_H
#define ZOR_COMMON_URI_H

#include <string>
#include <vector>

#include "common/failure.h"
#include "zor/uri.h"

extern const wchar_t kUriSource[];

// The non-empty pieces of a text cut at every separator.
std::vector<std::wstring> xUriSplit(const wchar_t *text, wchar_t separator);

// Escaping and unescaping of one text; false when the text or its result is
// not valid Unicode.
bool xUriEscape(const wchar_t *text, std::wstring &out);
bool xUriUnescape(const wchar_t *text, std::wstring &out);

// Raises out-of-range for a URL text beyond its buffer and logs it.
void xUriTooLong(uint64_t line);

#define X_URI_TOO_LONG() xUriTooLong(__LINE__)

#endif
