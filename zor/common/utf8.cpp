/*
 * Converts text between UTF-8, wide characters that each hold one code point, and UTF-16 units.
 * The narrow and wide conversions replace malformed input with U+FFFD and carry on, while the two
 * UTF-16 conversions stop and return false. The public UTF-8 functions first measure the input,
 * then build the result in a standard string and copy it into a block from gStrnewW or gStrnewA.
 * The dup forms hand that block to the caller, and the others pass it through toRing, which leaves
 * it to the thread's ring.
 */
#include "common/utf8.h"

#include <string.h>

#include "zor/error.h"
#include "zor/memory.h"
#include "zor/recycle.h"
#include "zor/strings.h"

namespace {

const char32_t kReplacement = 0xFFFD;

bool isScalar(char32_t c)
{
    // Surrogates D800 to DFFF are code points but not characters, so neither UTF-8 nor a wide text
    // may carry them alone.
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Decodes one UTF-8 sequence; malformed input yields U+FFFD and consumes
// one byte, as the platform converter does without its strict flag.
char32_t decodeOne(const unsigned char *s, size_t available, size_t &used)
{
    unsigned char lead = s[0];
    used = 1;
    if (lead < 0x80)
        return lead;
    size_t length;
    char32_t c;
    // C0 and C1 could only start overlong forms, and F5 upwards would pass 10FFFF, so those leads
    // fall through to the replacement along with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return kReplacement;
    }
    // A sequence cut off by the end of the slice is malformed; this test also keeps the loop below
    // from reading past it.
    if (available < length)
        return kReplacement;
    for (size_t i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return kReplacement;
        // Each continuation byte adds six bits: E2 82 AC gives 2, then 82, then 20AC in hex.
        c = (c << 6) | (s[i] & 0x3F);
    }
    // Smallest code point that needs each length, indexed by length. E0 80 80 decodes to 0, which
    // is below 0x800, so it is refused as overlong.
    static const char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[length] || !isScalar(c))
        return kReplacement;
    // Set only on success; on the failure paths it stays 1, so decoding resumes at the very next
    // byte.
    used = length;
    return c;
}

void encodeOne(char32_t c, std::string &out)
{
    // With this substitution encoding cannot fail: a lone surrogate comes out as EF BF BD.
    if (!isScalar(c))
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A count never reads beyond the n units asked for: callers pass slices of
// unterminated buffers.
size_t narrowCount(const char *narrow, int64_t n)
{
    return n < 0 ? strlen(narrow) : strnlen(narrow, static_cast<size_t>(n));
}

size_t wideCount(const wchar_t *wide, int64_t n)
{
    return n < 0 ? wcslen(wide) : wcsnlen(wide, static_cast<size_t>(n));
}

wchar_t *toWide(const char *narrow, size_t count)
{
    std::wstring out;
    // Each pass consumes at least one byte and yields one character, so the byte count is an upper
    // bound.
    out.reserve(count);
    const unsigned char *s = reinterpret_cast<const unsigned char *>(narrow);
    for (size_t i = 0; i < count;) {
        size_t used;
        out += static_cast<wchar_t>(decodeOne(s + i, count - i, used));
        i += used;
    }
    // Only the characters are copied in below; the terminator is left to gStrnewW.
    wchar_t *result = gStrnewW(out.size());
    if (result)
        wmemcpy(result, out.data(), out.size());
    return result;
}

char *toNarrow(const wchar_t *wide, size_t count)
{
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
        encodeOne(static_cast<char32_t>(wide[i]), out);
    char *result = gStrnewA(out.size());
    if (result)
        memcpy(result, out.data(), out.size());
    return result;
}

// A result the ring could not take is still returned (and then never freed).
// A text the thread's ring cannot take (the ring itself could not be made)
// would never be freed: it is freed, and the conversion fails for lack of
// memory.
template <typename T> T *toRing(T *text)
{
    // A null text, from a failed allocation or a null input, passes straight through and raises
    // nothing further here.
    if (text && !gGlobalRecyclePut(text, nullptr)) {
        gFree(text);
        gRaiseNoMemory(nullptr);
        return nullptr;
    }
    return text;
}

void utf16Units(wchar_t c, char16_t &first, char16_t &second)
{
    char32_t u = static_cast<char32_t>(c);
    if (u < 0x10000) {
        first = static_cast<char16_t>(u);
        // Zero marks a character of one unit. A low surrogate is never zero, so the mark is
        // unambiguous.
        second = 0;
    } else {
        // U+1F600 leaves F600 after the subtraction, which splits into D83D and DE00.
        u -= 0x10000;
        first = static_cast<char16_t>(0xD800 + (u >> 10));
        second = static_cast<char16_t>(0xDC00 + (u & 0x3FF));
    }
}

} // namespace

wchar_t *gStrnfromutf8(const char *narrow, int64_t n)
{
    if (!narrow)
        return nullptr;
    return toRing(toWide(narrow, narrowCount(narrow, n)));
}

char *gStrnduptoutf8(const wchar_t *wide, int64_t n)
{
    if (!wide)
        return nullptr;
    return toNarrow(wide, wideCount(wide, n));
}

wchar_t *gStrndupfromutf8(const char *narrow, int64_t n)
{
    if (!narrow)
        return nullptr;
    return toWide(narrow, narrowCount(narrow, n));
}

char *gStrduptoutf8(const wchar_t *wide)
{
    return gStrnduptoutf8(wide, -1);
}

wchar_t *gStrdupfromutf8(const char *narrow)
{
    return gStrndupfromutf8(narrow, -1);
}

char *gStrtoutf8(const wchar_t *wide)
{
    return toRing(gStrnduptoutf8(wide, -1));
}

wchar_t *gStrfromutf8(const char *narrow)
{
    return gStrnfromutf8(narrow, -1);
}

bool xUtf16Encode(const wchar_t *wide, size_t count, std::u16string &out)
{
    out.clear();
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char32_t c = static_cast<char32_t>(wide[i]);
        // Unlike encodeOne, this refuses what it cannot represent; out then holds the characters
        // converted before it.
        if (!isScalar(c))
            return false;
        char16_t first, second;
        utf16Units(wide[i], first, second);
        out += first;
        if (second)
            out += second;
    }
    return true;
}

bool xUtf16Decode(const char16_t *units, size_t count, std::wstring &out)
{
    out.clear();
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A high surrogate must be followed by a low one inside count; the bound is tested
            // first so that the next unit is not read past the end.
            if (i + 1 >= count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        }
        out += static_cast<wchar_t>(u);
    }
    return true;
}

int xStrcmpUtf16(const wchar_t *a, const wchar_t *b)
{
    for (;; ++a, ++b) {
        if (*a == *b) {
            if (!*a)
                return 0;
            continue;
        }
        char16_t a1, a2, b1, b2;
        utf16Units(*a, a1, a2);
        utf16Units(*b, b1, b2);
        // Comparing units rather than characters puts U+1F600 before U+FFFD, because D83D is less
        // than FFFD. A text that ends first has unit 0 here and sorts first.
        if (a1 != b1)
            return a1 < b1 ? -1 : 1;
        // Different characters with the same first unit share a high surrogate, so the low one
        // decides.
        return a2 < b2 ? -1 : 1;
    }
}
