// Route matching: a URI's path against a pattern such as
// "/repos/:owner/:repo/blobs", with the captures kept as query parameters.
#include "common/uri.h"

#include <utility>

#include "zor/error.h"
#include "zor/strings.h"

namespace {

using Segments = std::vector<std::wstring>;
using Captures = std::vector<std::pair<std::wstring, std::wstring>>;

bool xIsCapture(const std::wstring &segment)
{
    return segment[0] == L':';
}

bool xSameSegment(const std::wstring &a, const std::wstring &b)
{
    return gStrcasecmpW(a.c_str(), b.c_str()) == 0;
}

// The first literal of the pattern, else its last capture; the pattern's
// size when it has no segments.
size_t xAnchor(const Segments &pattern)
{
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (!xIsCapture(pattern[i]))
            return i;
    }
    return pattern.empty() ? 0 : pattern.size() - 1;
}

bool xMatch(const std::wstring &fullPath, const Segments &pattern, Captures &captures)
{
    Segments path = xUriSplit(fullPath.c_str(), L'/');
    size_t anchor = xAnchor(pattern);
    bool anchored = anchor < pattern.size();

    wchar_t base[G_URL_BUFFER] = L"";
    if (fullPath[0] == L'/')
        gUrlCopy(base, L"/");
    size_t at = 0;
    while (at < path.size() && !(anchored && xSameSegment(path[at], pattern[anchor])))
        gUrlAppend(base, path[at++].c_str());
    if (anchored && at == path.size())
        return false;
    captures.emplace_back(L":base", base);

    size_t step = anchored ? anchor + 1 : pattern.size();
    at = anchored ? at + 1 : at;
    for (; step < pattern.size() && at < path.size(); ++step, ++at) {
        if (xIsCapture(pattern[step]))
            captures.emplace_back(pattern[step], path[at]);
        else if (!xSameSegment(pattern[step], path[at]))
            return false;
    }
    for (; step < pattern.size(); ++step) {
        if (!xIsCapture(pattern[step]))
            return false;
    }
    std::wstring other;
    for (; at < path.size(); ++at)
        other += (other.empty() ? L"" : L"/") + path[at];
    if (!other.empty())
        captures.emplace_back(L":other", other);
    return true;
}

}  // namespace

bool gUriCatchPath(gUri *uri, const wchar_t *pattern)
{
    if (!uri || !pattern || !uri->path)
        return X_INVALID_ARGS(kUriSource);
    Captures captures;
    if (!xMatch(uri->path, xUriSplit(pattern, L'/'), captures))
        return false;
    // Captures come from the path alone: a query parameter named like one
    // never stands in for a segment the path left out.
    std::vector<std::wstring> named;
    if (uri->query)
        xUriEachQuery(uri->query, [&named](const wchar_t *name, const wchar_t *) {
            if (name[0] == L':')
                named.emplace_back(name);
            return true;
        });
    for (const std::wstring &name : named)
        if (!gUriRemoveQuery(uri, name.c_str()))
            return false;
    for (const auto &capture : captures) {
        if (!gUriSetQuery(uri, capture.first.c_str(), capture.second.c_str()))
            return false;
    }
    return true;
}
