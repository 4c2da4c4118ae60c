// The compact JSON writer: one line, no white space, members in the
// object's order.
#include "common/jsonwriter.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "common/hashmap.h"
#include "common/json.h"
#include "common/jsonescape.h"
#include "zor/memory.h"

namespace {

void xAppendAscii(std::string &out, const char *text, size_t length) {
    out.append(text, length);
}

void xAppendAscii(std::wstring &out, const char *text, size_t length) {
    for (size_t i = 0; i < length; i++)
        out.push_back(static_cast<wchar_t>(text[i]));
}

// As the library's UTF-8 conversion does, a code point that UTF-8 cannot
// carry (a surrogate or beyond U+10FFFF) goes out as U+FFFD.
void xAppendChar(std::string &out, wchar_t character) {
    uint32_t c = static_cast<uint32_t>(character);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void xAppendChar(std::wstring &out, wchar_t character) {
    out.push_back(character);
}

template <typename Text>
void xWriteString(const wchar_t *text, Text &out) {
    out.push_back('"');
    typename Text::value_type escape[8];
    for (const wchar_t *c = text ? text : L""; *c; c++) {
        size_t n = xJsonEscapeChar(*c, escape);
        if (n)
            out.append(escape, n);
        else
            xAppendChar(out, *c);
    }
    out.push_back('"');
}

// The shortest text that reads back as the same double, so that a document
// written and read again holds the same numbers ("%g" kept six digits). A
// real that reads like an integer gets ".0", so that reading the text back
// gives a real again. Infinities and NaN have no JSON form: they are
// written as null.
template <typename Text>
void xWriteReal(double value, Text &out) {
    if (!std::isfinite(value)) {
        xAppendAscii(out, "null", 4);
        return;
    }
    char text[40];
    size_t length = std::to_chars(text, text + sizeof text - 3, value).ptr - text;
    text[length] = '\0';
    if (std::strspn(text, "-0123456789") == length) {
        std::memcpy(text + length, ".0", 3);
        length += 2;
    }
    xAppendAscii(out, text, length);
}

template <typename Text>
void xWriteValue(const gJson *json, Text &out);

// Members after the first are preceded by a comma.
template <typename Text>
void xWriteMember(const wchar_t *name, void *member, void *context) {
    Text &out = *static_cast<Text *>(context);
    if (out.back() != '{')
        out.push_back(',');
    xWriteString(name, out);
    out.push_back(':');
    xWriteValue(static_cast<const gJson *>(member), out);
}

// Throws std::bad_alloc when memory runs out.
template <typename Text>
void xWriteValue(const gJson *json, Text &out) {
    char number[32];
    switch (json->type) {
    case gJsonTString:
        xWriteString(json->value.string, out);
        break;
    case gJsonTInt:
        xAppendAscii(out, number, xJsonFormatInt(json->value.integer, number, sizeof number));
        break;
    case gJsonTReal:
        xWriteReal(json->value.real, out);
        break;
    case gJsonTBoolean:
        if (json->value.boolean)
            xAppendAscii(out, "true", 4);
        else
            xAppendAscii(out, "false", 5);
        break;
    case gJsonTObject:
        out.push_back('{');
        xHashmapEach(json->value.object, xWriteMember<Text>, &out);
        out.push_back('}');
        break;
    case gJsonTArray: {
        const gVector *elements = json->value.array;
        out.push_back('[');
        for (uint64_t i = 0; i < elements->count; i++) {
            if (i)
                out.push_back(',');
            xWriteValue(static_cast<const gJson *const *>(elements->data)[i], out);
        }
        out.push_back(']');
        break;
    }
    default:
        xAppendAscii(out, "null", 4);
        break;
    }
}

template <typename Text>
bool xWriteRoot(const gJson *json, Text &out) {
    if (!json)
        return X_INVALID_ARGS(kJsonSource);
    if (json->type != gJsonTObject && json->type != gJsonTArray) {
        xJsonRefuse(__LINE__, L"only an object or an array is written as JSON text");
        return false;
    }
    try {
        xWriteValue(json, out);
        return true;
    } catch (const std::bad_alloc &) {
        return X_NO_MEMORY(kJsonSource);
    }
}

}  // namespace

bool xJsonWriteUtf8(const gJson *json, std::string &out) {
    return xWriteRoot(json, out);
}

wchar_t *gJsonWriteTextual(const gJson *json) {
    std::wstring text;
    if (!xWriteRoot(json, text))
        return nullptr;
    wchar_t *copy = static_cast<wchar_t *>(gMalloc((text.size() + 1) * sizeof(wchar_t)));
    if (!copy) {
        X_NO_MEMORY(kJsonSource);
        return nullptr;
    }
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    return copy;
}
