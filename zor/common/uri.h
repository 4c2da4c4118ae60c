// What the URI sources share.
#ifndef ZOR_COMMON_URI_H
#define ZOR_COMMON_URI_H

#include <string>
#include <vector>

#include "common/failure.h"
#include "zor/hashmap.h"
#include "zor/uri.h"
#include "zor/variant.h"

extern const wchar_t kUriSource[];

// The non-empty pieces of a text cut at every separator.
std::vector<std::wstring> xUriSplit(const wchar_t *text, wchar_t separator);

// Escaping and unescaping of one text; false when the text or its result is
// not valid Unicode.
bool xUriEscape(const wchar_t *text, std::wstring &out);
bool xUriUnescape(const wchar_t *text, std::wstring &out);
// The UTF-8 bytes with every escape decoded, NUL bytes included.
std::string xUriUnescapeBytes(const std::string &bytes);

// Calls visit(name, value) for each parameter in ascending name order until
// it returns false; false when the walk could not start or was stopped.
template <typename Visit>
bool xUriEachQuery(gHashmap *query, Visit visit)
{
    gIterator *iterator = gHashmapNewiter(query);
    if (!iterator)
        return false;
    bool walked = true;
    for (gIteratorFirst(iterator); walked && !gIteratorDone(iterator); gIteratorNext(iterator)) {
        gVariant *key = gIteratorCurrent(iterator);
        walked = visit(*static_cast<const wchar_t **>(gVariantValue(key)),
                       *static_cast<wchar_t **>(gVariantValue(gVariantNext(key))));
    }
    gIteratorFree(iterator);
    return walked;
}

// Raises out-of-range for a URL text beyond its buffer and logs it.
void xUriTooLong(uint64_t line);

#define X_URI_TOO_LONG() xUriTooLong(__LINE__)

#endif
