// The conventions that the routes of the repository service share.
#include "network/rest/rest.h"
#include "network/serverroot.h"

#include <cwctype>

#include "network/http/repositories.h"
#include "zor/error.h"
#include "zor/strings.h"
#include "zor/uri.h"

namespace {

const wchar_t kSource[] = L"network/rest";

// A body that is missing or holds no bytes.
gStream *xBody(gHttpRequest *request)
{
    gStream *body = gHttpRequestBody(request);
    return body && gStreamSize(body) > 0 && gStreamRewind(body) ? body : nullptr;
}

gHttpResponse *xWrapped(int32_t code, const wchar_t *path, xJsonPtr value)
{
    if (!value)
        return nullptr;
    xJsonPtr reply(gJsonNewPath(path, value.get()));
    if (!reply)
        return nullptr;
    value.release();
    return gHttpResponseJson(code, reply.get());
}

} // namespace

const wchar_t kRestTimeFormat[] = L"%Y-%m-%dT%H:%M:%SZ";

bool xRestIs(int32_t type, const gJson *json)
{
    return json && gJsonType(json) == type;
}

bool xRestId(gOid *id, const wchar_t *text)
{
    if (!text || gStrlenW(text) != G_OID_HEXSZ)
        return false;
    for (const wchar_t *at = text; *at; ++at)
        if (!std::iswxdigit(*at))
            return false;
    return gOidFromStr(id, text);
}

bool xRestTime(gTime *time, const wchar_t *text)
{
    return text && gTimeParseGlobal(time, text, kRestTimeFormat);
}

std::wstring xRestFolderOf(const wchar_t *path)
{
    std::wstring text = path ? path : L"";
    for (wchar_t &c : text)
        if (c == L'\\')
            c = L'/';
    size_t slash = text.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : text.substr(0, slash);
}

bool xRestFullRefname(gRepository *repository, const wchar_t *name, std::wstring &full, xReferencePtr *found)
{
    gErrorClear();
    xReferencePtr reference(gReferenceDwim(repository, name));
    // An invalid name is no reference either; the commit refuses it.
    if (!reference && gErrorClass() != gErrNotFound && gErrorClass() != gErrInvalidArgs)
        return false;
    if (reference)
        full = gReferenceName(reference.get());
    else if (gStrncasesameW(name, L"refs/", 5))
        full = name;
    else
        full = std::wstring(L"refs/heads/") + name;
    if (found)
        *found = std::move(reference);
    return true;
}

xJsonPtr xRestJsonBody(gHttpRequest *request, gHttpResponse **error)
{
    gStream *body = xBody(request);
    if (!body) {
        *error = X_HTTP_ERROR(request, 400, L"srv.eNoProperContent_s", L"application/json");
        return nullptr;
    }
    xJsonPtr document(gJsonReadStream(body));
    if (!document)
        *error = X_HTTP_ERROR(request, 400, L"srv.eUnresolvableContent");
    return document;
}

gStream *xRestOctetBody(gHttpRequest *request, gHttpResponse **error)
{
    gStream *body = xBody(request);
    if (!body)
        *error = X_HTTP_ERROR(request, 400, L"srv.eNoProperContent_s", L"application/octet-stream");
    return body;
}

bool xRestSetTexts(gJson *json, std::initializer_list<std::pair<const wchar_t *, const wchar_t *>> members)
{
    for (const auto &member : members)
        if (!json || !member.second || !gJsonPathSetString(json, member.first, member.second))
            return false;
    return true;
}

std::wstring xRestUrl(gRepository *repository, const wchar_t *segment, const wchar_t *name)
{
    wchar_t url[G_URL_BUFFER];
    const wchar_t *base = gRepositoryUrl(repository);
    if (!base || !gUrlBuild(url, base, segment, name, NULL))
        return std::wstring();
    return url;
}

xJsonPtr xRestRecord(gRepository *repository, const wchar_t *type, const wchar_t *segment, const wchar_t *name)
{
    xJsonPtr record(gJsonNew(gJsonTObject));
    std::wstring url = xRestUrl(repository, segment, name);
    if (url.empty() || !xRestSetTexts(record.get(), {{L"owner", gRepositoryOwner(repository)},
                                                     {L"repo", gRepositoryName(repository)},
                                                     {L"type", type},
                                                     {L"url", url.c_str()}}))
        return nullptr;
    return record;
}

bool xRestPut(gJson *object, const wchar_t *name, xJsonPtr value)
{
    if (!value || !gJsonObjectPut(object, name, value.get()))
        return false;
    value.release();
    return true;
}

bool xRestPush(gJson *array, xJsonPtr value)
{
    if (!value || !gJsonArrayPush(array, value.get()))
        return false;
    value.release();
    return true;
}

