// One rights query of the administration client: its URL, its body, the
// exchange on the session's request and the status the reply carries.
#include "rms/admin.h"
#include "zor/global.h"
#include "zor/json.h"
#include "zor/rights.h"

namespace {

const wchar_t kSource[] = L"rms/admin";

// {"query": query}, taking the query; NULL when there is none.
gJson *xQueryOf(gJson *query)
{
    // The new object takes the query over. When it cannot be built the query still belongs here
    // and is freed. A NULL query takes the same way out, so the earlier failures of body() and
    // query() are raised here, once.
    gJson *body = query ? gJsonNewObject(L"query", query, nullptr) : nullptr;
    if (!body) {
        gJsonFree(query);
        X_NO_MEMORY(kSource);
    }
    return body;
}

} // namespace

xAdminArgs::xAdminArgs() : args_(gJsonNew(gJsonTObject)) {}

xAdminArgs::~xAdminArgs()
{
    gJsonFree(args_);
}

xAdminArgs &xAdminArgs::text(const wchar_t *name, const wchar_t *value)
{
    // A NULL value leaves complete_ alone: leaving a member out is not a failure.
    if (value)
        complete_ = complete_ && gJsonPathSetString(args_, name, value);
    return *this;
}

xAdminArgs &xAdminArgs::integer(const wchar_t *name, int64_t value)
{
    // After one failed set the later ones are skipped and complete_ stays false. Callers can
    // therefore chain the setters unchecked, as body() and query() then give NULL.
    complete_ = complete_ && gJsonPathSetLarge(args_, name, value);
    return *this;
}

xAdminArgs &xAdminArgs::boolean(const wchar_t *name, bool value)
{
    complete_ = complete_ && gJsonPathSetBool(args_, name, value);
    return *this;
}

gJson *xAdminArgs::body() const
{
    // Works on a copy, so the arguments stay with this object and the caller frees just the body.
    return xQueryOf(complete_ ? gJsonDup(args_) : nullptr);
}

gJson *xAdminArgs::query(const wchar_t *target, const wchar_t *name) const
{
    gJson *args = complete_ ? gJsonDup(args_) : nullptr;
    gJson *query = args ? gJsonNewObject(L"args", args, nullptr) : nullptr;
    // Until the query object exists the copy has no other owner, so it is freed here; afterwards
    // it goes with the query.
    if (!query)
        gJsonFree(args);
    // Freeing the query frees the args inside it too. The NULL left behind makes xQueryOf raise
    // the failure.
    if (query && !(gJsonPathSetString(query, L"target", target) && gJsonPathSetString(query, L"name", name))) {
        gJsonFree(query);
        query = nullptr;
    }
    return xQueryOf(query);
}

xAdminReply::~xAdminReply()
{
    gJsonFree(body_);
}

int32_t xAdminReply::take(gHttpResponse *response)
{
    // The body of an earlier reply goes first, so one object can take several replies in turn.
    // Pointers borrowed through text() or member() end with it.
    gJsonFree(body_);
    body_ = nullptr;
    // Other HTTP error codes are not cut off here: their body is read, and its status counts.
    if (!response || gHttpResponseCode(response) == 400)
        return status_ = gAdminNoReply;
    gStream *stream = gHttpResponseBody(response);
    body_ = stream ? gJsonReadStream(stream) : nullptr;
    // A body that is missing or unreadable leaves body_ NULL, which number() turns into the
    // gAdminNoStatus fallback.
    return status_ = static_cast<int32_t>(number(L"data.status", gAdminNoStatus));
}

gJson *xAdminReply::detach(const wchar_t *path)
{
    return body_ && gJsonPathExists(body_, path) ? gJsonPathDeatch(body_, path) : nullptr;
}

int64_t xAdminReply::number(const wchar_t *path, int64_t fallback) const
{
    const gJson *value = member(path, gJsonTInt);
    return value ? gJsonGetInt(value) : fallback;
}

const wchar_t *xAdminReply::text(const wchar_t *path) const
{
    const gJson *value = member(path, gJsonTString);
    return value ? gJsonGetString(value) : nullptr;
}

const gJson *xAdminReply::member(const wchar_t *path, int32_t type) const
{
    const gJson *value = body_ ? gJsonPathGet(body_, path) : nullptr;
    // A member of another type counts as missing: a status sent as the text "0" is no integer, so
    // number() gives its fallback.
    return value && gJsonIsA(value, type) ? value : nullptr;
}

bool xAdminUrl(wchar_t url[G_URL_BUFFER], const wchar_t *server, std::initializer_list<const wchar_t *> parts)
{
    // After the first failure the remaining parts are skipped and the URL may be incomplete, so it
    // must not be used when this returns false.
    bool built = gUrlCopy(url, server);
    // A part that did not append would send the query somewhere else.
    for (const wchar_t *part : parts)
        built = built && gUrlAppend(url, part);
    return built;
}

gHttpResponse *xAdminSend(gHttpRequest *request, const wchar_t *url, int32_t method, const gJson *body)
{
    // The session has one request for all its calls, so the reset comes before the new settings.
    // The chain stops at the first step that fails, and a half-prepared request is not sent.
    bool ready = gHttpRequestReset(request) && gHttpRequestSetUrl(request, url) &&
                 gHttpRequestSetMethod(request, method) &&
                 gHttpRequestSetAccepts(request, L"application/json", L"UTF-8", gLangProduct()) &&
                 (!body || gHttpRequestSetJson(request, body));
    return ready ? gHttpRequestSend(request) : nullptr;
}

int32_t xAdminQuery(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *target,
                    const wchar_t *name, const xAdminArgs &args, xAdminReply &reply)
{
    wchar_t url[G_URL_BUFFER];
    // The owner alone picks the route; repo is read only when an owner is given.
    bool built = owner ? xAdminUrl(url, session->server, {L"repos", owner, repo, L"rms"})
                       : xAdminUrl(url, session->server, {L"rms"});
    // A failed step hands NULL to the next, down to take(), so a URL or query that could not be
    // built comes back as gAdminNoReply.
    gJson *query = built ? args.query(target, name) : nullptr;
    gHttpResponse *response = query ? xAdminSend(session->request, url, gHttpPost, query) : nullptr;
    gJsonFree(query);
    // The response belongs to the session's request, so it is read into the reply now, before
    // another query resets that request.
    return reply.take(response);
}

int32_t xAdminRead(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *target,
                   const wchar_t *name, const xAdminArgs &args, gJson **result)
{
    *result = nullptr;
    xAdminReply reply;
    // Success without a "data.result" leaves the out value NULL while the status is still gAuthOk,
    // so callers must allow for both together.
    if (xAdminQuery(session, owner, repo, target, name, args, reply) == gAuthOk)
        *result = reply.detach(L"data.result");
    return reply.status();
}
