// gJson getters and the setters of texts, ids and times: conversions
// between the stored type and the type asked for.
#include <cerrno>
#include <cwchar>

#include "common/json.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/recycle.h"
#include "zor/strings.h"

namespace {

// Shared by the getter and both setters, so that a text written here can be read back. It has no
// field below the second.
const wchar_t kTimeFormat[] = L"%Y-%m-%dT%H:%M:%SZ";
const size_t kTimeTextSize = 128;

const wchar_t *xText(const gJson *json) {
    return json->value.string ? json->value.string : L"";
}

// Strings read as 32-bit numbers in C notation (0x hexadecimal, 0 octal).
int64_t xParseInt32(const wchar_t *text) {
    // Out of range, wcstoll returns the nearest 64-bit limit, which the tests below clamp too.
    // "0x10" gives 16, "010" gives 8, "3000000000" gives 2147483647, and a text without a leading
    // number gives 0.
    long long value = std::wcstoll(text, nullptr, 0);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return value;
}

// Call it for objects and arrays only: every type but object is read through the array member.
uint64_t xCount(const gJson *json) {
    return json->type == gJsonTObject ? gHashmapSize(json->value.object) : json->value.array->count;
}

// A ring copy of an ASCII number text.
const wchar_t *xRingText(const char *ascii, size_t length) {
    wchar_t *text = static_cast<wchar_t *>(gMalloc((length + 1) * sizeof(wchar_t)));
    if (!text) {
        X_NO_MEMORY(kJsonSource);
        return nullptr;
    }
    // The bound includes length itself, so the terminating null is copied along with the digits.
    for (size_t i = 0; i <= length; i++)
        text[i] = static_cast<unsigned char>(ascii[i]);
    gGlobalRecyclePut(text, nullptr);
    return text;
}

}  // namespace

// Only strings are held to 32 bits; a stored integer comes back whole. The value must not be NULL,
// as its type is read unchecked.
int64_t gJsonGetInt(const gJson *json) {
    switch (json->type) {
    case gJsonTString:
        return xParseInt32(xText(json));
    case gJsonTInt:
        return json->value.integer;
    case gJsonTReal:
        // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<int64_t>(json->value.real);
    case gJsonTObject:
    case gJsonTArray:
        return static_cast<int64_t>(xCount(json));
    case gJsonTBoolean:
        return json->value.boolean != 0;
    default:
        return 0;
    }
}

double gJsonGetReal(const gJson *json) {
    switch (json->type) {
    case gJsonTString:
        // No 32-bit clamp applies here, so "3000000000" reads as 3000000000.0, unlike in
        // gJsonGetInt.
        return std::wcstod(xText(json), nullptr);
    case gJsonTInt:
        return static_cast<double>(json->value.integer);
    case gJsonTReal:
        return json->value.real;
    case gJsonTObject:
    case gJsonTArray:
        return static_cast<double>(xCount(json));
    case gJsonTBoolean:
        return json->value.boolean ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

bool gJsonGetBoolean(const gJson *json) {
    switch (json->type) {
    case gJsonTString:
        // Any text but the empty one is true, "false" and "0" included.
        return xText(json)[0] != L'\0';
    case gJsonTInt:
        return json->value.integer != 0;
    case gJsonTReal:
        return json->value.real != 0.0;
    case gJsonTObject:
    case gJsonTArray:
        return xCount(json) != 0;
    case gJsonTBoolean:
        return json->value.boolean != 0;
    default:
        return false;
    }
}

const wchar_t *gJsonGetString(const gJson *json) {
    char number[32];
    switch (json->type) {
    case gJsonTString:
        return xText(json);
    case gJsonTInt:
        // The formatter fills number and returns its length before xRingText runs, so the copy
        // sees the finished text. Ring texts are not the caller's to free, and the result is NULL
        // when memory runs out.
        return xRingText(number, xJsonFormatInt(json->value.integer, number, sizeof number));
    case gJsonTReal:
        return xRingText(number, xJsonFormatReal(json->value.real, number, sizeof number));
    case gJsonTBoolean:
        return json->value.boolean ? L"true" : L"false";
    case gJsonTNull:
        return L"null";
    default:
        // Objects and arrays have no text form here and read as empty.
        return L"";
    }
}

gTime gJsonGetTime(const gJson *json) {
    gTime time = {0, 0};
    // NULL, a value that is not a string and a text that does not parse all raise invalid
    // arguments and give the zero time, so zero alone does not prove failure.
    if (!json || json->type != gJsonTString || !gTimeParseGlobal(&time, xText(json), kTimeFormat)) {
        X_INVALID_ARGS(kJsonSource);
        return gTime{0, 0};
    }
    return time;
}

bool gJsonSetTime(gJson *json, gTime time) {
    if (!json)
        return X_INVALID_ARGS(kJsonSource);
    wchar_t text[kTimeTextSize];
    // Formatting comes first, so when it fails the value keeps its old content.
    return gTimeFormatGlobal(text, kTimeTextSize, kTimeFormat, time) && gJsonSetString(json, text);
}

gJson *gJsonNewTime(gTime time) {
    wchar_t text[kTimeTextSize];
    return gTimeFormatGlobal(text, kTimeTextSize, kTimeFormat, time) ? gJsonNewString(text) : nullptr;
}
