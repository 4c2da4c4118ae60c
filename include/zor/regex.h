/* Regular expressions over PCRE2 (UTF mode). A match vector holds the whole
 * match first, then the text of each capture group of the pattern (empty for
 * a group that did not take part). A pattern that does not compile counts
 * as no match and raises nothing. */
#ifndef ZOR_REGEX_H
#define ZOR_REGEX_H

#include "zor/export.h"
#include "zor/vector.h"

ZOR_BEGIN_DECLS

ZOR_API bool gRegexMatchA(const char *subject, const char *pattern);
ZOR_API bool gRegexMatchW(const wchar_t *subject, const wchar_t *pattern);
/* New match vector of narrow (A) or wide (W) texts, freed with gMatchFree*;
 * NULL when nothing matches. */
ZOR_API gVector *gRegexCatchA(const char *subject, const char *pattern);
ZOR_API gVector *gRegexCatchW(const wchar_t *subject, const wchar_t *pattern);

ZOR_API uint64_t gMatchCountA(const gVector *match);
ZOR_API uint64_t gMatchCountW(const gVector *match);
/* The entry (borrowed), NULL when the index is out of range. */
ZOR_API const char *gMatchResultA(const gVector *match, uint64_t index);
ZOR_API const wchar_t *gMatchResultW(const gVector *match, uint64_t index);
ZOR_API void gMatchFreeA(gVector *match);
ZOR_API void gMatchFreeW(gVector *match);

ZOR_END_DECLS

#endif
