// The HTTP remote's request functions: one cached request per remote, the
// URL of each route below the repository's URL, the accept and content
// fields, and the reading of JSON and octet replies.
#include "remote/http/httpremote.h"

#include <cstdarg>

#include "common/failure.h"
#include "objects/message.h"
#include "zor/error.h"
#include "zor/global.h"
#include "zor/login.h"
#include "zor/notify.h"
#include "zor/strings.h"

// Every request of a remote goes out through one gHttpRequest kept in its record:
// gHttpRemoteConnect creates it on first use, then resets it for each exchange, so a remote
// carries one exchange at a time. xHttpRemoteExchange fills in URL, method and header fields and
// sends; gHttpRemoteSend lets only 2xx replies through, and the JSON and octet helpers read the
// body of those. Failures come back as null, false or -1, with the reason in the error record.
// Telling the remote's notify is left to xHttpRemoteFailed and xHttpRemoteOops, which belong at
// the outer end of an operation.
const wchar_t kHttpRemoteSource[] = L"remote/http";
const wchar_t kJsonType[] = L"application/json";
const wchar_t kOctetType[] = L"application/octet-stream";

namespace {

gHttpRemote *httpOf(gRemote *remote)
{
    // Valid only for a remote that was made as a gHttpRemote, with the gRemote part at its start.
    return reinterpret_cast<gHttpRemote *>(remote);
}

bool setUrl(gHttpRequest *request, const wchar_t *url, const wchar_t *route, const wchar_t *query)
{
    // An empty route addresses the repository's URL itself and must not leave a trailing slash:
    // route "trees" without a query gives "<url>/trees", route "" with query "a=b" gives
    // "<url>?a=b".
    if (route[0])
        return query ? gHttpRequestFormatUrl(request, L"%s/%s?%s", url, route, query)
                     : gHttpRequestFormatUrl(request, L"%s/%s", url, route);
    return query ? gHttpRequestFormatUrl(request, L"%s?%s", url, query) : gHttpRequestFormatUrl(request, L"%s", url);
}

const wchar_t *charsetFor(const wchar_t *type)
{
    // Octets have no charset; every other type used here is text sent and asked for as UTF-8.
    return gStrcasesameW(type, kOctetType) ? nullptr : L"UTF-8";
}

gStream *bodyOf(gHttpResponse *reply)
{
    gStream *body = reply ? gHttpResponseBody(reply) : nullptr;
    // A 2xx reply without content still counts as a failure, so callers that get a stream can rely
    // on it holding at least one byte.
    if (!body || gStreamSize(body) <= 0) {
        gRaiseNetErr(-1, xMessageText(L"net.eBadResponseFromServer"), L"%s",
                     xMessageText(L"net.eBadResponseFromServer"));
        X_LOG_FAILURE(kHttpRemoteSource);
        return nullptr;
    }
    // Reading starts at the stream's current position, so it is put back to the start before it is
    // handed out.
    gStreamRewind(body);
    return body;
}

// A reply outside 2xx leaves the server's word in the error record; the
// client's own made-up replies have raised theirs already.
gHttpResponse *successOf(gHttpResponse *reply)
{
    // A null reply passes straight through, since the exchange that failed has described its own
    // error.
    if (!reply || gHttpResponseOk(reply))
        return reply;
    int32_t code = gHttpResponseCode(reply);
    // Raising again for a 503 or a user break would overwrite the earlier error, and failV looks
    // at the error class to tell a cancel from a failure.
    if (code != 503 && !gHttpResponseUsrbrk(reply)) {
        const wchar_t *message = gHttpResponseErrorMsg(reply);
        gRaiseNetErr(code, message, L"%s", message ? message : L"");
    }
    return nullptr;
}

bool failV(gRemote *remote, uint64_t line, bool oops, const wchar_t *key, va_list args)
{
    // Cancelling is tested first, by the remote's flag or by the error class, so that a stop asked
    // for by the user is announced as a cancel and is neither logged nor shown as an error.
    if (gRemoteUsrbrk(remote) || gErrorClass() == gErrCanceled) {
        gRaiseCanceled(L"%s", xMessageText(L"action.sCanceled"));
        gNotifyCancel(gRemoteNotify(remote), L"%s", xMessageText(L"action.sCanceled"));
        return false;
    }
    xLogFailure(kHttpRemoteSource, line);
    // A null key keeps the message that a lower level has already put in the record; a key
    // replaces it with the text for this operation.
    if (key)
        gSetErrorMsg(L"%s", xMessageFormatV(key, args));
    // An oops carries just the message, the plain error notice carries the detail. Both read the
    // record, so they must follow the message change above.
    if (oops)
        gRemoteOops(remote, L"%s", gErrorMsg());
    else
        gNotifyError(gRemoteNotify(remote), L"%s", gErrorDetail());
    return false;
}

} // namespace

