// The URI record: its parts, its query map, parsing through http-parser's
// URL parser and the text form.
#include "common/uri.h"

#include <cstring>
#include <http_parser.h>

#include "zor/error.h"
#include "zor/memory.h"
#include "zor/regex.h"
#include "zor/strings.h"
#include "common/utf8.h"

namespace {

// Keeps a URI as separately owned parts plus a port, a map of query values and a cached text form.
// gUriParse escapes the input, lets http-parser locate the fields and passes each one to xFill,
// which stores most of them through the same setters callers use. gUriStringfy joins the parts on
// demand and keeps the result, so whatever changes a part must also call xDropText or the old text
// would be returned. Parts are held decoded, and the joined text does not escape them again.
const int kTextMax = G_URL_BUFFER - 1;

void xDropText(gUri *uri)
{
    gFree(uri->text);
    uri->text = nullptr;
}

// Replaces one part by a copy of the text, or clears it for NULL.
bool xSetPart(gUri *uri, wchar_t **part, const wchar_t *text)
{
    if (!uri)
        return X_INVALID_ARGS(kUriSource);
    // The copy is made before the old part is freed, so running out of memory leaves the part
    // intact and the new text may even be the old part itself.
    wchar_t *copy = nullptr;
    if (text && !(copy = gStrdupW(text)))
        return X_NO_MEMORY(kUriSource);
    gFree(*part);
    *part = copy;
    xDropText(uri);
    return true;
}

const wchar_t *xGetPart(const gUri *uri, const wchar_t *part, const wchar_t *absent)
{
    if (!uri) {
        X_INVALID_ARGS(kUriSource);
        return L"";
    }
    return part ? part : absent;
}

void xFreeQuery(gUri *uri)
{
    if (!uri->query)
        return;
    // The map holds bare pointers to values the URI owns, so they are freed while the map can
    // still be walked.
    xUriEachQuery(uri->query, [](const wchar_t *, wchar_t *value) {
        gFree(value);
        return true;
    });
    gHashmapFree(uri->query);
    uri->query = nullptr;
}

// The part of the parsed UTF-8 text, as wide text, decoded when asked.
bool xField(const std::string &url, const http_parser_url &fields, int field, bool decode, std::wstring &out)
{
    wchar_t *wide = gStrndupfromutf8(url.c_str() + fields.field_data[field].off, fields.field_data[field].len);
    if (!wide)
        return X_NO_MEMORY(kUriSource);
    out = wide;
    gFree(wide);
    if (!decode)
        return true;
    // Decoding is best effort: if the bytes do not decode to valid text, the part keeps its
    // escapes and the call still succeeds.
    std::wstring decoded;
    if (xUriUnescape(out.c_str(), decoded))
        out = decoded;
    return true;
}

bool xHas(const http_parser_url &fields, int field)
{
    // http-parser sets one bit per field number: UF_PATH is 3, so its presence is the bit with
    // value 8.
    return (fields.field_set & (1 << field)) != 0;
}

bool xFill(gUri *uri, const std::string &url, const http_parser_url &fields)
{
    std::wstring part;
    if (xHas(fields, UF_SCHEMA)) {
        if (!xField(url, fields, UF_SCHEMA, false, part) || !gUriSetSchema(uri, part.c_str()))
            return false;
        uri->port = gUriDefaultPort(uri->scheme);
    }
    if (xHas(fields, UF_PORT))
        uri->port = fields.port;
    if (xHas(fields, UF_HOST) && (!xField(url, fields, UF_HOST, false, part) || !gUriSetHost(uri, part.c_str())))
        return false;
    if (xHas(fields, UF_PATH)) {
        if (!xField(url, fields, UF_PATH, true, part) || !gUriSetPath(uri, part.c_str()))
            return false;
    } else if (!gUriSetPath(uri, L"/")) {
        return false;
    }
    if (xHas(fields, UF_QUERY) && (!xField(url, fields, UF_QUERY, true, part) || !gUriParseQuery(uri, part.c_str())))
        return false;
    if (xHas(fields, UF_FRAGMENT) &&
        (!xField(url, fields, UF_FRAGMENT, true, part) || !gUriSetFragment(uri, part.c_str())))
        return false;
    if (xHas(fields, UF_USERINFO) &&
        (!xField(url, fields, UF_USERINFO, true, part) || !xSetPart(uri, &uri->userinfo, part.c_str())))
        return false;
    return true;
}

// Appends a part unless the text would grow beyond its limit, which raises
// out-of-range and leaves the part out.
void xAppendBounded(std::wstring &text, const std::wstring &part)
{
    if (text.size() + part.size() > static_cast<size_t>(kTextMax)) {
        X_URI_TOO_LONG();
        return;
    }
    text += part;
}

bool xNonEmpty(const wchar_t *text)
{
    return text && *text;
}

}  // namespace

