/* Narrow (A, UTF-8) and wide (W) text routines on the library's heap.
 * In wide formats "%s" takes wide text, in narrow formats narrow text. */
#ifndef ZOR_STRINGS_H
#define ZOR_STRINGS_H

#include "zor/export.h"

/* Declares raw-memory helpers and text routines, the latter mostly in pairs with one form for char
   and one for wchar_t. Text results reach the caller in different ways: in storage the caller
   passed, as a new heap text, or in the calling thread's temporary-result ring. The way decides
   who releases the text and how long it may be used. gStrtoutf8 and gStrfromutf8 are the bridge
   between the two families. */
ZOR_BEGIN_DECLS

ZOR_API void *gMemcpy(void *dst, const void *src, size_t n);
/* Void pointers carry no element size, so n counts bytes: five wide characters are 5 *
   sizeof(wchar_t) bytes. */
ZOR_API void *gMemmove(void *dst, const void *src, size_t n);
ZOR_API void *gMemset(void *dst, int byte, size_t n);
ZOR_API void gBzero(void *dst, size_t n);
ZOR_API int gMemcmp(const void *a, const void *b, size_t n);

ZOR_API char *gStrnewA(size_t n);
ZOR_API wchar_t *gStrnewW(size_t n);
ZOR_API char *gStrdupA(const char *s);
ZOR_API wchar_t *gStrdupW(const wchar_t *s);
ZOR_API char *gStrndupA(const char *s, size_t n);
ZOR_API wchar_t *gStrndupW(const wchar_t *s, size_t n);
/* The double pointer lets the call repoint the caller's own variable; other copies of the old
   pointer do not follow it. */
ZOR_API char *gStrupdA(char **dst, const char *s);
ZOR_API wchar_t *gStrupdW(wchar_t **dst, const wchar_t *s);
ZOR_API char *gStrnupdA(char **dst, const char *s, size_t n);
ZOR_API wchar_t *gStrnupdW(wchar_t **dst, const wchar_t *s, size_t n);
ZOR_API void gStrfreeA(char *s);
ZOR_API void gStrfreeW(wchar_t *s);

ZOR_API size_t gStrlenA(const char *s);
ZOR_API size_t gStrlenW(const wchar_t *s);
ZOR_API size_t gStrnlenA(const char *s, size_t max);
ZOR_API size_t gStrnlenW(const wchar_t *s, size_t max);
/* No capacity is passed, so dst must already have room for src and its terminator: "abc" needs 4
   elements. */
ZOR_API char *gStrcpyA(char *dst, const char *src);
ZOR_API wchar_t *gStrcpyW(wchar_t *dst, const wchar_t *src);
ZOR_API char *gStrncpyA(char *dst, const char *src, size_t n);
ZOR_API wchar_t *gStrncpyW(wchar_t *dst, const wchar_t *src, size_t n);
/* The narrow form returns nothing while the wide form returns a pointer, so only gStrcatW can be
   nested in an expression. */
ZOR_API void gStrcatA(char *dst, const char *src);
ZOR_API wchar_t *gStrcatW(wchar_t *dst, const wchar_t *src);
ZOR_API char *gStrncatA(char *dst, const char *src, size_t n);
ZOR_API wchar_t *gStrncatW(wchar_t *dst, const wchar_t *src, size_t n);
ZOR_API char *gStrchrA(const char *s, int c);
ZOR_API wchar_t *gStrchrW(const wchar_t *s, wchar_t c);
ZOR_API char *gStrrchrA(const char *s, int c);
ZOR_API wchar_t *gStrrchrW(const wchar_t *s, wchar_t c);
ZOR_API char *gStrpbrkA(const char *s, const char *set);
ZOR_API wchar_t *gStrpbrkW(const wchar_t *s, const wchar_t *set);
ZOR_API char *gStrstrA(const char *s, const char *pattern);
ZOR_API wchar_t *gStrstrW(const wchar_t *s, const wchar_t *pattern);
ZOR_API char *gStrcasestrA(const char *s, const char *pattern);
ZOR_API wchar_t *gStrcasestrW(const wchar_t *s, const wchar_t *pattern);
ZOR_API char *gStrtokA(char *s, const char *delimiters, char **context);
ZOR_API wchar_t *gStrtokW(wchar_t *s, const wchar_t *delimiters, wchar_t **context);

/* Ordinal by unsigned character value: -1, 0 or 1. */
ZOR_API int gStrcmpA(const char *a, const char *b);
/* The narrow and wide orders can differ. U+FF5E against U+1F600 compares EF with F0 in UTF-8 and
   gives -1, but FF5E with D83D in UTF-16 and gives 1. */