// The result is false in every case, so a caller can report and leave in one return statement. The
// argument list is opened and closed here, because failV only consumes it.
bool xHttpRemoteFailed(gRemote *remote, uint64_t line, const wchar_t *key, ...)
{
    va_list args;
    va_start(args, key);
    failV(remote, line, false, key, args);
    va_end(args);
    return false;
}

bool xHttpRemoteOops(gRemote *remote, uint64_t line, const wchar_t *key, ...)
{
    va_list args;
    va_start(args, key);
    failV(remote, line, true, key, args);
    va_end(args);
    return false;
}

// Raises and logs but does not notify. A caller that ends the operation follows it with
// xHttpRemoteFailed or xHttpRemoteOops, with a null key if this message is to stay.
bool xHttpRemoteWrongData(uint64_t line, const wchar_t *key, ...)
{
    va_list args;
    va_start(args, key);
    gRaiseNetErr(-1, xMessageText(L"net.eWrongDataFromServer"), L"%s", xMessageFormatV(key, args));
    va_end(args);
    xLogFailure(kHttpRemoteSource, line);
    return false;
}

bool xHttpRemoteId(gOid *id, const gJson *record, const wchar_t *path)
{
    const wchar_t *text = gJsonPathGetString(record, path);
    // The length must be exactly G_OID_HEXSZ, which refuses a shortened or overlong id before it
    // is parsed.
    return text && wcslen(text) == G_OID_HEXSZ && gOidFromStr(id, text);
}

gStream *xHttpRemoteTempStream(void)
{
    gStream *stream = gTempStream();
    if (!stream)
        X_LOG_FAILURE(kHttpRemoteSource);
    return stream;
}

// The request returned belongs to the remote and is used again by the next call, so callers must
// not free it.
gHttpRequest *gHttpRemoteConnect(gRemote *remote)
{
    if (X_MISSING(remote, kHttpRemoteSource))
        return nullptr;
    gHttpRemote *http = httpOf(remote);
    if (!http->request) {
        if (!(http->request = gHttpRequestNew(remote->url))) {
            X_LOG_FAILURE(kHttpRemoteSource);
            return nullptr;
        }
        // Account data is looked up once, when the request is made. Without login info the request
        // simply goes on without an account.
        wchar_t user[G_LOGIN_TEXT_MAX], code[G_LOGIN_TEXT_MAX];
        if (gLoginInfoGet(user, nullptr, code))
            gHttpRequestSetAccount(http->request, user, code);
    }
    gHttpRequest *request = http->request;
    // The reset drops what the last exchange set. Notify and timeout are then applied anew from
    // the remote, so a change through gRemoteSetTimeout or gRemoteSetNotify takes effect with the
    // next request.
    if (!gHttpRequestReset(request) || !gHttpRequestSetNotify(request, remote->notify) ||
        !gHttpRequestSetKeepAlive(request, true) || !gHttpRequestSetTimeout(request, remote->timeout)) {
        X_LOG_FAILURE(kHttpRemoteSource);
        return nullptr;
    }
    return request;
}

// Takes over the body in every case: the early exits free it, and later it goes to the request.
// Callers therefore must not touch the stream after this call, whatever the result. The reply may
// have any status.
gHttpResponse *xHttpRemoteExchange(gRemote *remote, int32_t method, const wchar_t *route, const wchar_t *query,
                                   const wchar_t *accept, const wchar_t *contentType, gStream *body)
{
    if (!remote || !route || !accept || (body && !contentType)) {
        gStreamFree(body);
        X_INVALID_ARGS(kHttpRemoteSource);
        return nullptr;
    }
    gHttpRequest *request = gHttpRemoteConnect(remote);
    const wchar_t *language = gLangProduct();
    // The chain stops at the first step that fails, and a null request is tested before anything
    // uses it.
    bool ready = request && setUrl(request, remote->url, route, query) && gHttpRequestSetMethod(request, method) &&
                 gHttpRequestSetAccepts(request, accept, charsetFor(accept), language);
    if (!ready) {
        gStreamFree(body);
        // Only a missing request gets this reason; a failure in one of the other steps keeps the
        // reason it raised itself.
        if (!request)
            gSetErrorReason(L"%s", xMessageText(L"net.eFailedToCreatePullRequest"));
        X_LOG_FAILURE(kHttpRemoteSource);
        return nullptr;
    }
    // From this call on the body is treated as the request's, so the failure branch does not free
    // it.
    if (body && !gHttpRequestSetContents(request, contentType, charsetFor(contentType), language, body)) {
        X_LOG_FAILURE(kHttpRemoteSource);
        return nullptr;
    }
    return gHttpRequestSend(request);
}

gHttpResponse *gHttpRemoteSend(gRemote *remote, int32_t method, const wchar_t *route, const wchar_t *query,
                               const wchar_t *accept, const wchar_t *contentType, gStream *body)
{
    return successOf(xHttpRemoteExchange(remote, method, route, query, accept, contentType, body));
}