gUri *gUriNew(const wchar_t *text)
{
    // Zeroed memory matters because gUriParse begins with gUriDeinit, which frees whatever the
    // fields point to.
    auto *uri = static_cast<gUri *>(gCalloc(1, sizeof(gUri)));
    if (!uri) {
        X_NO_MEMORY(kUriSource);
        return nullptr;
    }
    if (text && !gUriParse(uri, text)) {
        gUriFree(uri);
        return nullptr;
    }
    return uri;
}

bool gUriInit(gUri *uri, const wchar_t *text)
{
    if (!uri)
        return X_INVALID_ARGS(kUriSource);
    // Treats the memory as raw and frees nothing, so a URI that already owns parts needs
    // gUriDeinit before it comes here. With NULL text the result is an empty URI with port 0.
    std::memset(uri, 0, sizeof *uri);
    return !text || gUriParse(uri, text);
}

gUri *gUriDup(const gUri *uri)
{
    if (!uri) {
        X_INVALID_ARGS(kUriSource);
        return nullptr;
    }
    gUri *copy = gUriNew(nullptr);
    if (copy && !gUriCopy(copy, uri)) {
        gUriFree(copy);
        return nullptr;
    }
    return copy;
}

bool gUriCopy(gUri *destination, const gUri *source)
{
    if (!destination || !source)
        return X_INVALID_ARGS(kUriSource);
    // Without this test, the gUriDeinit below would destroy the source before it is copied.
    if (destination == source)
        return true;
    gUriDeinit(destination);
    // The path is copied with xSetPart rather than gUriSetPath, so a stored path is not normalised
    // and decoded a second time. NULL parts stay NULL.
    bool copied = xSetPart(destination, &destination->scheme, source->scheme) &&
                  xSetPart(destination, &destination->host, source->host) &&
                  xSetPart(destination, &destination->path, source->path) &&
                  xSetPart(destination, &destination->fragment, source->fragment) &&
                  xSetPart(destination, &destination->userinfo, source->userinfo);
    destination->port = source->port;
    if (copied && source->query) {
        copied = xUriEachQuery(source->query, [destination](const wchar_t *name, const wchar_t *value) {
            return gUriSetQuery(destination, name, value);
        });
    }
    // A failed copy leaves the destination empty rather than half filled; its earlier contents are
    // already gone.
    if (!copied)
        gUriDeinit(destination);
    return copied;
}

void gUriDeinit(gUri *uri)
{
    if (!uri)
        return;
    xFreeQuery(uri);
    for (wchar_t *part : {uri->text, uri->scheme, uri->host, uri->path, uri->fragment, uri->userinfo})
        gFree(part);
    // Returns the record to the state gCalloc gives, so it can be filled again or deinitialised
    // twice.
    std::memset(uri, 0, sizeof *uri);
}

void gUriFree(gUri *uri)
{
    gUriDeinit(uri);
    gFree(uri);
}

bool gUriParse(gUri *uri, const wchar_t *text)
{
    if (!uri || !text)
        return X_INVALID_ARGS(kUriSource);
    // The former contents are lost even if parsing then fails, and the text must not be one of
    // this URI's own strings, as they are freed here before it is read.
    gUriDeinit(uri);
    std::wstring escaped;
    char *url = nullptr;
    // Escaping first gives the parser plain ASCII: a space becomes "%20", while "%" itself is
    // kept, so escapes already present are not doubled.
    if (!xUriEscape(text, escaped) || !(url = gStrduptoutf8(escaped.c_str())))
        return X_NO_MEMORY(kUriSource);
    std::string bytes(url);
    gFree(url);
    http_parser_url fields;
    http_parser_url_init(&fields);
    if (http_parser_parse_url(bytes.c_str(), bytes.size(), 0, &fields) != 0)
        return X_INVALID_ARGS(kUriSource);
    if (!xFill(uri, bytes, fields)) {
        gUriDeinit(uri);
        return false;
    }
    xDropText(uri);
    return true;
}

