// Requests: life, URL and routing, fields.
#include "zor/http.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "common/failure.h"
#include "zor/httpclient.h"
#include "zor/memory.h"
#include "zor/stream.h"
#include "zor/strings.h"

namespace {

// Keeps the state of one HTTP request (URL, header, body, method, timeout, notifier and client)
// and gives checked access to it. Most accessors test the request pointer and hand the work to the
// gUri or gHttpHeader function of the same purpose, so the rules for a path, query or field live
// there. User and password are plain header fields, which is why a reset has to carry them over by
// hand. A request must pass gHttpRequestInit before other use and end in gHttpRequestDeinit;
// gHttpRequestNew and gHttpRequestFree do this for one on the heap.
const wchar_t kSource[] = L"network/http/request";
// In milliseconds, as gHttpRequestSetTimeout takes them: 30 seconds.
const uint64_t kDefaultTimeout = 30000;

// The URL parts of a text that is not a URL: "host:port" or a bare host.
bool xSetHostAndPort(gUri *url, const wchar_t *text)
{
    // Split at the first colon: "localhost:8080" gives the host "localhost" and port 8080, while
    // "localhost" alone gets port 80.
    const wchar_t *colon = wcschr(text, L':');
    std::wstring host = colon ? std::wstring(text, colon) : std::wstring(text);
    // wcstol stops at the first character that is no digit, so "8080/x" still gives 8080; no
    // digits at all give 0.
    int32_t port = colon ? static_cast<int32_t>(wcstol(colon + 1, nullptr, 10)) : 80;
    // The parse that failed before this call may have left parts in the URL, so it is emptied
    // first.
    gUriDeinit(url);
    return gUriSetSchema(url, L"http") && gUriSetHost(url, host.c_str()) && gUriSetPort(url, port) &&
           gUriSetPath(url, L"/");
}

// The field's value copied out, so that a reset can put it back.
std::wstring xKeep(gHttpRequest *request, const wchar_t *name, bool *present)
{
    // A null value means the field is absent, which differs from a present but empty one; the flag
    // keeps the two apart, since both come back as an empty string.
    const wchar_t *value = gHttpHeaderAt(&request->header, name);
    *present = value != nullptr;
    return value ? value : L"";
}

} // namespace

gHttpRequest *gHttpRequestNew(const wchar_t *url)
{
    auto *request = static_cast<gHttpRequest *>(gCalloc(1, sizeof(gHttpRequest)));
    if (!request) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    // gHttpRequestInit zeroes the struct before anything in it can fail, so the full
    // gHttpRequestFree can also clean up a half-made request, such as one whose URL was refused.
    if (!gHttpRequestInit(request, url)) {
        gHttpRequestFree(request);
        return nullptr;
    }
    return request;
}

void gHttpRequestFree(gHttpRequest *request)
{
    gHttpRequestDeinit(request);
    gFree(request);
}

bool gHttpRequestInit(gHttpRequest *request, const wchar_t *url)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    // Overwrites whatever was there without freeing it, so a request in use must go through
    // gHttpRequestDeinit before it is initialized again.
    std::memset(request, 0, sizeof *request);
    request->timeout = kDefaultTimeout;
    if (!gHttpHeaderInit(&request->header))
        return false;
    // A null URL is allowed and leaves the URL empty, to be set later. When a given URL is
    // refused, the header is already set up and the caller still has to call gHttpRequestDeinit.
    return !url || gHttpRequestSetUrl(request, url);
}

void gHttpRequestDeinit(gHttpRequest *request)
{
    if (!request)
        return;
    // The request owns its client, body, URL and header. The notifier is not freed here, as it
    // belongs to whoever set it.
    gHttpClientFree(request->client);
    gStreamFree(request->body);
    gUriDeinit(&request->url);
    gHttpHeaderDeinit(&request->header);
    // Leaves null pointers behind, so that nothing freed above can be reached through the request
    // again.
    std::memset(request, 0, sizeof *request);
}

// Prepares the request for another exchange with the same server: user, password, keep-alive,
// timeout, notifier, client and the URL's host and port stay, while the other fields, path, query,
// fragment, body and method go back to their defaults.
bool gHttpRequestReset(gHttpRequest *request)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    bool hasUser = false, hasCode = false;
    // Copied before gHttpHeaderReset, because the header's own strings cannot be relied on after
    // it.
    std::wstring user = xKeep(request, G_HTTP_USER_FIELD, &hasUser);
    std::wstring code = xKeep(request, G_HTTP_CODE_FIELD, &hasCode);
    int32_t alive = request->header.keepAlive;
    // A failure here returns at once, with URL, body and method still as they were.
    if (!gHttpHeaderReset(&request->header))
        return false;
    request->header.keepAlive = alive;
    // Only fields that were present are put back, so an absent user does not turn into an empty
    // one.
    bool reset = (!hasUser || gHttpHeaderPut(&request->header, G_HTTP_USER_FIELD, user.c_str())) &&
                 (!hasCode || gHttpHeaderPut(&request->header, G_HTTP_CODE_FIELD, code.c_str()));
    // The earlier result stands last in the chain so that the URL is reset even when a field could
    // not be put back; the failure still reaches the caller.
    reset = gUriSetPath(&request->url, L"/") && gUriClearQuery(&request->url) &&
            gUriSetFragment(&request->url, nullptr) && reset;
    gStreamFree(request->body);
    // Cleared because gHttpRequestDeinit frees this pointer too.
    request->body = nullptr;
    request->method = gHttpGet;
    return reset;
}