gHttpResponse *xRestData(int32_t code, xJsonPtr record)
{
    return xWrapped(code, L"data", std::move(record));
}

gHttpResponse *xRestEntries(xJsonPtr entries)
{
    return xWrapped(200, L"data.entries", std::move(entries));
}

gHttpResponse *xRestModelError(gHttpRequest *request, int32_t code)
{
    // Copied: making the reply changes the error record.
    std::wstring detail = gStrsafeW(gErrorDetail());
    return X_HTTP_ERROR(request, code, L"%s", detail.c_str());
}

gHttpResponse *xRestRefuseLogin(gHttpServer *server, gHttpRequest *request, bool power)
{
    if (xAuthConfirmed(gHttpServerAuth(server), gHttpRequestUser(request), gHttpRequestPassword(request), power))
        return nullptr;
    return X_HTTP_ERROR(request, 403, L"srv.eUnauthorisedAction");
}

xPrivileges xRestPrivileges(gHttpServer *server, gHttpRequest *request, gRepository *repository)
{
    return xPrivileges(gHttpServerAuth(server), xAuthAdminLogin(gHttpServerConfig(server)), gHttpRequestUser(request),
                       gHttpRequestPassword(request), repository);
}

gHttpResponse *xRestRefuseRight(xRestCall &call, xRestRight right)
{
    if (right == xRestReading)
        return nullptr;
    if (right == xRestReferencing)
        if (gHttpResponse *refused = xRestRefuseLogin(call.server, call.request, true))
            return refused;
    if (xRestPrivileges(call.server, call.request, call.repository).writesAnywhere())
        return nullptr;
    return X_HTTP_ERROR(call.request, 403, L"srv.eUnauthorisedAction");
}

gHttpResponse *xRestServe(gHttpServer *server, gHttpRequest *request, xRestHandler handler, xRestRight right)
{
    if (gHttpResponse *refused = xRestRefuseLogin(server, request, false))
        return refused;
    gHttpResponse *error = nullptr;
    xRepositoryLease repository(xHttpFindRepository(server, request, &error));
    if (!repository)
        return error;
    xRestCall call = {server, request, repository.get()};
    if (gHttpResponse *refused = xRestRefuseRight(call, right))
        return refused;
    if (right != xRestReading)
        xRepositoryDropStaleLocks(gRepositoryPath(repository.get()));
    return handler(call);
}

gHttpResponse *xRestDispatch(gHttpServer *server, gHttpRequest *request,
                             std::initializer_list<xRestOperation> operations)
{
    bool named = gHttpRequestQuery(request, L":other") != nullptr;
    for (const xRestOperation &operation : operations)
        if (operation.method == gHttpRequestMethod(request) && operation.named == named)
            return xRestServe(server, request, operation.handler, operation.right);
    return X_HTTP_ERROR(request, 400, nullptr);
}

xWriteCheck::xWriteCheck(gHttpServer *server, gHttpRequest *request, gRepository *repository)
    : privileges_(xRestPrivileges(server, request, repository))
{
}

void xWriteCheck::check(const wchar_t *path)
{
    std::wstring folder = xRestFolderOf(path);
    if (privileges_.of(folder.c_str()) & gPrivWrite)
        return;
    for (const std::wstring &seen : refused_)
        if (gStrcasesameW(seen.c_str(), folder.c_str()))
            return;
    refused_.push_back(folder);
}

gHttpResponse *xWriteCheck::refusal(gHttpRequest *request) const
{
    if (refused_.empty())
        return nullptr;
    gHttpResponse *reply = X_HTTP_ERROR(request, 401, L"srv.eUnauthorisedAction");
    gStream *body = reply ? gHttpResponseBody(reply) : nullptr;
    xJsonPtr document(body && gStreamRewind(body) ? gJsonReadStream(body) : nullptr);
    xJsonPtr folders(gJsonNewArray(nullptr));
    bool listed = document && folders;
    for (size_t i = 0; listed && i < refused_.size(); ++i) {
        xJsonPtr entry(gJsonNew(gJsonTObject));
        listed =
            xRestSetTexts(entry.get(), {{L"path", refused_[i].c_str()}}) && xRestPush(folders.get(), std::move(entry));
    }
    gHttpResponse *listing = listed && xRestPut(gJsonPathGet(document.get(), L"error"), L"entries", std::move(folders))
                                 ? gHttpResponseJson(401, document.get())
                                 : nullptr;
    if (!listing)
        return reply;
    gHttpResponseSetContentLanguage(listing, gHttpResponseContentLanguage(reply));
    gHttpResponseFree(reply);
    return listing;
}