ZOR_API int gStrcmpW(const wchar_t *a, const wchar_t *b);
ZOR_API int gStrncmpA(const char *a, const char *b, size_t n);
ZOR_API int gStrncmpW(const wchar_t *a, const wchar_t *b, size_t n);
ZOR_API int gStrcasecmpA(const char *a, const char *b);
ZOR_API int gStrcasecmpW(const wchar_t *a, const wchar_t *b);
ZOR_API int gStrncasecmpA(const char *a, const char *b, size_t n);
ZOR_API int gStrncasecmpW(const wchar_t *a, const wchar_t *b, size_t n);
/* Locale collation ignoring case; NULL and empty sort first; -2 on failure. */
ZOR_API int gStricollA(const char *a, const char *b);
/* The failure value -2 is negative too, so a plain test for less than zero takes a failure for "a
   sorts first". */
ZOR_API int gStricollW(const wchar_t *a, const wchar_t *b);
ZOR_API bool gStrsameA(const char *a, const char *b);
ZOR_API bool gStrsameW(const wchar_t *a, const wchar_t *b);
ZOR_API bool gStrnsameA(const char *a, const char *b, size_t n);
ZOR_API bool gStrnsameW(const wchar_t *a, const wchar_t *b, size_t n);
ZOR_API bool gStrcasesameA(const char *a, const char *b);
ZOR_API bool gStrcasesameW(const wchar_t *a, const wchar_t *b);
ZOR_API bool gStrncasesameA(const char *a, const char *b, size_t n);
ZOR_API bool gStrncasesameW(const wchar_t *a, const wchar_t *b, size_t n);
ZOR_API bool gStrvalidA(const char *s);
ZOR_API bool gStrvalidW(const wchar_t *s);
ZOR_API const char *gStrsafeA(const char *s);
ZOR_API const wchar_t *gStrsafeW(const wchar_t *s);

/* In place; a NULL set means tab, CR, LF and space. */
ZOR_API char *gStrtrimA(char *s, const char *set);
/* The text is changed in its own storage, so s must be writable; a string literal will not do. */
ZOR_API wchar_t *gStrtrimW(wchar_t *s, const wchar_t *set);
ZOR_API char *gStrrtrimA(char *s, const char *set);
ZOR_API wchar_t *gStrrtrimW(wchar_t *s, const wchar_t *set);
ZOR_API char *gStrrevA(char *s);
ZOR_API wchar_t *gStrrevW(wchar_t *s);
ZOR_API char *gStrlwrA(char *s);
ZOR_API wchar_t *gStrlwrW(wchar_t *s);
ZOR_API char *gStruprA(char *s);
ZOR_API wchar_t *gStruprW(wchar_t *s);

/* The result is 32 bits wide whatever the size of long, so a value such as 4294967296 needs
   gStrtollA. */
ZOR_API int32_t gStrtolA(const char *s, char **end, int base);
ZOR_API int32_t gStrtolW(const wchar_t *s, wchar_t **end, int base);
ZOR_API int64_t gStrtollA(const char *s, char **end, int base);
ZOR_API int64_t gStrtollW(const wchar_t *s, wchar_t **end, int base);
ZOR_API double gStrtodA(const char *s, char **end);
ZOR_API double gStrtodW(const wchar_t *s, wchar_t **end);

ZOR_API int gPrintfA(const char *format, ...);
ZOR_API int gPrintfW(const wchar_t *format, ...);
/* dst has no stated size, so it must hold the longest possible output: "%d" can take 11 characters
   plus the terminator. */
ZOR_API int gSprintfA(char *dst, const char *format, ...);
ZOR_API int gSprintfW(wchar_t *dst, const wchar_t *format, ...);
/* C99 snprintf. */
ZOR_API int gSnprintfA(char *dst, size_t n, const char *format, ...);
/* A result of n or more means the text was cut: "hello" with n 4 stores "hel" and returns 5. args
   is indeterminate afterwards, so measuring and then writing needs va_copy. */
ZOR_API int gVsnprintfA(char *dst, size_t n, const char *format, va_list args);
/* Writes at most n characters, the terminator only when the text is shorter
 * than n; -1 when the text was cut. With dst NULL and n 0 it measures. */
ZOR_API int gSnprintfW(wchar_t *dst, size_t n, const wchar_t *format, ...);
/* "hello" with n 5 fits but gets no terminator; with n 4 it stores "hell" and returns -1. To be
   sure of a terminated text, pass one less than the buffer holds and set the last element to 0. */
ZOR_API int gVsnprintfW(wchar_t *dst, size_t n, const wchar_t *format, va_list args);
ZOR_API int gSscanfA(const char *text, const char *format, ...);
ZOR_API int gSscanfW(const wchar_t *text, const wchar_t *format, ...);

/* Results live in the calling thread's temporary-result ring. */
ZOR_API char *gStrtoutf8(const wchar_t *wide);
/* Ring slots are reused by later results, so copy a text that must last, and do not pass it to
   gStrfreeW. */
ZOR_API wchar_t *gStrfromutf8(const char *narrow);

/* New heap texts with every occurrence of pattern replaced. */
ZOR_API char *gStrrepA(const char *s, const char *pattern, const char *replacement);
ZOR_API wchar_t *gStrrepW(const wchar_t *s, const wchar_t *pattern, const wchar_t *replacement);

ZOR_END_DECLS

#endif
