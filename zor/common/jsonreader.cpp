// The JSON reader's builder: turns checker events into gJson values and
// attaches them where the text puts them.
#include "common/jsonreader.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <type_traits>

#include "common/json.h"
#include "common/jsonescape.h"
#include "zor/error.h"
#include "zor/log.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

// Number tokens are ASCII; wide ones are narrowed for the conversions.
template <typename Unit>
std::string xNarrow(const Unit *token, size_t length) {
    std::string narrow(length, '\0');
    for (size_t i = 0; i < length; i++)
        narrow[i] = static_cast<char>(token[i]);
    return narrow;
}

// The token's characters into out (room for length + 1), escapes not yet
// decoded; the count, or SIZE_MAX when UTF-8 bytes do not decode.
size_t xWiden(const wchar_t *token, size_t length, wchar_t *out) {
    std::memcpy(out, token, length * sizeof(wchar_t));
    out[length] = L'\0';
    return length;
}

// Decodes UTF-8 strictly into out (room for length + 1 characters):
// unlike the library's conversion, which turns malformed bytes into U+FFFD,
// a document that is not UTF-8 is rejected rather than repaired. Returns the
// number of characters, or SIZE_MAX.
size_t xDecodeUtf8(const unsigned char *s, size_t length, wchar_t *out) {
    static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    size_t count = 0;
    for (size_t i = 0; i < length;) {
        // ASCII, the usual case: eight bytes at once, then one by one.
        uint64_t word;
        while (length - i >= 8 && (std::memcpy(&word, s + i, 8), (word & 0x8080808080808080u) == 0)) {
            for (size_t k = 0; k < 8; k++)
                out[count + k] = s[i + k];
            count += 8;
            i += 8;
        }
        while (i < length && s[i] < 0x80)
            out[count++] = s[i++];
        if (i == length)
            break;
        unsigned char lead = s[i];
        size_t n;
        uint32_t c;
        if (lead >= 0xC2 && lead <= 0xDF) {
            n = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            n = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            n = 4;
            c = lead & 0x07;
        } else {
            return SIZE_MAX;
        }
        if (length - i < n)
            return SIZE_MAX;
        for (size_t k = 1; k < n; k++) {
            if ((s[i + k] & 0xC0) != 0x80)
                return SIZE_MAX;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        if (c < minimum[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return SIZE_MAX;
        out[count++] = static_cast<wchar_t>(c);
        i += n;
    }
    out[count] = L'\0';
    return count;
}

size_t xWiden(const char *token, size_t length, wchar_t *out) {
    return xDecodeUtf8(reinterpret_cast<const unsigned char *>(token), length, out);
}

template <typename Unit>
uint32_t xCode(Unit unit) {
    return static_cast<uint32_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
}

}  // namespace

template <typename Unit>
xJsonReader<Unit>::~xJsonReader() {
    gJsonFree(root_);
}

template <typename Unit>
bool xJsonReader<Unit>::reject() {
    failed_ = true;
    gLogReport(kJsonSource, __LINE__, gLogError, gLogZor, L"%s%s", L"bad JSON text at character ",
               std::to_wstring(position_).c_str());
    return false;
}

template <typename Unit>
bool xJsonReader<Unit>::feed(const Unit *block, size_t length) {
    if (failed_)
        return false;
    try {
        size_t tokenStart = SIZE_MAX; // in this block; SIZE_MAX: none, or spilled
        // The position of the block's first character; position_ follows i
        // where a rejection may report it.
        const uint64_t start = position_;
        for (size_t i = 0; i < length; i++) {
            i += checker_.passable(block + i, length - i);
            if (i == length)
                break;
            position_ = start + i;
            uint32_t character = xCode(block[i]);
            xJsonEvent event;
            bool closed;
            if (!checker_.take(character, event, closed))
                return reject();
            if (event == xJsonNoEvent) {
                // Only a string can take a backslash.
                escaped_ = escaped_ || character == '\\';
            } else if (event == xJsonTokenStarts) {
                inToken_ = true;
                escaped_ = false;
                spilled_.clear();
                tokenStart = i;
            } else {
                const Unit *token = nullptr;
                size_t tokenLength = 0;
                if (inToken_ && tokenStart != SIZE_MAX) {
                    token = block + tokenStart;
                    tokenLength = i + 1 - tokenStart;
                } else if (inToken_) {
                    spilled_.append(block, i + 1);
                    token = spilled_.data();
                    tokenLength = spilled_.size();
                }
                inToken_ = false;
                tokenStart = SIZE_MAX;
                if (!act(event, token, tokenLength))
                    return false;
            }
            if (closed && current_ != root_)
                current_ = current_->parent;
        }
        position_ = start + length;
        if (inToken_)
            spilled_.append(block + (tokenStart == SIZE_MAX ? 0 : tokenStart),
                            block + length);
        return true;
    } catch (const std::bad_alloc &) {
        failed_ = true;
        return X_NO_MEMORY(kJsonSource);
    }
}

template <typename Unit>
gJson *xJsonReader<Unit>::finish() {
    if (failed_)
        return nullptr;
    if (!checker_.complete()) {
        reject();
        return nullptr;
    }
    gJson *root = root_;
    root_ = nullptr;
    return root;
}

// A token ends with the character that ended it: strings with their
// closing quote, numbers with the character after them.
template <typename Unit>
bool xJsonReader<Unit>::act(xJsonEvent event, const Unit *token, size_t length) {
    switch (event) {
    case xJsonObjectBegins:
        return attach(gJsonNew(gJsonTObject));
    case xJsonArrayBegins:
        return attach(gJsonNew(gJsonTArray));
    case xJsonTrue:
        return attach(gJsonNewBoolean(true));
    case xJsonFalse:
        return attach(gJsonNewBoolean(false));
    case xJsonNull:
        return attach(gJsonNewNull());
    case xJsonIntegerEnds:
        return attach(makeInteger(token, length - 1));
    case xJsonRealEnds:
        return attach(makeReal(token, length - 1));
    case xJsonStringEnds:
        return attach(makeString(token + 1, length - 2));
    case xJsonNameEnds:
        // Short names go to the reader's own room; the buffer for longer
        // ones only grows, as names are decoded into it one after another.
        nameText_ = nameRoom_;
        if (length - 1 > kNameRoom) {
            if (name_.size() < length - 1)
                name_.resize(length - 1);
            nameText_ = &name_[0];
        }
        nameLength_ = decode(token + 1, length - 2, nameText_);
        hasName_ = nameLength_ != SIZE_MAX;
        // An escape may put a null inside the name, which then ends it.
        if (escaped_)
            nameLength_ = SIZE_MAX;
        return hasName_;
    default:
        return true;
    }
}

template <typename Unit>
bool xJsonReader<Unit>::attach(gJson *value) {
    if (!value) {
        failed_ = true;
        return false;
    }
    if (!root_) {
        root_ = current_ = value;
        return true;
    }
    // A repeated member name replaces the earlier member: the last one wins.
    // The checker lets names into objects only, and values are new.
    bool placed =
        hasName_ ? xJsonAdoptMember(current_, nameText_, value, nameLength_) : xJsonAdoptElement(current_, value);
    hasName_ = false;
    if (!placed) {
        gJsonFree(value);
        failed_ = true;
        return false;
    }
    if (value->type == gJsonTObject || value->type == gJsonTArray)
        current_ = value;
    return true;
}

template <typename Unit>
size_t xJsonReader<Unit>::decode(const Unit *token, size_t length, wchar_t *out) {
    size_t count = xWiden(token, length, out);
    // A lone surrogate escape names no character: the text is rejected.
    if (count != SIZE_MAX && escaped_)
        count = xJsonUnescapeInPlace(out, count, true);
    if (count == SIZE_MAX)
        reject();
    return count;
}

template <typename Unit>
gJson *xJsonReader<Unit>::makeString(const Unit *token, size_t length) {
    // A token decodes to at most as many characters as it has units.
    if (length < kJsonShortString) {
        gJson *value = xJsonNewShortString(length + 1);
        if (value && decode(token, length, value->value.string) == SIZE_MAX) {
            gJsonFree(value);
            return nullptr;
        }
        return value;
    }
    wchar_t *text = static_cast<wchar_t *>(gMalloc((length + 1) * sizeof(wchar_t)));
    if (!text) {
        X_NO_MEMORY(kJsonSource);
        return nullptr;
    }
    gJson *value = decode(token, length, text) != SIZE_MAX ? gJsonAttachString(text) : nullptr;
    if (!value)
        gFree(text);
    return value;
}

namespace {

// from_chars on the token, narrowed first when it is wide.
template <typename Unit, typename Number>
std::errc xParseNumber(const Unit *token, size_t length, Number &value) {
    if constexpr (std::is_same_v<Unit, char>) {
        return std::from_chars(token, token + length, value).ec;
    } else {
        std::string digits = xNarrow(token, length);
        return std::from_chars(digits.data(), digits.data() + digits.size(), value).ec;
    }
}

}  // namespace

template <typename Unit>
gJson *xJsonReader<Unit>::makeInteger(const Unit *token, size_t length) {
    // The checker has seen an optional minus and digits; up to 18 digits
    // cannot overflow.
    bool negative = token[0] == '-';
    if (length - negative <= 18) {
        int64_t magnitude = 0;
        for (size_t i = negative; i < length; i++)
            magnitude = magnitude * 10 + (token[i] - '0');
        return gJsonNewInt(negative ? -magnitude : magnitude);
    }
    int64_t value = 0;
    // Clamped to the 64-bit range, as the C library's conversion does.
    if (xParseNumber(token, length, value) == std::errc::result_out_of_range)
        value = token[0] == '-' ? INT64_MIN : INT64_MAX;
    return gJsonNewInt(value);
}

template <typename Unit>
gJson *xJsonReader<Unit>::makeReal(const Unit *token, size_t length) {
    double value = 0;
    // Beyond the double range: the C library's overflow and underflow values.
    if (xParseNumber(token, length, value) == std::errc::result_out_of_range)
        value = std::strtod(xNarrow(token, length).c_str(), nullptr);
    return gJsonNewReal(value);
}

template class xJsonReader<char>;
template class xJsonReader<wchar_t>;

gJson *gJsonReadTextual(const wchar_t *text) {
    if (!text) {
        X_INVALID_ARGS(kJsonSource);
        return nullptr;
    }
    xJsonReader<wchar_t> reader;
    return reader.feed(text, gStrlenW(text)) ? reader.finish() : nullptr;
}