// Answers a yes or no question by status: 1 for a 2xx reply, 0 for 404, -1 when no answer could be
// had. A 404 raises no error, so a caller that needs the object has to raise its own.
int xHttpRemoteAsk(gRemote *remote, int32_t method, const wchar_t *route, const wchar_t *key)
{
    gHttpResponse *reply = xHttpRemoteExchange(remote, method, route, nullptr, kJsonType, nullptr, nullptr);
    if (!reply)
        return -1;
    int32_t code = gHttpResponseCode(reply);
    if (gHttpResponseOk(reply))
        return 1;
    if (code == 404)
        return 0;
    // A user break already stands in the error record and must stay recognisable as one.
    if (!gHttpResponseUsrbrk(reply)) {
        gRaiseNetErr(code, gHttpResponseErrorMsg(reply), L"%s", xMessageText(key));
        X_LOG_FAILURE(kHttpRemoteSource);
    }
    return -1;
}

gJson *gHttpRemoteGetJson(gRemote *remote, const wchar_t *route, const wchar_t *query)
{
    gHttpResponse *reply = gHttpRemoteSend(remote, gHttpGet, route, query, kJsonType, nullptr, nullptr);
    if (!reply)
        return nullptr;
    gStream *body = gHttpResponseBody(reply);
    // A missing body, a failed rewind and text that is not JSON all end as the same wrong data
    // error. The caller owns the result.
    gJson *json = body && gStreamRewind(body) ? gJsonReadStream(body) : nullptr;
    if (!json)
        xHttpRemoteWrongData(__LINE__, L"net.eWrongDataFromServer");
    return json;
}

namespace {

// The member at the path of a JSON reply, detached; wrong data without it.
gJson *memberOf(gRemote *remote, const wchar_t *route, const wchar_t *query, const wchar_t *path, bool array)
{
    xJsonPtr json(gHttpRemoteGetJson(remote, route, query));
    if (!json)
        return nullptr;
    gJson *member = gJsonPathGet(json.get(), path);
    // The check comes before the detaching, so on failure the member is still part of the document
    // and is freed with it.
    if (!member || (array && !gJsonIsArray(member))) {
        xHttpRemoteWrongData(__LINE__, L"net.eWrongDataFromServer");
        return nullptr;
    }
    // Once detached, the member outlives the rest of the document, which xJsonPtr frees on return.
    return gJsonPathDeatch(json.get(), path);
}

} // namespace

gJson *gHttpRemoteGetData(gRemote *remote, const wchar_t *route, const wchar_t *query)
{
    return memberOf(remote, route, query, L"data", false);
}

// For {"data":{"entries":[...]}} the caller gets the inner array alone; an "entries" of another
// kind is refused, so it can be walked by index at once.
gJson *gHttpRemoteGetList(gRemote *remote, const wchar_t *route, const wchar_t *query)
{
    return memberOf(remote, route, query, L"data.entries", true);
}

gStream *gHttpRemoteGetOctet(gRemote *remote, const wchar_t *route, const wchar_t *query)
{
    gHttpResponse *reply = gHttpRemoteSend(remote, gHttpGet, route, query, kOctetType, nullptr, nullptr);
    return reply ? bodyOf(reply) : nullptr;
}

gStream *gHttpRemotePostOctet(gRemote *remote, const wchar_t *route, const wchar_t *accept, gStream *body)
{
    gHttpResponse *reply = gHttpRemoteSend(remote, gHttpPost, route, nullptr, accept, kOctetType, body);
    return reply ? bodyOf(reply) : nullptr;
}

// The JSON is only read and stays the caller's; its serialised copy in the temporary stream is
// what gets sent.
gStream *gHttpRemotePostJson(gRemote *remote, const wchar_t *route, const wchar_t *accept, const gJson *json)
{
    if (!json) {
        X_INVALID_ARGS(kHttpRemoteSource);
        return nullptr;
    }
    gStream *body = xHttpRemoteTempStream();
    if (!body || !gJsonWriteStream(json, body)) {
        gStreamFree(body);
        X_LOG_FAILURE(kHttpRemoteSource);
        return nullptr;
    }
    // The stream is given away here and must not be freed below, not even when the request fails.
    gHttpResponse *reply = gHttpRemoteSend(remote, gHttpPost, route, nullptr, accept, kJsonType, body);
    return reply ? bodyOf(reply) : nullptr;
}

// Any 2xx status counts as deleted, and the reply's body is not looked at.
bool gHttpRemoteDelete(gRemote *remote, const wchar_t *route, const wchar_t *query)
{
    return gHttpRemoteSend(remote, gHttpDelete, route, query, kJsonType, nullptr, nullptr) != nullptr;
}