const wchar_t *gHttpRequestUrl(gHttpRequest *request)
{
    if (X_MISSING(request, kSource))
        return nullptr;
    return gUriStringfy(&request->url);
}

bool gHttpRequestSetUrl(gHttpRequest *request, const wchar_t *text)
{
    if (!request || !text)
        return X_INVALID_ARGS(kSource);
    // Parsed into a local URL first, so a text that is refused leaves the request's present URL
    // untouched.
    gUri parsed;
    gUriInit(&parsed, nullptr);
    // The second form is tried only when the text does not parse as a URL.
    bool set = gUriParse(&parsed, text) || xSetHostAndPort(&parsed, text);
    if (set) {
        gUriDeinit(&request->url);
        // A plain struct copy that moves the parts to the request. The local must not be
        // deinitialized after it, or the request would point to freed parts.
        request->url = parsed;
    } else {
        gUriDeinit(&parsed);
    }
    return set;
}

bool gHttpRequestFormatUrl(gHttpRequest *request, const wchar_t *format, ...)
{
    if (!request || !format)
        return X_INVALID_ARGS(kSource);
    // The extra element holds the terminator set below, so the URL has at most G_URL_BUFFER
    // characters.
    wchar_t url[G_URL_BUFFER + 1];
    va_list args;
    va_start(args, format);
    gVsnprintfW(url, G_URL_BUFFER, format, args);
    va_end(args);
    url[G_URL_BUFFER] = 0;
    // An empty result is refused here, before gHttpRequestSetUrl could take it for a bare host
    // with an empty name.
    if (!url[0])
        return X_INVALID_ARGS(kSource);
    return gHttpRequestSetUrl(request, url);
}

const wchar_t *gHttpRequestHost(gHttpRequest *request)
{
    if (X_MISSING(request, kSource))
        return nullptr;
    return gUriHost(&request->url);
}

bool gHttpRequestSetHost(gHttpRequest *request, const wchar_t *host)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    return gUriSetHost(&request->url, host);
}

int32_t gHttpRequestPort(gHttpRequest *request)
{
    if (X_MISSING(request, kSource))
        return 0;
    return gUriPort(&request->url);
}

bool gHttpRequestSetPort(gHttpRequest *request, int32_t port)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    return gUriSetPort(&request->url, port);
}

const wchar_t *gHttpRequestPath(gHttpRequest *request)
{
    if (X_MISSING(request, kSource))
        return nullptr;
    return gUriPath(&request->url);
}

bool gHttpRequestSetPath(gHttpRequest *request, const wchar_t *path)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    return gUriSetPath(&request->url, path);
}

bool gHttpRequestAppendPath(gHttpRequest *request, const wchar_t *segment)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    return gUriAppendPath(&request->url, segment);
}

bool gHttpRequestCatchPath(gHttpRequest *request, const wchar_t *pattern)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    return gUriCatchPath(&request->url, pattern);
}

const wchar_t *gHttpRequestQuery(gHttpRequest *request, const wchar_t *name)
{
    if (X_MISSING(request, kSource))
        return nullptr;
    return gUriQuery(&request->url, name);
}

bool gHttpRequestParseQuery(gHttpRequest *request, const wchar_t *text)
{
    if (!request || !text)
        return X_INVALID_ARGS(kSource);
    return gUriParseQuery(&request->url, text);
}

bool gHttpRequestSetQuery(gHttpRequest *request, const wchar_t *name, const wchar_t *value)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    return gUriSetQuery(&request->url, name, value);
}

bool gHttpRequestRemoveQuery(gHttpRequest *request, const wchar_t *name)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    return gUriRemoveQuery(&request->url, name);
}

bool gHttpRequestClearQuery(gHttpRequest *request)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    return gUriClearQuery(&request->url);
}

// The pointer leads into the request itself: it must not be freed and ends with the request.
gHttpHeader *gHttpRequestHeader(gHttpRequest *request)
{
    if (X_MISSING(request, kSource))
        return nullptr;
    return &request->header;
}

const wchar_t *gHttpRequestField(gHttpRequest *request, const wchar_t *name)
{
    if (!request || !name) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gHttpHeaderAt(&request->header, name);
}

// A null value is refused, not taken as a wish to remove the field.
bool gHttpRequestSetField(gHttpRequest *request, const wchar_t *name, const wchar_t *value)
{
    if (!request || !name || !value)
        return X_INVALID_ARGS(kSource);
    return gHttpHeaderPut(&request->header, name, value);
}

// A null request gives 0 without an error being raised, unlike most getters here.
int32_t gHttpRequestVersion(gHttpRequest *request)
{
    return request ? gHttpHeaderVersion(&request->header) : 0;
}

