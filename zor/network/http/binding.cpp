// The two parse bindings: what each parsed element does to a request (the
// server reads requests) or a response (the client reads replies).
#include "zor/http.h"

#include <cwchar>
#include <string>

#include "common/failure.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/memory.h"
#include "zor/stream.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"network/http/binding";

gHttpRequest *xRequest(void *target)
{
    return static_cast<gHttpRequest *>(target);
}

gHttpResponse *xResponse(void *target)
{
    return static_cast<gHttpResponse *>(target);
}

// Appends to the body, which a temporary file holds from the first bytes.
bool xAppendBody(gStream **body, const void *bytes, size_t length)
{
    if (!*body && !(*body = gTempStream()))
        return false;
    if (gStreamWrite(*body, bytes, length) == length && !gStreamError(*body))
        return true;
    gSetErrorMsg(L"%s", gI18nTextLookup(gI18nCurrentLang(), L"zor.eFailedToWriteStream"));
    X_LOG_FAILURE(kSource);
    return false;
}

bool xFinishBody(gStream *body)
{
    return !body || (gStreamFlush(body) && gStreamRewind(body));
}

// A request read from a peer carries only the account fields it sent, never
// those of the request before it on the same connection.
bool xRequestBegin(void *target)
{
    gHttpRequest *request = xRequest(target);
    return gHttpRequestReset(request) && gHttpHeaderRemove(&request->header, G_HTTP_USER_FIELD) &&
           gHttpHeaderRemove(&request->header, G_HTTP_CODE_FIELD);
}

bool xRequestUrl(void *target, const wchar_t *text)
{
    wchar_t *decoded = gStrdupW(text);
    if (!decoded)
        return X_NO_MEMORY(kSource);
    gUriUnescape(&decoded);
    bool set = decoded && gHttpRequestSetUrl(xRequest(target), decoded);
    gFree(decoded);
    return set;
}

bool xRequestVersion(void *target, int32_t code, const wchar_t *)
{
    return gHttpRequestSetVersion(xRequest(target), code);
}

bool xRequestKeepAlive(void *target, bool alive)
{
    return gHttpRequestSetKeepAlive(xRequest(target), alive);
}

bool xRequestMethod(void *target, int32_t code, const wchar_t *)
{
    return gHttpRequestSetMethod(xRequest(target), code);
}

// The "Host" field names the URL's host, with its port when it has one.
bool xRequestHost(gHttpRequest *request, const wchar_t *value)
{
    std::wstring host(value);
    size_t colon = host.rfind(L':');
    bool hasPort = colon != std::wstring::npos && colon + 1 < host.size() && host.find(L']', colon) == std::wstring::npos &&
                   host.find_first_not_of(L"0123456789", colon + 1) == std::wstring::npos;
    if (!hasPort)
        return gHttpRequestSetHost(request, value);
    int32_t port = static_cast<int32_t>(wcstol(host.c_str() + colon + 1, nullptr, 10));
    return gHttpRequestSetHost(request, host.substr(0, colon).c_str()) && gHttpRequestSetPort(request, port);
}

bool xRequestField(void *target, const wchar_t *name, const wchar_t *value)
{
    if (gStrcasesameW(name, L"host"))
        return xRequestHost(xRequest(target), value);
    return gHttpRequestSetField(xRequest(target), name, value);
}

bool xRequestHeadComplete(void *target)
{
    return gHttpRequestSetBody(xRequest(target), nullptr);
}

bool xRequestBody(void *target, const void *bytes, size_t length)
{
    return xAppendBody(&xRequest(target)->body, bytes, length);
}

bool xRequestComplete(void *target)
{
    return xFinishBody(xRequest(target)->body);
}

bool xResponseBegin(void *target)
{
    return gHttpResponseReset(xResponse(target));
}

bool xResponseVersion(void *target, int32_t code, const wchar_t *)
{
    return gHttpResponseSetVersion(xResponse(target), code);
}

bool xResponseKeepAlive(void *target, bool alive)
{
    return gHttpResponseSetAlive(xResponse(target), alive);
}

bool xResponseStatus(void *target, int32_t code, const wchar_t *reason)
{
    gHttpResponseSetCode(xResponse(target), code);
    gHttpResponseSetReason(xResponse(target), reason);
    return true;
}

bool xResponseField(void *target, const wchar_t *name, const wchar_t *value)
{
    return gHttpHeaderPut(&xResponse(target)->header, name, value);
}

bool xResponseHeadComplete(void *target)
{
    return gHttpResponseSetBody(xResponse(target), nullptr);
}

bool xResponseBody(void *target, const void *bytes, size_t length)
{
    return xAppendBody(&xResponse(target)->body, bytes, length);
}

bool xResponseComplete(void *target)
{
    return xFinishBody(xResponse(target)->body);
}

// Entries in the table's order: begin, url, version, keep-alive, method,
// status, field, head complete, body, chunk head, chunk complete, complete.
const gHttpParserOps kRequestBinding = {
    xRequestBegin, xRequestUrl,          xRequestVersion, xRequestKeepAlive, xRequestMethod,   nullptr,
    xRequestField, xRequestHeadComplete, xRequestBody,    nullptr,           nullptr,          xRequestComplete,
};

const gHttpParserOps kResponseBinding = {
    xResponseBegin, nullptr,               xResponseVersion, xResponseKeepAlive, nullptr, xResponseStatus,
    xResponseField, xResponseHeadComplete, xResponseBody,    nullptr,            nullptr, xResponseComplete,
};

} // namespace

const gHttpParserOps *gHttpRequestParser(void)
{
    return &kRequestBinding;
}

const gHttpParserOps *gHttpResponseParser(void)
{
    return &kResponseBinding;
}