// The returned text belongs to the URI and lasts until the next change to it or its release. The
// parameter is not const because the joined text is stored in it.
const wchar_t *gUriStringfy(gUri *uri)
{
    if (!uri) {
        X_INVALID_ARGS(kUriSource);
        return L"";
    }
    if (uri->text)
        return uri->text;
    std::wstring text;
    if (xNonEmpty(uri->scheme))
        xAppendBounded(text, std::wstring(uri->scheme) + L"://");
    if (xNonEmpty(uri->userinfo))
        xAppendBounded(text, std::wstring(uri->userinfo) + L"@");
    if (xNonEmpty(uri->host)) {
        xAppendBounded(text, uri->host);
        // The port is written only when it differs from the scheme's default: http with 80 shows
        // none, http with 8080 shows ":8080". Without a known scheme the default is 0, so an unset
        // port stays hidden.
        if (uri->port != gUriDefaultPort(uri->scheme))
            xAppendBounded(text, L":" + std::to_wstring(uri->port));
    }
    xAppendBounded(text, xNonEmpty(uri->path) ? uri->path : L"/");
    if (uri->query) {
        // The "?" comes with the first parameter and "&" with later ones, so a map that has become
        // empty adds nothing.
        wchar_t separator = L'?';
        xUriEachQuery(uri->query, [&](const wchar_t *name, const wchar_t *value) {
            xAppendBounded(text, separator + std::wstring(name) + L"=" + value);
            separator = L'&';
            return true;
        });
    }
    if (xNonEmpty(uri->fragment))
        xAppendBounded(text, L"#" + std::wstring(uri->fragment));
    uri->text = gStrdupW(text.c_str());
    if (!uri->text) {
        X_NO_MEMORY(kUriSource);
        return L"";
    }
    return uri->text;
}

// The getters test the URI before taking a member, and xGetPart then reports a null one. Apart
// from the path, which reads as "/", an absent part reads as L"".
const wchar_t *gUriSchema(const gUri *uri) { return xGetPart(uri, uri ? uri->scheme : nullptr, L""); }
const wchar_t *gUriHost(const gUri *uri) { return xGetPart(uri, uri ? uri->host : nullptr, L""); }
const wchar_t *gUriFragment(const gUri *uri) { return xGetPart(uri, uri ? uri->fragment : nullptr, L""); }
const wchar_t *gUriPath(const gUri *uri) { return xGetPart(uri, uri ? uri->path : nullptr, L"/"); }

int32_t gUriPort(const gUri *uri)
{
    if (!uri) {
        X_INVALID_ARGS(kUriSource);
        return 0;
    }
    return uri->port;
}

// Only the scheme changes, not the port: a URI with http and port 80 switched to https keeps 80,
// which then appears in the text as ":80".
bool gUriSetSchema(gUri *uri, const wchar_t *scheme) { return xSetPart(uri, uri ? &uri->scheme : nullptr, scheme); }
bool gUriSetHost(gUri *uri, const wchar_t *host) { return xSetPart(uri, uri ? &uri->host : nullptr, host); }
bool gUriSetFragment(gUri *uri, const wchar_t *fragment)
{
    return xSetPart(uri, uri ? &uri->fragment : nullptr, fragment);
}

bool gUriSetPort(gUri *uri, int32_t port)
{
    if (!uri)
        return X_INVALID_ARGS(kUriSource);
    uri->port = port;
    xDropText(uri);
    return true;
}

// Empty segments vanish, so the path never ends with "/" unless it is "/";
// the result is decoded.
bool gUriSetPath(gUri *uri, const wchar_t *path)
{
    // A NULL path clears the part, while a NULL URI is left for xSetPart to report.
    if (!uri || !path)
        return xSetPart(uri, uri ? &uri->path : nullptr, nullptr);
    std::wstring normal;
    // "//a//b/" splits into "a" and "b" and is rebuilt as "/a/b"; a path of slashes alone leaves
    // nothing and falls back to "/".
    for (const std::wstring &segment : xUriSplit(path, L'/'))
        xAppendBounded(normal, L"/" + segment);
    if (normal.empty())
        normal = L"/";
    std::wstring decoded;
    return xSetPart(uri, &uri->path, xUriUnescape(normal.c_str(), decoded) ? decoded.c_str() : normal.c_str());
}

