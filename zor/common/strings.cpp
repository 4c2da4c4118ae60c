/*
 * Text helpers in narrow and wide pairs. Where both widths need the same work, the public
 * functions forward to one template; many others pass straight to the C library. New texts come
 * from the gMalloc family and belong to the caller, who releases them with gFree. Wide output is
 * first formatted into a std::wstring by xFormatW and then copied out or, for printing, converted
 * to UTF-8. Null handling differs by group: some functions read null as an empty text, while the
 * direct forwards need real pointers.
 */
#include "zor/strings.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <wctype.h>

#include <string>

#include "zor/memory.h"
#include "common/format.h"
#include "common/utf8.h"

namespace {

const char kBlanksA[] = "\t\r\n ";
const wchar_t kBlanksW[] = L"\t\r\n ";

// Reducing the wcscoll result to -1, 0 or 1 keeps it apart from the -2 that collate returns on
// error.
int sign(long long value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

template <typename C> size_t length(const C *s);
template <> size_t length(const char *s) { return strlen(s); }
template <> size_t length(const wchar_t *s) { return wcslen(s); }

// n counts characters without the terminator. The block is zeroed, so a text of up to n characters
// is terminated as soon as it is copied in.
template <typename C> C *newText(size_t n)
{
    return static_cast<C *>(gCalloc(n + 1, sizeof(C)));
}

// An n of 0 means the whole text, not an empty copy: for "hello", 3 gives "hel", while 0 and 9
// both give "hello". The length is measured first, so s must be terminated even when n is smaller.
template <typename C> C *dupN(const C *s, size_t n)
{
    if (!s)
        return nullptr;
    size_t count = length(s);
    if (n != 0 && n < count)
        count = n;
    C *copy = newText<C>(count);
    if (copy)
        memcpy(copy, s, count * sizeof(C));
    return copy;
}

// Makes the copy before freeing the old text, so s may point into *dst and a failed allocation
// leaves *dst as it was. A null s clears *dst, so a null result can mean either cleared or failed.
template <typename C> C *update(C **dst, const C *s, size_t n)
{
    if (!dst)
        return nullptr;
    if (!s) {
        gFree(*dst);
        *dst = nullptr;
        return nullptr;
    }
    C *copy = dupN(s, n);
    if (!copy)
        return nullptr;
    gFree(*dst);
    *dst = copy;
    return copy;
}

template <typename C> int ordinal(const C *a, const C *b)
{
    // Compares as unsigned, so bytes above 127 sort after ASCII. A signed char 0xE9 would be -23
    // and come before 'a'; here it is 233.
    typedef typename std::make_unsigned<C>::type U;
    for (;; ++a, ++b) {
        U x = static_cast<U>(*a), y = static_cast<U>(*b);
        if (x != y)
            return x < y ? -1 : 1;
        // Both texts ended together. A shorter text has already lost above, since its 0 is below
        // any other unit: "ab" comes before "abc".
        if (!x)
            return 0;
    }
}

template <typename C> bool inSet(C c, const C *set)
{
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

// Shifts the text down instead of returning a later pointer, so the result is still the start of
// the block and can be freed. For "  ab" it moves three characters, the terminator included.
template <typename C> C *trimLeft(C *s, const C *set)
{
    if (!s)
        return s;
    size_t skip = 0;
    while (s[skip] && inSet(s[skip], set))
        ++skip;
    if (skip)
        memmove(s, s + skip, (length(s + skip) + 1) * sizeof(C));
    return s;
}

template <typename C> C *trimRight(C *s, const C *set)
{
    if (!s)
        return s;
    size_t n = length(s);
    // The n > 0 test ends the loop for a text made of nothing but set characters, which becomes
    // empty.
    while (n > 0 && inSet(s[n - 1], set))
        s[--n] = 0;
    return s;
}

// Swaps single units in place, and the middle one of an odd length stays put. A multi-byte UTF-8
// character would have its bytes reversed, so narrow text should be ASCII.
template <typename C> C *reverse(C *s)
{
    if (!s)
        return s;
    size_t n = length(s);
    for (size_t i = 0; i < n / 2; ++i) {
        C t = s[i];
        s[i] = s[n - 1 - i];
        s[n - 1 - i] = t;
    }
    return s;
}

template <typename C> const C *find(const C *s, const C *pattern);
template <> const char *find(const char *s, const char *pattern) { return strstr(s, pattern); }
template <> const wchar_t *find(const wchar_t *s, const wchar_t *pattern) { return wcsstr(s, pattern); }

// Works in two passes: the first records where each hit starts, the second builds the result in
// one block of the exact size. Hits do not overlap: in "aaa" the pattern "aa" is found once, at 0,
// and the last "a" is kept.
template <typename C> C *replaceAll(const C *s, const C *pattern, const C *replacement)
{
    if (!s || !pattern || !replacement)
        return nullptr;
    size_t patternLength = length(pattern);
    size_t sourceLength = length(s);
    // An empty pattern matches everywhere without moving forward, so the search below would never
    // end.
    if (!patternLength)
        return dupN(s, 0);

    size_t *hits = nullptr;
    size_t count = 0, capacity = 0, increment = 16;
    for (const C *at = find(s, pattern); at; at = find(at + patternLength, pattern)) {
        if (count == capacity) {
            size_t *grown = static_cast<size_t *>(gRealloc(hits, (capacity + increment) * sizeof(size_t)));
            // A failed gRealloc leaves the old block alive, so it has to be freed here.
            if (!grown) {
                gFree(hits);
                return nullptr;
            }
            hits = grown;
            capacity += increment;
            // The step triples up to a cap, giving capacities of 16, 64, 208 and so on, so many
            // hits need few reallocations.
            increment = increment * 3 > 1048576 ? 1048576 : increment * 3;
        }
        hits[count++] = static_cast<size_t>(at - s);
    }

    size_t replacementLength = length(replacement);
    // Adds before subtracting, so the unsigned sum does not dip below zero on the way. Replacing
    // "-" by "--" in "a-b" gives 3 + 2 - 1 = 4.
    size_t total = sourceLength + count * replacementLength - count * patternLength;
    C *result = static_cast<C *>(gMalloc((total + 1) * sizeof(C)));
    if (!result) {
        gFree(hits);
        return nullptr;
    }
    C *out = result;
    size_t from = 0;
    for (size_t i = 0; i < count; ++i) {
        // Each round copies the untouched text since the last hit, then the replacement, and then
        // skips the pattern in the source.
        memcpy(out, s + from, (hits[i] - from) * sizeof(C));
        out += hits[i] - from;
        memcpy(out, replacement, replacementLength * sizeof(C));
        out += replacementLength;
        from = hits[i] + patternLength;
    }
    // Copies the tail after the last hit, or the whole text when there was none. out is not moved
    // past it, so the terminator goes at the tail's length.
    memcpy(out, s + from, (sourceLength - from) * sizeof(C));
    out[sourceLength - from] = 0;
    gFree(hits);
    return result;
}

// Narrows to 32 bits the way strtol reports overflow: 3000000000 becomes 2147483647 with errno set
// to ERANGE. errno is not cleared on success, so a caller who checks it must zero it first.
int32_t clampLong(long long value)
{
    if (value > INT32_MAX) {
        errno = ERANGE;
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        errno = ERANGE;
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

// Compares lowercased copies in the order of the current locale, so case makes no difference.
// Returns -1, 0 or 1, or -2 on error.
int collate(const std::wstring &a, const std::wstring &b)
{
    std::wstring x(a), y(b);
    for (wchar_t &c : x)
        c = towlower(c);
    for (wchar_t &c : y)
        c = towlower(c);
    // wcscoll has no error result; a changed errno is the one sign of failure, so it must be zero
    // before the call.
    errno = 0;
    int result = wcscoll(x.c_str(), y.c_str());
    if (errno)
        return -2;
    return sign(result);
}

bool emptyText(const void *s, bool wide)
{
    return !s || (wide ? *static_cast<const wchar_t *>(s) == 0 : *static_cast<const char *>(s) == 0);
}

// Settles the cases where a text is null or empty, which sort first and equal each other. The 2
// means that both have content and must still be compared; callers do not pass it on.
int collateEmpty(const void *a, const void *b, bool wide)
{
    bool aEmpty = emptyText(a, wide), bEmpty = emptyText(b, wide);
    if (aEmpty)
        return bEmpty ? 0 : -1;
    return bEmpty ? 1 : 2;
}

// Writes wide text as UTF-8 bytes. C streams are fixed to byte or wide output by their first use,
// so this lets gPrintfA and gPrintfW share stdout. Nothing is printed if the conversion fails.
void writeStdout(const std::wstring &text)
{
    char *narrow = gStrnduptoutf8(text.c_str(), static_cast<int64_t>(text.size()));
    if (narrow) {
        fputs(narrow, stdout);
        fflush(stdout);
        gFree(narrow);
    }
}

} // namespace

void *gMemcpy(void *dst, const void *src, size_t n) { return memcpy(dst, src, n); }
void *gMemmove(void *dst, const void *src, size_t n) { return memmove(dst, src, n); }
void *gMemset(void *dst, int byte, size_t n) { return memset(dst, byte, n); }
void gBzero(void *dst, size_t n) { memset(dst, 0, n); }
int gMemcmp(const void *a, const void *b, size_t n) { return memcmp(a, b, n); }

char *gStrnewA(size_t n) { return newText<char>(n); }
wchar_t *gStrnewW(size_t n) { return newText<wchar_t>(n); }
char *gStrdupA(const char *s) { return dupN(s, 0); }
wchar_t *gStrdupW(const wchar_t *s) { return dupN(s, 0); }
char *gStrndupA(const char *s, size_t n) { return dupN(s, n); }
wchar_t *gStrndupW(const wchar_t *s, size_t n) { return dupN(s, n); }
// The old text in *dst is freed, so *dst must be null or a block that gFree accepts, never an
// uninitialised pointer.
char *gStrupdA(char **dst, const char *s) { return update(dst, s, 0); }
wchar_t *gStrupdW(wchar_t **dst, const wchar_t *s) { return update(dst, s, 0); }
char *gStrnupdA(char **dst, const char *s, size_t n) { return update(dst, s, n); }
wchar_t *gStrnupdW(wchar_t **dst, const wchar_t *s, size_t n) { return update(dst, s, n); }
void gStrfreeA(char *s) { gFree(s); }
void gStrfreeW(wchar_t *s) { gFree(s); }

// From here to gStrtokW the arguments are used as they come, so null is not allowed, unlike in the
// gStrsame functions.
size_t gStrlenA(const char *s) { return strlen(s); }
size_t gStrlenW(const wchar_t *s) { return wcslen(s); }
size_t gStrnlenA(const char *s, size_t max) { return strnlen(s, max); }
size_t gStrnlenW(const wchar_t *s, size_t max) { return wcsnlen(s, max); }
char *gStrcpyA(char *dst, const char *src) { return strcpy(dst, src); }
wchar_t *gStrcpyW(wchar_t *dst, const wchar_t *src) { return wcscpy(dst, src); }
char *gStrncpyA(char *dst, const char *src, size_t n) { return strncpy(dst, src, n); }
wchar_t *gStrncpyW(wchar_t *dst, const wchar_t *src, size_t n) { return wcsncpy(dst, src, n); }
void gStrcatA(char *dst, const char *src) { strcat(dst, src); }
wchar_t *gStrcatW(wchar_t *dst, const wchar_t *src) { return wcscat(dst, src); }
char *gStrncatA(char *dst, const char *src, size_t n) { return strncat(dst, src, n); }
wchar_t *gStrncatW(wchar_t *dst, const wchar_t *src, size_t n) { return wcsncat(dst, src, n); }
char *gStrchrA(const char *s, int c) { return const_cast<char *>(strchr(s, c)); }
wchar_t *gStrchrW(const wchar_t *s, wchar_t c) { return const_cast<wchar_t *>(wcschr(s, c)); }
char *gStrrchrA(const char *s, int c) { return const_cast<char *>(strrchr(s, c)); }
wchar_t *gStrrchrW(const wchar_t *s, wchar_t c) { return const_cast<wchar_t *>(wcsrchr(s, c)); }
char *gStrpbrkA(const char *s, const char *set) { return const_cast<char *>(strpbrk(s, set)); }
wchar_t *gStrpbrkW(const wchar_t *s, const wchar_t *set) { return const_cast<wchar_t *>(wcspbrk(s, set)); }
char *gStrstrA(const char *s, const char *pattern) { return const_cast<char *>(strstr(s, pattern)); }
wchar_t *gStrstrW(const wchar_t *s, const wchar_t *pattern) { return const_cast<wchar_t *>(wcsstr(s, pattern)); }

char *gStrcasestrA(const char *s, const char *pattern)
{
    return const_cast<char *>(strcasestr(s, pattern));
}

// Tries a case-blind comparison at each position, so the time grows with the product of both
// lengths.
wchar_t *gStrcasestrW(const wchar_t *s, const wchar_t *pattern)
{
    size_t n = wcslen(pattern);
    for (; *s; ++s)
        if (wcsncasecmp(s, pattern, n) == 0)
            return const_cast<wchar_t *>(s);
    // Reached with s at its terminator. An empty pattern still counts as found in an empty text;
    // in a longer one the loop has already matched it at the first position.
    return n == 0 ? const_cast<wchar_t *>(s) : nullptr;
}

char *gStrtokA(char *s, const char *delimiters, char **context) { return strtok_r(s, delimiters, context); }
wchar_t *gStrtokW(wchar_t *s, const wchar_t *delimiters, wchar_t **context) { return wcstok(s, delimiters, context); }

// Takes null as an empty text and returns exactly -1, 0 or 1, while gStrncmpA passes on the C
// library's result, where just the sign counts.
int gStrcmpA(const char *a, const char *b) { return ordinal(gStrsafeA(a), gStrsafeA(b)); }
int gStrcmpW(const wchar_t *a, const wchar_t *b) { return ordinal(gStrsafeW(a), gStrsafeW(b)); }
int gStrncmpA(const char *a, const char *b, size_t n) { return strncmp(a, b, n); }
int gStrncmpW(const wchar_t *a, const wchar_t *b, size_t n) { return wcsncmp(a, b, n); }
int gStrcasecmpA(const char *a, const char *b) { return strcasecmp(a, b); }
int gStrcasecmpW(const wchar_t *a, const wchar_t *b) { return wcscasecmp(a, b); }
int gStrncasecmpA(const char *a, const char *b, size_t n) { return strncasecmp(a, b, n); }
int gStrncasecmpW(const wchar_t *a, const wchar_t *b, size_t n) { return wcsncasecmp(a, b, n); }

int gStricollA(const char *a, const char *b)
{
    int empty = collateEmpty(a, b, false);
    if (empty != 2)
        return empty;
    wchar_t *x = gStrdupfromutf8(a);
    wchar_t *y = gStrdupfromutf8(b);
    // A failed conversion gives -2, the same answer as a failed comparison.
    int result = x && y ? collate(x, y) : -2;
    gFree(x);
    gFree(y);
    return result;
}

int gStricollW(const wchar_t *a, const wchar_t *b)
{
    int empty = collateEmpty(a, b, true);
    return empty != 2 ? empty : collate(a, b);
}

// Null and an empty text count as the same here and in the other equality tests below.
bool gStrsameA(const char *a, const char *b) { return gStrcmpA(a, b) == 0; }
bool gStrsameW(const wchar_t *a, const wchar_t *b) { return gStrcmpW(a, b) == 0; }
bool gStrnsameA(const char *a, const char *b, size_t n) { return strncmp(gStrsafeA(a), gStrsafeA(b), n) == 0; }
bool gStrnsameW(const wchar_t *a, const wchar_t *b, size_t n) { return wcsncmp(gStrsafeW(a), gStrsafeW(b), n) == 0; }
bool gStrcasesameA(const char *a, const char *b) { return strcasecmp(gStrsafeA(a), gStrsafeA(b)) == 0; }
bool gStrcasesameW(const wchar_t *a, const wchar_t *b) { return wcscasecmp(gStrsafeW(a), gStrsafeW(b)) == 0; }
bool gStrncasesameA(const char *a, const char *b, size_t n) { return strncasecmp(gStrsafeA(a), gStrsafeA(b), n) == 0; }
bool gStrncasesameW(const wchar_t *a, const wchar_t *b, size_t n) { return wcsncasecmp(gStrsafeW(a), gStrsafeW(b), n) == 0; }
bool gStrvalidA(const char *s) { return s && *s; }
bool gStrvalidW(const wchar_t *s) { return s && *s; }
// The fallback is a string literal, so the result must not be freed or written to.
const char *gStrsafeA(const char *s) { return s ? s : ""; }
const wchar_t *gStrsafeW(const wchar_t *s) { return s ? s : L""; }

// Trims the left end only; gStrrtrimA does the right. A null set means tab, carriage return, line
// feed and space. The text is changed in place and must be writable.
char *gStrtrimA(char *s, const char *set) { return trimLeft(s, set ? set : kBlanksA); }
wchar_t *gStrtrimW(wchar_t *s, const wchar_t *set) { return trimLeft(s, set ? set : kBlanksW); }
char *gStrrtrimA(char *s, const char *set) { return trimRight(s, set ? set : kBlanksA); }
wchar_t *gStrrtrimW(wchar_t *s, const wchar_t *set) { return trimRight(s, set ? set : kBlanksW); }
char *gStrrevA(char *s) { return reverse(s); }
wchar_t *gStrrevW(wchar_t *s) { return reverse(s); }

// Changes ASCII letters only and ignores the locale, so the bytes of multi-byte UTF-8 characters
// stay intact. The wide version uses towlower and follows the locale.
char *gStrlwrA(char *s)
{
    for (char *p = s; p && *p; ++p)
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p - 'A' + 'a');
    return s;
}

wchar_t *gStrlwrW(wchar_t *s)
{
    for (wchar_t *p = s; p && *p; ++p)
        *p = towlower(*p);
    return s;
}

char *gStruprA(char *s)
{
    for (char *p = s; p && *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    return s;
}

wchar_t *gStruprW(wchar_t *s)
{
    for (wchar_t *p = s; p && *p; ++p)
        *p = towupper(*p);
    return s;
}

// Parses with 64 bits and clamps afterwards, so values beyond 32 bits still move end past all
// their digits.
int32_t gStrtolA(const char *s, char **end, int base) { return clampLong(strtoll(s, end, base)); }
int32_t gStrtolW(const wchar_t *s, wchar_t **end, int base) { return clampLong(wcstoll(s, end, base)); }
int64_t gStrtollA(const char *s, char **end, int base) { return strtoll(s, end, base); }
int64_t gStrtollW(const wchar_t *s, wchar_t **end, int base) { return wcstoll(s, end, base); }
double gStrtodA(const char *s, char **end) { return strtod(s, end); }
double gStrtodW(const wchar_t *s, wchar_t **end) { return wcstod(s, end); }

int gPrintfA(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int written = vprintf(format, args);
    va_end(args);
    fflush(stdout);
    return written;
}

// Returns the number of wide characters, not the bytes written, or -1 if formatting failed.
int gPrintfW(const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring text;
    bool formatted = xFormatW(text, format, args);
    va_end(args);
    if (!formatted)
        return -1;
    writeStdout(text);
    return static_cast<int>(text.size());
}

int gSprintfA(char *dst, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int written = vsprintf(dst, format, args);
    va_end(args);
    return written;
}

// Has no size limit: dst must hold the whole text and its terminator. If formatting fails, dst is
// left untouched.
int gSprintfW(wchar_t *dst, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring text;
    bool formatted = xFormatW(text, format, args);
    va_end(args);
    if (!formatted)
        return -1;
    wmemcpy(dst, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

// Follows vsnprintf: a cut text is terminated when n is above 0, and the result is the full
// length. The wide version differs on both points.
int gSnprintfA(char *dst, size_t n, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int written = vsnprintf(dst, n, format, args);
    va_end(args);
    return written;
}

int gVsnprintfA(char *dst, size_t n, const char *format, va_list args)
{
    return vsnprintf(dst, n, format, args);
}

int gSnprintfW(wchar_t *dst, size_t n, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    int written = gVsnprintfW(dst, n, format, args);
    va_end(args);
    return written;
}

// Copies at most n characters and terminates only if there is room. With n = 4, "abc" is
// terminated and returns 3, "abcd" fills dst without a terminator and returns 4, and "abcde"
// stores "abcd" and returns -1. Callers must allow for the missing terminator.
int gVsnprintfW(wchar_t *dst, size_t n, const wchar_t *format, va_list args)
{
    if (!format)
        return -1;
    std::wstring text;
    if (!xFormatW(text, format, args))
        return -1;
    size_t length = text.size();
    // A null dst with n of 0 asks for the length alone; with any other n it is an error.
    if (!dst)
        return n == 0 ? static_cast<int>(length) : -1;
    size_t copied = length < n ? length : n;
    wmemcpy(dst, text.data(), copied);
    if (length < n)
        dst[length] = 0;
    return length <= n ? static_cast<int>(length) : -1;
}

int gSscanfA(const char *text, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int read = vsscanf(text, format, args);
    va_end(args);
    return read;
}

int gSscanfW(const wchar_t *text, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    // The translated format is a temporary that lives until the end of this statement, so its
    // pointer stays valid during the call.
    int read = vswscanf(text, xTranslateFormatW(format).c_str(), args);
    va_end(args);
    return read;
}

// Returns a new text for the caller to free, even when nothing was replaced, and null if an
// argument is null or memory runs out.
char *gStrrepA(const char *s, const char *pattern, const char *replacement)
{
    return replaceAll(s, pattern, replacement);
}

wchar_t *gStrrepW(const wchar_t *s, const wchar_t *pattern, const wchar_t *replacement)
{
    return replaceAll(s, pattern, replacement);
}