bool gHttpRequestSetVersion(gHttpRequest *request, int32_t version)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    return gHttpHeaderSetVersion(&request->header, version);
}

// A null request simply counts as not kept alive.
bool gHttpRequestKeepAlive(gHttpRequest *request)
{
    return request && gHttpHeaderAlive(&request->header);
}

bool gHttpRequestSetKeepAlive(gHttpRequest *request, bool alive)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    return gHttpHeaderSetAlive(&request->header, alive);
}

// A null request gives -1.
int32_t gHttpRequestMethod(gHttpRequest *request)
{
    if (X_MISSING(request, kSource))
        return -1;
    return request->method;
}

// The value is stored unchecked, and stays for later sends until a verb function, another call or
// a reset changes it.
bool gHttpRequestSetMethod(gHttpRequest *request, int32_t method)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    request->method = method;
    return true;
}

uint64_t gHttpRequestTimeout(gHttpRequest *request)
{
    if (X_MISSING(request, kSource))
        return 0;
    return request->timeout;
}

bool gHttpRequestSetTimeout(gHttpRequest *request, uint64_t milliseconds)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    request->timeout = milliseconds;
    return true;
}

gNotify *gHttpRequestNotify(gHttpRequest *request)
{
    if (X_MISSING(request, kSource))
        return nullptr;
    return request->notify;
}

// Only the pointer is kept, so the notifier must outlive its use by the request.
bool gHttpRequestSetNotify(gHttpRequest *request, gNotify *notify)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    request->notify = notify;
    return true;
}

// The user is an ordinary header field, so gHttpRequestField finds it under G_HTTP_USER_FIELD as
// well.
const wchar_t *gHttpRequestUser(gHttpRequest *request)
{
    return gHttpRequestField(request, G_HTTP_USER_FIELD);
}

bool gHttpRequestSetUser(gHttpRequest *request, const wchar_t *user)
{
    return gHttpRequestSetField(request, G_HTTP_USER_FIELD, user);
}

const wchar_t *gHttpRequestPassword(gHttpRequest *request)
{
    return gHttpRequestField(request, G_HTTP_CODE_FIELD);
}

bool gHttpRequestSetPassword(gHttpRequest *request, const wchar_t *code)
{
    return gHttpRequestSetField(request, G_HTTP_CODE_FIELD, code);
}

// A null user or password leaves that field as it is.
bool gHttpRequestSetAccount(gHttpRequest *request, const wchar_t *user, const wchar_t *code)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    bool set = !user || gHttpRequestSetUser(request, user);
    // The call stands before "&& set" so that the password is stored even when storing the user
    // failed; the result is true only if both went well.
    return (!code || gHttpRequestSetPassword(request, code)) && set;
}

// Defines a getter by pasting the name: AcceptType gives gHttpRequestAcceptType, which reads
// through gHttpHeaderAcceptType. Both names must therefore end alike.
#define X_REQUEST_FIELD(accessor)                                                                                      \
    const wchar_t *gHttpRequest##accessor(gHttpRequest *request)                                                       \
    {                                                                                                                  \
        if (X_MISSING(request, kSource))                                                                               \
            return nullptr;                                                                                            \
        return gHttpHeader##accessor(&request->header);                                                                \
    }
// The setter made the same way. A null value is passed on to the header function, unlike in
// gHttpRequestSetField, which refuses it.
#define X_REQUEST_SETTER(accessor)                                                                                     \
    bool gHttpRequestSet##accessor(gHttpRequest *request, const wchar_t *value)                                        \
    {                                                                                                                  \
        if (!request)                                                                                                  \
            return X_INVALID_ARGS(kSource);                                                                            \
        return gHttpHeaderSet##accessor(&request->header, value);                                                      \
    }

// Content-Encoding gets a getter but no setter here; gHttpRequestZipBody and gHttpRequestUnzipBody
// are handed the header together with the body.
X_REQUEST_FIELD(AcceptType)
X_REQUEST_SETTER(AcceptType)
X_REQUEST_FIELD(AcceptCharset)
X_REQUEST_SETTER(AcceptCharset)
X_REQUEST_FIELD(AcceptLanguage)
X_REQUEST_SETTER(AcceptLanguage)
X_REQUEST_FIELD(AcceptEncoding)
X_REQUEST_SETTER(AcceptEncoding)
X_REQUEST_FIELD(ContentType)
X_REQUEST_SETTER(ContentType)
X_REQUEST_FIELD(ContentCharset)
X_REQUEST_SETTER(ContentCharset)
X_REQUEST_FIELD(ContentLanguage)
X_REQUEST_SETTER(ContentLanguage)
X_REQUEST_FIELD(ContentEncoding)

bool gHttpRequestSetAccepts(gHttpRequest *request, const wchar_t *type, const wchar_t *charset,
                            const wchar_t *language)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    // Null parts are skipped. Each later setter runs before the result so far is looked at, so one
    // failure does not keep the others from being set.
    bool set = !type || gHttpRequestSetAcceptType(request, type);
    set = (!charset || gHttpRequestSetAcceptCharset(request, charset)) && set;
    return (!language || gHttpRequestSetAcceptLanguage(request, language)) && set;
}
