/*
 * Converts between wide text and the UTF-8 kept in the database, and derives the key by which
 * names are compared. The std::wstring overload of utf8 hands over to the pointer one, so text
 * ends at the first null character. foldedKey lowers the case while the text is still wide and
 * then encodes it. A null pointer counts as empty text in each function that takes one.
 */
#include "text.h"

#include <cstdint>
#include <cwctype>

namespace zorauth {

// Wide text is UTF-32 here; what cannot be encoded becomes U+FFFD.
std::string utf8(const wchar_t *text)
{
    std::string result;
    for (; text && *text; ++text) {
        uint32_t c = static_cast<uint32_t>(*text);
        // Surrogates and values past U+10FFFF have no UTF-8 form. The replacement then takes the
        // three-byte branch and comes out as EF BF BD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else if (c < 0x800) {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            result += static_cast<char>(0xE0 | (c >> 12));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (c >> 18));
            result += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

std::string utf8(const std::wstring &text)
{
    return utf8(text.c_str());
}

// The database holds only what utf8() wrote, so the decoder need not
// judge malformed input beyond not reading past the end.
std::wstring wide(const std::string &text)
{
    std::wstring result;
    size_t i = 0;
    while (i < text.size()) {
        uint8_t lead = static_cast<uint8_t>(text[i]);
        int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // Keeps the payload bits of the lead byte: 5, 4 or 3 for 1, 2 or 3 extra bytes. For C3 A9,
        // C3 & 1F is 3, and (3 << 6) | 29 gives E9.
        uint32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        // i + extra is the index of the last byte needed; a sequence cut short gives one U+FFFD
        // and ends the text.
        if (extra && i + extra >= text.size()) {
            result += L'\uFFFD';
            break;
        }
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        result += static_cast<wchar_t>(c);
        i += 1 + extra;
    }
    return result;
}

std::string foldedKey(const wchar_t *text)
{
    std::wstring folded = text ? text : L"";
    // towlower maps one character to one character and follows the current C locale.
    for (wchar_t &c : folded)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return utf8(folded);
}

bool blank(const wchar_t *text)
{
    return !text || !*text;
}

} // namespace zorauth
