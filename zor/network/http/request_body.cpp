// Request bodies and sending.
#include "zor/http.h"

#include "common/failure.h"
#include "network/http/body.h"
#include "zor/httpclient.h"
#include "zor/stream.h"
#include "zor/strings.h"

namespace {

// Fills a request's body and sends it. The JSON and file setters first turn their source into a
// stream and then store it together with its content fields through gHttpRequestSetContents. The
// verb functions store a method and end in gHttpRequestSend, which makes the client when there is
// none yet and records whether the exchange was canceled.
const wchar_t kSource[] = L"network/http/request";

// The method stays on the request after the send, so a later plain gHttpRequestSend repeats it.
gHttpResponse *xSendAs(gHttpRequest *request, int32_t method)
{
    if (!gHttpRequestSetMethod(request, method))
        return nullptr;
    return gHttpRequestSend(request);
}

} // namespace

gStream *gHttpRequestBody(gHttpRequest *request)
{
    if (X_MISSING(request, kSource))
        return nullptr;
    return request->body;
}

// A stored stream belongs to the request, which frees it on reset and at its end.
bool gHttpRequestSetBody(gHttpRequest *request, gStream *body)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    return xHttpSetBody(&request->body, body);
}

bool gHttpRequestSetContents(gHttpRequest *request, const wchar_t *type, const wchar_t *charset,
                             const wchar_t *language, gStream *body)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    return xHttpSetContents(&request->header, &request->body, type, charset, language, body);
}

bool gHttpRequestSetJson(gHttpRequest *request, const gJson *json)
{
    if (!request || !json)
        return X_INVALID_ARGS(kSource);
    // The JSON is written out now, so later changes to the value do not reach the body, and the
    // caller keeps the value.
    gStream *body = xHttpJsonStream(json);
    return body && gHttpRequestSetContents(request, L"application/json", L"UTF-8", nullptr, body);
}

bool gHttpRequestSetOctet(gHttpRequest *request, gStream *body)
{
    return gHttpRequestSetContents(request, L"application/octet-stream", nullptr, nullptr, body);
}

bool gHttpRequestSetFile(gHttpRequest *request, const wchar_t *path)
{
    if (!request || !path)
        return X_INVALID_ARGS(kSource);
    gStream *body = xHttpFileStream(path);
    // A file that gives no stream leaves the present body and fields alone.
    return body && gHttpRequestSetOctet(request, body);
}

bool gHttpRequestZipBody(gHttpRequest *request)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    return xHttpZipBody(&request->header, &request->body, L"gzip");
}

bool gHttpRequestUnzipBody(gHttpRequest *request)
{
    if (!request)
        return X_INVALID_ARGS(kSource);
    return xHttpUnzipBody(&request->header, &request->body);
}

gHttpResponse *gHttpRequestSend(gHttpRequest *request)
{
    if (X_MISSING(request, kSource))
        return nullptr;
    // The client is made on the first send from the URL's host and port and kept for later sends;
    // gHttpRequestDeinit frees it.
    if (!request->client) {
        const wchar_t *host = gUriHost(&request->url);
        // A client needs a host, so a request whose URL was never set fails here.
        if (!host || !*host) {
            X_INVALID_ARGS(kSource);
            return nullptr;
        }
        request->client = gHttpClientNew(host, gUriPort(&request->url));
        if (!request->client)
            return nullptr;
    }
    // Cleared first so that a cancellation of an earlier send does not show during this one.
    request->usrbrk = 0;
    gHttpResponse *reply = gHttpClientSend(request->client, request);
    // No reply at all does not count as canceled; only a reply with the cancel code does.
    request->usrbrk = reply && gHttpResponseUsrbrk(reply) ? 1 : 0;
    return reply;
}

gHttpResponse *gHttpRequestGet(gHttpRequest *request)
{
    return xSendAs(request, gHttpGet);
}

gHttpResponse *gHttpRequestHead(gHttpRequest *request)
{
    return gHttpRequestGet(request);
}

gHttpResponse *gHttpRequestPost(gHttpRequest *request)
{
    return xSendAs(request, gHttpPost);
}

gHttpResponse *gHttpRequestPut(gHttpRequest *request)
{
    return xSendAs(request, gHttpPut);
}

gHttpResponse *gHttpRequestDelete(gHttpRequest *request)
{
    return xSendAs(request, gHttpDelete);
}

gHttpResponse *gHttpRequestPatch(gHttpRequest *request)
{
    return xSendAs(request, gHttpPatch);
}

// Tells about the last send only, and is false for a null request.
bool gHttpRequestUsrbrk(gHttpRequest *request)
{
    return request && request->usrbrk;
}
