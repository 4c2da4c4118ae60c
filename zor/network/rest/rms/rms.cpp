// Dispatch of the rights-management routes: method and path, the rights
// table, the query, who is asking, and the handler of the target and name.
#include "network/rest/rms/rms.h"

#include "network/http/repositories.h"
#include "zor/error.h"
#include "zor/strings.h"

namespace {

// Takes a request from either route to its handler and wraps the outcome in a reply. The two
// routes differ in the handler table they pass to xAnswer and in the repository, which the second
// one finds and holds for the length of the call. The xRmsQuery lives on the route's stack, and
// its args point into the JSON document owned by xAnswer. Texts that a handler gets from xRmsText
// therefore last until xAnswer returns and must not be kept beyond that.
const wchar_t kSource[] = L"network/rest/rms";

// Steps shared by both routes before the query is read: POST on the route
// itself, and a rights table; *error set when refused.
gAuthService *xRights(gHttpServer *server, gHttpRequest *request, gHttpResponse **error)
{
    if (gHttpRequestMethod(request) != gHttpPost || gHttpRequestQuery(request, L":other")) {
        *error = X_HTTP_ERROR(request, 400, nullptr);
        return nullptr;
    }
    gAuthService *rights = gHttpServerAuth(server);
    if (!rights) {
        std::wstring detail = gStrsafeW(gErrorDetail());
        *error = X_HTTP_ERROR(request, 500, L"admin.ePermissionDenied", detail.c_str());
    }
    // May be NULL here as well, but *error has been set by then, so a route needs to test just the
    // returned pointer.
    return rights;
}

// A refusal of the asker, or NULL when he may ask the query.
gHttpResponse *xRefuseAsker(const xRmsQuery &query, xRmsAccess access)
{
    if (access == xRmsOpen)
        return nullptr;
    const wchar_t *login = gHttpRequestUser(query.request);
    const wchar_t *code = gHttpRequestPassword(query.request);
    if (!login || !code)
        return X_HTTP_ERROR(query.request, 403, L"srv.eUnauthorisedAction");
    // The last argument asks for administrator or power rights. This first check without it
    // confirms the login and password; the one further down repeats it with true for queries that
    // need more.
    int32_t status = query.rights->userCheck(login, code, false);
    if (status != gAuthOk)
        return xRmsReply(query.request, status);
    // The password rule compares the "login" argument with the asker's own login, ignoring case.
    // On a match the first check is enough.
    bool own = access == xRmsOwnPassword && gStrcasesameW(xRmsText(query, L"login"), login);
    if (access == xRmsReading || own)
        return nullptr;
    status = query.rights->userCheck(login, code, true);
    return status == gAuthOk ? nullptr : xRmsReply(query.request, status);
}

// Reads the query, checks the asker and calls the handler; no handler for
// the target and name gives no reply (the server's 500).
gHttpResponse *xAnswer(xRmsQuery &query, const xRmsHandler *handlers)
{
    gStream *body = gHttpRequestBody(query.request);
    xJsonPtr document(body && gStreamRewind(body) ? gJsonReadStream(body) : nullptr);
    const gJson *asked = gJsonPathGet(document.get(), L"query");
    const wchar_t *target = xRestIs(gJsonTObject, asked) ? gJsonPathGetString(asked, L"target") : nullptr;
    const wchar_t *name = target ? gJsonPathGetString(asked, L"name") : nullptr;
    // One test covers the whole chain: an unreadable body, a "query" that is not an object and a
    // missing target or name all end with name being NULL.
    if (!name)
        return xRmsBadRequest(query.request);
    // Has to be set before xRefuseAsker runs, which reads the "login" argument through it.
    query.args = gJsonPathGet(asked, L"args");
    const xRmsHandler *handler = handlers;
    // The walk stops at the first match or at the closing entry, whose target is NULL. A table
    // without that entry would be read past its end.
    while (handler->target && !(gStrcasesameW(handler->target, target) && gStrcasesameW(handler->name, name)))
        ++handler;
    // A query with no handler is held to xRmsReading, so an unconfirmed asker gets the refusal and
    // does not learn which names exist.
    if (gHttpResponse *refused = xRefuseAsker(query, handler->target ? handler->access : xRmsReading))
        return refused;
    return handler->target ? handler->handle(query) : nullptr;
}

} // namespace

const wchar_t *xRmsText(const xRmsQuery &query, const wchar_t *name)
{
    const gJson *value = gJsonPathGet(query.args, name);
    return xRestIs(gJsonTString, value) ? gJsonGetString(value) : nullptr;
}

int32_t xRmsInt(const xRmsQuery &query, const wchar_t *name)
{
    const gJson *value = gJsonPathGet(query.args, name);
    // An absent argument and a given 0 look the same to the caller.
    return value ? static_cast<int32_t>(gJsonGetInt(value)) : 0;
}

bool xRmsBool(const xRmsQuery &query, const wchar_t *name)
{
    const gJson *value = gJsonPathGet(query.args, name);
    return value && gJsonGetBoolean(value);
}

bool xRmsRequired(const xRmsQuery &query, std::initializer_list<std::pair<const wchar_t **, const wchar_t *>> texts)
{
    // Stops at the first missing text and leaves the places after it unwritten. Callers pass
    // uninitialised pointers, so they must return on false without using them.
    for (const auto &text : texts)
        if (!(*text.first = xRmsText(query, text.second)))
            return false;
    return true;
}

gHttpResponse *xRmsReply(gHttpRequest *request, int32_t status, xJsonPtr result)
{
    xJsonPtr data(gJsonNew(gJsonTObject));
    // The result is moved into the reply, and a NULL one leaves the member out. If a step fails,
    // the half-built object is dropped and the plain 500 error below takes its place.
    bool made = xRestSetTexts(data.get(), {{L"type", L"auth"}}) && gJsonPathSetInt(data.get(), L"status", status) &&
                (!result || xRestPut(data.get(), L"result", std::move(result)));
    gHttpResponse *reply = made ? xRestData(status == gAuthOk ? 200 : 500, std::move(data)) : nullptr;
    return reply ? reply : X_HTTP_ERROR(request, 500, L"srv.eInternalError");
}

gHttpResponse *xRmsBadRequest(gHttpRequest *request)
{
    return X_HTTP_ERROR(request, 400, L"srv.eBadRequest");
}

gHttpResponse *xServerRightsRoute(gHttpServer *server, gHttpRequest *request)
{
    gHttpResponse *error = nullptr;
    gAuthService *rights = xRights(server, request, &error);
    if (!rights)
        return error;
    xRmsQuery query = {server, request, rights, nullptr, nullptr};
    return xAnswer(query, kServerQueries);
}

gHttpResponse *xRepositoryRightsRoute(gHttpServer *server, gHttpRequest *request)
{
    gHttpResponse *error = nullptr;
    gAuthService *rights = xRights(server, request, &error);
    if (!rights)
        return error;
    // The lease must outlive xAnswer, since the query carries the bare repository pointer.
    xRepositoryLease repository(xHttpFindRepository(server, request, &error));
    if (!repository)
        return error;
    xRmsQuery query = {server, request, rights, repository.get(), nullptr};
    return xAnswer(query, kRepositoryQueries);
}
