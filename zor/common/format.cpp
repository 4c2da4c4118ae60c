/*
 * Rewrites Windows-style wide formats into the form glibc expects and prints through them. The
 * translator copies ordinary text and flags, widths and precisions unchanged, and alters only
 * length modifiers and the string and character conversions. The formatter translates first, then
 * prints into a stream that grows as needed.
 */
#include "common/format.h"

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

namespace {

bool isFlag(wchar_t c)
{
    return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0' || c == L'\'';
}

bool isDigitOrStar(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || c == L'*' || c == L'$';
}

} // namespace

std::wstring xTranslateFormatW(const wchar_t *format)
{
    std::wstring out;
    for (const wchar_t *p = format; *p;) {
        if (*p != L'%') {
            out += *p++;
            continue;
        }
        out += *p++;
        if (*p == L'%') {
            out += *p++;
            continue;
        }
        while (isFlag(*p) || isDigitOrStar(*p))
            out += *p++;
        if (*p == L'.') {
            out += *p++;
            while (isDigitOrStar(*p))
                out += *p++;
        }
        // Length modifiers: the Windows forms are rewritten, a plain 'h' or
        // 'l' before s or c is kept in mind for the conversion below.
        bool narrow = false, wide = false;
        std::wstring length;
        for (;;) {
            // "%I64d" becomes "%lld" and "%Iu" becomes "%zu". "I32" is dropped, since a plain int
            // already has 32 bits. The longer forms are tested first, or the lone "I" would match
            // them.
            if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
                length += L"ll";
                p += 3;
            } else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') {
                p += 3;
            } else if (p[0] == L'I') {
                length += L"z";
                p += 1;
            } else if (*p == L'h' && (p[1] == L's' || p[1] == L'c' || p[1] == L'S' || p[1] == L'C')) {
                narrow = true;
                ++p;
            } else if (*p == L'l' && (p[1] == L's' || p[1] == L'c')) {
                wide = true;
                ++p;
            } else if (*p == L'h' || *p == L'l' || *p == L'L' || *p == L'q' || *p == L'j' ||
                       *p == L'z' || *p == L't') {
                length += *p++;
            } else {
                break;
            }
        }
        out += length;
        // A format that ends inside a conversion stops here, before p can step past the
        // terminator.
        wchar_t conversion = *p;
        if (!conversion)
            break;
        ++p;
        switch (conversion) {
        // "%s" becomes "%ls", while "%hs" loses its h and becomes "%s", which glibc reads as
        // narrow.
        case L's':
        case L'c':
            if (!narrow)
                out += L'l';
            out += conversion;
            break;
        case L'S':
        case L'C':
            if (wide)
                out += L'l';
            out += static_cast<wchar_t>(conversion == L'S' ? L's' : L'c');
            break;
        default:
            out += conversion;
        }
    }
    return out;
}

bool xFormatW(std::wstring &out, const wchar_t *format, va_list args)
{
    std::wstring translated = xTranslateFormatW(format);
    wchar_t *text = nullptr;
    size_t size = 0;
    FILE *stream = open_wmemstream(&text, &size);
    if (!stream)
        return false;
    va_list copy;
    // Printing uses up a va_list, so a copy is used and the caller's stays usable.
    va_copy(copy, args);
    int length = vfwprintf(stream, translated.c_str(), copy);
    va_end(copy);
    // Closing flushes the stream and brings text and size up to date, so it must come before they
    // are read.
    fclose(stream);
    if (length >= 0)
        out.assign(text, size);
    free(text);
    // On failure out keeps its earlier content.
    return length >= 0;
}
