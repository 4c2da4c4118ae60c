// JSON string escapes.
#include "common/jsonescape.h"

#include <string>

#include "common/json.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

// The value of four hexadecimal digits, or -1.
long xHex4(const wchar_t *digits) {
    long value = 0;
    for (int i = 0; i < 4; i++) {
        wchar_t c = digits[i];
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return -1;
        // Each digit shifts the earlier ones up by four bits: "00e9" goes 0, 0, 14, then 14 * 16 +
        // 9 = 233.
        value = value * 16 + digit;
    }
    return value;
}

// The -1 of a failed xHex4 lies outside this range and outside xIsLow's, so callers can test its
// result directly.
bool xIsHigh(long unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool xIsLow(long unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The low half of a pair when the \u escape at text[at] continues one.
long xLowHalf(const wchar_t *text, size_t at, size_t length) {
    // The length test comes first, so a text that ends inside the second escape is never read past
    // its end.
    if (at + 6 > length || text[at] != L'\\' || text[at + 1] != L'u')
        return -1;
    long unit = xHex4(text + at + 2);
    return xIsLow(unit) ? unit : -1;
}

}  // namespace

// Writing in place works because out never overtakes in: each step writes no more units than it
// reads. The terminator may land at text[length], so the buffer needs room for one unit more. A
// SIZE_MAX return leaves the text partly decoded.
size_t xJsonUnescapeInPlace(wchar_t *text, size_t length, bool strict) {
    size_t out = 0;
    for (size_t in = 0; in < length;) {
        wchar_t c = text[in];
        if (c != L'\\' || in + 1 >= length) {
            text[out++] = c;
            in++;
            continue;
        }
        wchar_t decoded;
        size_t used = 2;
        switch (text[in + 1]) {
        case L'"': decoded = L'"'; break;
        case L'\\': decoded = L'\\'; break;
        case L'/': decoded = L'/'; break;
        case L'b': decoded = L'\b'; break;
        case L'f': decoded = L'\f'; break;
        case L'n': decoded = L'\n'; break;
        case L'r': decoded = L'\r'; break;
        case L't': decoded = L'\t'; break;
        case L'u': {
            long unit = in + 6 <= length ? xHex4(text + in + 2) : -1;
            long low = xIsHigh(unit) ? xLowHalf(text, in + 6, length) : -1;
            if (low >= 0) {
                decoded = static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                used = 12;
            } else if (unit == 0 && strict) {
                // A wide text ends at its first NUL: the string would be cut.
                return SIZE_MAX;
            } else if (unit >= 0 && !xIsHigh(unit) && !xIsLow(unit)) {
                decoded = static_cast<wchar_t>(unit);
                used = 6;
            } else if (unit >= 0 && strict) {
                return SIZE_MAX;
            } else {
                // A used of 0 marks an escape to keep as written. Malformed hexadecimal digits end
                // here even when strict is set, since unit is then -1.
                decoded = 0;
                used = 0;
            }
            break;
        }
        default:
            decoded = 0;
            used = 0;
            break;
        }
        if (used == 0) {
            text[out++] = text[in++];
            text[out++] = text[in++];
            continue;
        }
        text[out++] = decoded;
        in += used;
    }
    text[out] = L'\0';
    return out;
}

// Works on a copy, so the argument stays unchanged; NULL reads as the empty text.
wchar_t *gJsonUnescapeString(const wchar_t *text) {
    wchar_t *copy = gStrdupW(text ? text : L"");
    if (!copy) {
        X_NO_MEMORY(kJsonSource);
        return nullptr;
    }
    xJsonUnescapeInPlace(copy, gStrlenW(copy), false);
    return copy;
}

wchar_t *gJsonEscapeString(const wchar_t *text) {
    // The escaped length is unknown beforehand, so the text grows in a wstring and is then copied
    // out. The catch keeps an allocation failure from leaving as an exception: the caller gets
    // NULL.
    try {
        std::wstring escaped;
        wchar_t escape[8];
        for (const wchar_t *c = text ? text : L""; *c; c++) {
            size_t n = xJsonEscapeChar(*c, escape);
            if (n)
                escaped.append(escape, n);
            else
                escaped.push_back(*c);
        }
        wchar_t *copy = gStrndupW(escaped.data(), escaped.size());
        if (!copy)
            X_NO_MEMORY(kJsonSource);
        return copy;
    } catch (const std::bad_alloc &) {
        X_NO_MEMORY(kJsonSource);
        return nullptr;
    }
}
