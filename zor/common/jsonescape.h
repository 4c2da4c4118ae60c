// JSON string escapes, shared by the reader, the writer and the exported
// escape functions.
#ifndef ZOR_COMMON_JSONESCAPE_H
#define ZOR_COMMON_JSONESCAPE_H

#include <cstddef>
#include <cstdint>

// Decodes the escapes of text[0..length) in place and terminates it; a
// surrogate pair of \u escapes becomes one character. Returns the new
// length. With strict set, an escape of a lone surrogate fails (SIZE_MAX):
// it names no character; so does an escaped NUL, which would end the text.
// Otherwise they and every unknown escape stay as written.
size_t xJsonUnescapeInPlace(wchar_t *text, size_t length, bool strict);

// The escape of one character when it needs one ("\"", "\\", "\n",
// "\u0001"...), written to out (at least 7 units); 0 when it goes as is.
template <typename Unit>
size_t xJsonEscapeChar(wchar_t character, Unit *out) {
    static const char hex[] = "0123456789abcdef";
    char shortForm = 0;
    switch (character) {
    case L'"': shortForm = '"'; break;
    case L'\\': shortForm = '\\'; break;
    case L'\b': shortForm = 'b'; break;
    case L'\t': shortForm = 't'; break;
    case L'\n': shortForm = 'n'; break;
    case L'\f': shortForm = 'f'; break;
    case L'\r': shortForm = 'r'; break;
    default:
        if (static_cast<uint32_t>(character) >= 0x20)
            return 0;
        out[0] = '\\';
        out[1] = 'u';
        out[2] = '0';
        out[3] = '0';
        out[4] = hex[(character >> 4) & 15];
        out[5] = hex[character & 15];
        return 6;
    }
    out[0] = '\\';
    out[1] = shortForm;
    return 2;
}

#endif
