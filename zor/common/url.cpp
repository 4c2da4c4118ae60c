// URL text buffers of G_URL_BUFFER wide characters, kept in normal form by
// parsing after every append.
#include "common/uri.h"

#include "zor/error.h"
#include "zor/strings.h"

namespace {

const size_t kTextMax = G_URL_BUFFER - 1;

// The buffer rewritten as the text form of the URL it holds.
bool xNormalise(wchar_t *buffer, const std::wstring &url)
{
    gUri uri = {};
    if (!gUriParse(&uri, url.c_str()))
        return false;
    bool copied = gUrlCopy(buffer, gUriStringfy(&uri));
    gUriDeinit(&uri);
    return copied;
}

}  // namespace

bool gUrlCopy(wchar_t *buffer, const wchar_t *text)
{
    if (!buffer || !text)
        return X_INVALID_ARGS(kUriSource);
    if (buffer != text) {
        size_t n = gStrnlenW(text, kTextMax);
        gMemmove(buffer, text, n * sizeof(wchar_t));
        buffer[n] = L'\0';
    }
    return true;
}

bool gUrlAppend(wchar_t *buffer, const wchar_t *part)
{
    if (!buffer || !part)
        return X_INVALID_ARGS(kUriSource);
    std::wstring url = buffer;
    if (url.empty()) {
        if (xNormalise(buffer, part))
            return true;
        url = L"/";
    } else if (part[0] != L'/') {
        url += L'/';
    }
    url += part;
    if (url.size() > kTextMax) {
        X_URI_TOO_LONG();
        return false;
    }
    return xNormalise(buffer, url);
}

bool gUrlBuild(wchar_t *buffer, const wchar_t *base, ...)
{
    if (!buffer || !base)
        return X_INVALID_ARGS(kUriSource);
    gUrlCopy(buffer, base);
    va_list parts;
    va_start(parts, base);
    // A part that does not append is skipped.
    for (const wchar_t *part = va_arg(parts, const wchar_t *); part; part = va_arg(parts, const wchar_t *))
        gUrlAppend(buffer, part);
    va_end(parts);
    return true;
}
