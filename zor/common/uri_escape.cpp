// Percent-encoding of URI texts, byte by byte over their UTF-8 form.
#include "common/uri.h"

#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "common/failure.h"
#include "common/utf8.h"

namespace {

// Turns wide text into percent-encoded form and back, working on its UTF-8 bytes because one
// character may need several escapes. Letters, digits and a short list of URI punctuation pass
// through unchanged, and other bytes become "%" with two hexadecimal digits. The conversions
// report failure as false; the public pair at the end goes through xReplace, which swaps the
// caller's string for the result. The source name and the length failure used by the other URI
// code are defined here as well.
bool xKept(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           (byte != 0 && std::char_traits<char>::find("/:.%?#&<>@=_-", 13, static_cast<char>(byte)));
}

int xHexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// Copies the converted buffer into out and frees it at once; on failure out is left untouched.
bool xFromUtf8(const std::string &bytes, std::wstring &out)
{
    wchar_t *wide = gStrndupfromutf8(bytes.c_str(), static_cast<int64_t>(bytes.size()));
    if (!wide)
        return false;
    out = wide;
    gFree(wide);
    return true;
}

bool xToUtf8(const wchar_t *text, std::string &out)
{
    char *narrow = gStrduptoutf8(text);
    if (!narrow)
        return false;
    out = narrow;
    gFree(narrow);
    return true;
}

// Replaces *text by the converted form; the text stays as it was when it
// cannot be converted.
wchar_t *xReplace(wchar_t **text, bool (*convert)(const wchar_t *, std::wstring &))
{
    if (!text || !*text)
        return nullptr;
    std::wstring converted;
    if (!convert(*text, converted))
        return *text;
    wchar_t *copy = gStrdupW(converted.c_str());
    if (!copy) {
        X_NO_MEMORY(kUriSource);
        return *text;
    }
    gFree(*text);
    *text = copy;
    return copy;
}

}  // namespace

std::vector<std::wstring> xUriSplit(const wchar_t *text, wchar_t separator)
{
    std::vector<std::wstring> pieces;
    std::wstring piece;
    for (const wchar_t *c = text; c && *c; ++c) {
        if (*c != separator) {
            piece += *c;
        } else if (!piece.empty()) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    // The last piece has no separator after it, so it is added here.
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

bool xUriEscape(const wchar_t *text, std::wstring &out)
{
    std::string bytes;
    if (!xToUtf8(text, bytes))
        return false;
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    // The byte must be unsigned, or the shift below could give a negative index. For U+00E9 the
    // bytes C3 and A9 become "%C3%A9".
    for (unsigned char byte : bytes) {
        if (xKept(byte)) {
            escaped += static_cast<char>(byte);
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 15];
        }
    }
    return xFromUtf8(escaped, out);
}

// A "%" without two hexadecimal digits after it is an ordinary character.
std::string xUriUnescapeBytes(const std::string &bytes)
{
    std::string decoded;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The bounds test covers both digits: "%41" has size 3, so index 2 is still inside, and 4
        // * 16 + 1 gives "A".
        int high = bytes[i] == '%' && i + 2 < bytes.size() ? xHexValue(bytes[i + 1]) : -1;
        int low = high >= 0 ? xHexValue(bytes[i + 2]) : -1;
        if (low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            // Skips the two digits, and output is not scanned again, so "%2541" becomes "%41" and
            // not "A".
            i += 2;
        } else {
            decoded += bytes[i];
        }
    }
    return decoded;
}

bool xUriUnescape(const wchar_t *text, std::wstring &out)
{
    std::string bytes;
    return xToUtf8(text, bytes) && xFromUtf8(xUriUnescapeBytes(bytes), out);
}

// The extern declaration in the header gives this constant external linkage, which a const at
// namespace scope would otherwise lack.
const wchar_t kUriSource[] = L"common/uri";

// The line comes from the X_URI_TOO_LONG macro, so the log names the place of the failure and not
// this function.
void xUriTooLong(uint64_t line)
{
    gRaiseOutOfRange(L"a URL longer than %d characters", G_URL_BUFFER - 1);
    xLogFailure(kUriSource, line);
}

wchar_t *gUriEscape(wchar_t **text)
{
    return xReplace(text, xUriEscape);
}

wchar_t *gUriUnescape(wchar_t **text)
{
    return xReplace(text, xUriUnescape);
}