bool gUriAppendPath(gUri *uri, const wchar_t *segment)
{
    if (!uri || !segment)
        return X_INVALID_ARGS(kUriSource);
    wchar_t joined[G_URL_BUFFER];
    // Joining with "/" may double the slash: for the root path and "x" it gives "//x", which
    // gUriSetPath reduces to "/x".
    if (gSnprintfW(joined, G_URL_BUFFER, L"%s/%s", gUriPath(uri), segment) < 0) {
        X_URI_TOO_LONG();
        return false;
    }
    return gUriSetPath(uri, joined);
}

const wchar_t *gUriQuery(const gUri *uri, const wchar_t *name)
{
    if (!uri || !name) {
        X_INVALID_ARGS(kUriSource);
        return nullptr;
    }
    return uri->query ? static_cast<const wchar_t *>(gHashmapAt(uri->query, name)) : nullptr;
}

// A NULL or empty value removes the parameter, so the map never stores an empty one.
bool gUriSetQuery(gUri *uri, const wchar_t *name, const wchar_t *value)
{
    if (!uri || !name)
        return X_INVALID_ARGS(kUriSource);
    wchar_t *copy = nullptr;
    // Copied before the map is touched, so a failure changes nothing and the value may be the one
    // currently stored under this name.
    if (xNonEmpty(value) && !(copy = gStrdupW(value)))
        return X_NO_MEMORY(kUriSource);
    if (copy && !uri->query && !(uri->query = gHashmapNew())) {
        gFree(copy);
        return false;
    }
    if (uri->query) {
        // The old value is freed while the map can still return it; after the removal its pointer
        // would be lost.
        gFree(gHashmapAt(uri->query, name));
        gHashmapRemove(uri->query, name);
    }
    if (copy)
        gHashmapInsert(uri->query, name, copy);
    xDropText(uri);
    return true;
}

bool gUriRemoveQuery(gUri *uri, const wchar_t *name)
{
    if (!uri || !name)
        return X_INVALID_ARGS(kUriSource);
    // Removing an unknown name succeeds and leaves the cached text in place, because nothing
    // changed.
    if (uri->query && gHashmapExist(uri->query, name)) {
        gFree(gHashmapAt(uri->query, name));
        gHashmapRemove(uri->query, name);
        xDropText(uri);
    }
    return true;
}

bool gUriClearQuery(gUri *uri)
{
    if (!uri)
        return X_INVALID_ARGS(kUriSource);
    xFreeQuery(uri);
    xDropText(uri);
    return true;
}

// Pieces split at "&"; "name=value" is matched greedily, so "a=b=c" names
// "a=b"; a piece without a value is not stored.
bool gUriParseQuery(gUri *uri, const wchar_t *query)
{
    if (!gUriClearQuery(uri))
        return false;
    // A NULL query splits into no pieces and so only clears the map. For "a=1&a=2" the later value
    // wins, since gUriSetQuery replaces the earlier one.
    for (const std::wstring &piece : xUriSplit(query, L'&')) {
        gVector *match = gRegexCatchW(piece.c_str(), L"(.+)=(.+)");
        // A piece such as "a=" or "b" has no match and counts as handled, so it does not stop the
        // loop.
        bool stored = !match || gUriSetQuery(uri, gMatchResultW(match, 1), gMatchResultW(match, 2));
        gMatchFreeW(match);
        if (!stored)
            return false;
    }
    return true;
}

// Gives 0 for a missing or unknown scheme; gUriStringfy relies on that to decide whether a port
// must be shown. Case is ignored.
int32_t gUriDefaultPort(const wchar_t *scheme)
{
    static const struct {
        const wchar_t *scheme;
        int32_t port;
    } ports[] = {{L"http", 80}, {L"https", 443}, {L"zor", 3001}, {L"ftp", 21},
                 {L"ssh", 22},  {L"telnet", 23}, {L"smtp", 25}};
    if (!scheme)
        return 0;
    for (const auto &known : ports) {
        if (gStrcasecmpW(scheme, known.scheme) == 0)
            return known.port;
    }
    return 0;
}
