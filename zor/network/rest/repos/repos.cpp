// Repositories of the service: bare repositories in
// <path.repos>/<owner>/<name>.
#include "network/rest/repos/repos.h"

#include <memory>

#include "network/http/routes.h"
#include "zor/file.h"
#include "zor/json.h"
#include "zor/oid.h"
#include "zor/path.h"
#include "zor/rights.h"
#include "zor/stream.h"
#include "zor/strings.h"
#include "zor/uri.h"

namespace {

const wchar_t kSource[] = L"network/rest/repos";
const size_t kUrlMax = 2048;
const wchar_t kAdministratorRole[] = L"administrator";

struct JsonFree {
    void operator()(gJson *json) const { gJsonFree(json); }
};
using JsonPtr = std::unique_ptr<gJson, JsonFree>;

struct RepositoryFree {
    void operator()(gRepository *repository) const { gRepositoryFree(repository); }
};
using RepositoryPtr = std::unique_ptr<gRepository, RepositoryFree>;

JsonPtr xRecord(gRepository *repository, const wchar_t *base, const wchar_t *owner, const wchar_t *name)
{
    const gOid *id = gRepositoryId(repository, true);
    wchar_t url[kUrlMax];
    JsonPtr record(gJsonNewObject(nullptr));
    if (!id || !base || !gUrlBuild(url, base, L"repos", owner, name, NULL) ||
        !gJsonPathSetString(record.get(), L"type", L"repo") || !gJsonPathSetString(record.get(), L"id", gOidToStr(id)) ||
        !gJsonPathSetString(record.get(), L"owner", owner) || !gJsonPathSetString(record.get(), L"repo", name) ||
        !gJsonPathSetString(record.get(), L"url", url))
        return nullptr;
    return record;
}

// The body's "query" object, or NULL when the body is missing or unreadable.
JsonPtr xQuery(gHttpRequest *request)
{
    gStream *body = gHttpRequestBody(request);
    if (!body || !gStreamRewind(body))
        return nullptr;
    JsonPtr document(gJsonReadStream(body));
    gJson *query = document ? gJsonObjectDetach(document.get(), L"query") : nullptr;
    return JsonPtr(query && gJsonIsObject(query) ? query : (gJsonFree(query), nullptr));
}

// A required simple name: NULL with the reply that refuses it.
const wchar_t *xName(gHttpRequest *request, const wchar_t *value, const wchar_t *field, gHttpResponse **error)
{
    if (!value)
        *error = X_HTTP_ERROR(request, 400, L"srv.eFieldRequired_s", field);
    else if (!xHttpSimpleName(value))
        *error = X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", field);
    return *error ? nullptr : value;
}

gHttpResponse *xRead(gHttpServer *server, gHttpRequest *request)
{
    gHttpResponse *error = nullptr;
    RepositoryPtr repository(xHttpFindRepository(server, request, &error));
    if (!repository)
        return error;
    JsonPtr record = xRecord(repository.get(), gHttpRequestQuery(request, L":base"), gRepositoryOwner(repository.get()),
                             gRepositoryName(repository.get()));
    JsonPtr reply(gJsonNewObject(nullptr));
    if (!record || !reply || !gJsonObjectPut(reply.get(), L"data", record.get()))
        return X_HTTP_ERROR(request, 500, L"srv.eInternalError");
    record.release();
    return gHttpResponseJson(200, reply.get());
}

// Appends the record of every repository in the owner's folder.
bool xListOwner(gJson *entries, const wchar_t *base, const wchar_t *folder, const wchar_t *owner)
{
    gDirent *listing = gDirOpen(folder);
    if (!listing)
        return false;
    bool ok = true;
    for (gDirent *entry = gDirRead(listing); ok && entry; entry = gDirRead(listing)) {
        if (gDirentIsDotOrDotDot(entry) || !gDirentIsDir(entry))
            continue;
        wchar_t path[G_PATH_MAX];
        const wchar_t *name = gDirentName(entry);
        RepositoryPtr repository(gPathBuild(path, folder, name, NULL) ? gRepositoryOpenBare(path) : nullptr);
        if (!repository)
            continue;
        JsonPtr record = xRecord(repository.get(), base, owner, name);
        ok = record && gJsonArrayPush(entries, record.get());
        if (ok)
            record.release();
    }
    gDirClose(listing);
    return ok;
}

gHttpResponse *xList(gHttpServer *server, gHttpRequest *request)
{
    gHttpResponse *error = nullptr;
    const wchar_t *repos = xHttpReposFolder(server, request, &error);
    if (!repos)
        return error;
    const wchar_t *owner = gHttpRequestQuery(request, L":owner");
    const wchar_t *base = gHttpRequestQuery(request, L":base");
    wchar_t folder[G_PATH_MAX];
    if ((owner && (!xHttpSimpleName(owner) || !gPathBuild(folder, repos, owner, NULL))) ||
        !gPathDirExists(owner ? folder : repos))
        return X_HTTP_ERROR(request, 404, L"srv.eNoSuchOwner_s", owner ? owner : L"");
    JsonPtr entries(gJsonNewArray(nullptr));
    bool ok = entries != nullptr;
    if (ok && owner) {
        ok = xListOwner(entries.get(), base, folder, owner);
    } else if (ok) {
        gDirent *listing = gDirOpen(repos);
        ok = listing != nullptr;
        for (gDirent *entry = ok ? gDirRead(listing) : nullptr; ok && entry; entry = gDirRead(listing)) {
            if (gDirentIsDotOrDotDot(entry) || !gDirentIsDir(entry))
                continue;
            ok = gPathBuild(folder, repos, gDirentName(entry), NULL) &&
                 xListOwner(entries.get(), base, folder, gDirentName(entry));
        }
        if (listing)
            gDirClose(listing);
    }
    JsonPtr reply(ok ? gJsonNewPath(L"data.entries", entries.get()) : nullptr);
    if (!reply)
        return X_HTTP_ERROR(request, 500, L"srv.eInternalError");
    entries.release();
    return gHttpResponseJson(200, reply.get());
}

// The creator becomes the new repository's only administrator, with every
// right on the whole repository.
void xSetUpRights(gHttpServer *server, gHttpRequest *request, gRepository *repository)
{
    gAuthService *rights = gHttpServerAuth(server);
    const wchar_t *login = gHttpRequestUser(request);
    const wchar_t *code = gHttpRequestPassword(request);
    if (!rights || !login || !code || rights->userCheck(login, code, false) != gAuthOk)
        return;
    if (rights->roleCreate(repository, kAdministratorRole) == gAuthExists) {
        gJson *members = nullptr;
        if (rights->roleMemberList(repository, kAdministratorRole, &members) == gAuthOk) {
            for (uint64_t i = 0; i < gJsonArraySize(members); ++i) {
                const gJson *member = gJsonArrayAt(members, i);
                if (gJsonPathGetBool(member, L"isgroup"))
                    rights->roleRemoveGroup(repository, kAdministratorRole,
                                            static_cast<int32_t>(gJsonPathGetInt(member, L"id")));
                else
                    rights->roleRemoveUser(repository, kAdministratorRole, gJsonPathGetString(member, L"username"));
            }
        }
        gJsonFree(members);
    }
    rights->roleAddUser(repository, kAdministratorRole, login);
    rights->settingsAdd(repository, L"/", kAdministratorRole, gPrivAll);
}

RepositoryPtr xTemplate(const wchar_t *repos, const gJson *query)
{
    const wchar_t *owner = gJsonPathGetString(query, L"tmpl_owner");
    const wchar_t *name = gJsonPathGetString(query, L"tmpl_name");
    wchar_t folder[G_PATH_MAX];
    if (!xHttpSimpleName(owner) || !xHttpSimpleName(name) || !gPathBuild(folder, repos, owner, name, NULL))
        return nullptr;
    return RepositoryPtr(gRepositoryOpenBare(folder));
}

gHttpResponse *xCreate(gHttpServer *server, gHttpRequest *request)
{
    const wchar_t *base = gHttpRequestQuery(request, L":base");
    if (!base)
        return X_HTTP_ERROR(request, 400, L"srv.eFieldRequired_s", L"base");
    JsonPtr query = xQuery(request);
    gHttpResponse *error = nullptr;
    const wchar_t *owner = xName(request, query ? gJsonPathGetString(query.get(), L"owner") : nullptr, L"owner", &error);
    const wchar_t *name = owner ? xName(request, gJsonPathGetString(query.get(), L"name"), L"name", &error) : nullptr;
    const wchar_t *repos = name ? xHttpReposFolder(server, request, &error) : nullptr;
    if (!repos)
        return error;
    wchar_t folder[G_PATH_MAX];
    if (!gPathBuild(folder, repos, owner, name, NULL) || !gDirMake(folder, true))
        return X_HTTP_ERROR(request, 500, L"srv.eInternalError");
    if (RepositoryPtr(gRepositoryOpenBare(folder)))
        return X_HTTP_ERROR(request, 409, L"srv.eExistProject_s", name);
    RepositoryPtr repository(gRepositoryInit(folder, true));
    RepositoryPtr model = repository ? xTemplate(repos, query.get()) : nullptr;
    if (!repository || (model && !gRepositoryInitFrom(repository.get(), model.get())))
        return X_HTTP_ERROR(request, 500, L"srv.eInternalError");
    xSetUpRights(server, request, repository.get());
    JsonPtr record = xRecord(repository.get(), base, owner, name);
    return record ? gHttpResponseJson(200, record.get()) : X_HTTP_ERROR(request, 500, L"srv.eInternalError");
}

// The captures of a rename or delete; NULL with the refusal.
const wchar_t *xCapturedNames(gHttpRequest *request, const wchar_t **owner, gHttpResponse **error)
{
    if (!gHttpRequestQuery(request, L":base")) {
        *error = X_HTTP_ERROR(request, 400, L"srv.eFieldRequired_s", L"base");
        return nullptr;
    }
    *owner = xName(request, gHttpRequestQuery(request, L":owner"), L"owner", error);
    return *owner ? xName(request, gHttpRequestQuery(request, L":repo"), L"name", error) : nullptr;
}

gHttpResponse *xRename(gHttpServer *server, gHttpRequest *request)
{
    gHttpResponse *error = nullptr;
    const wchar_t *owner = nullptr;
    const wchar_t *name = xCapturedNames(request, &owner, &error);
    JsonPtr query = name ? xQuery(request) : nullptr;
    const wchar_t *newName =
        name ? xName(request, query ? gJsonPathGetString(query.get(), L"newname") : nullptr, L"newname", &error)
             : nullptr;
    const wchar_t *repos = newName ? xHttpReposFolder(server, request, &error) : nullptr;
    if (!repos)
        return error;
    wchar_t from[G_PATH_MAX], to[G_PATH_MAX];
    if (!gPathBuild(from, repos, owner, name, NULL) || !gPathBuild(to, repos, owner, newName, NULL) ||
        !gMove(from, to, false))
        return X_HTTP_ERROR(request, 500, L"srv.eInternalError");
    RepositoryPtr repository(gRepositoryOpenBare(to));
    JsonPtr record = repository ? xRecord(repository.get(), gHttpRequestQuery(request, L":base"), owner, newName)
                                : nullptr;
    return record ? gHttpResponseJson(200, record.get()) : X_HTTP_ERROR(request, 500, L"srv.eInternalError");
}

gHttpResponse *xDelete(gHttpServer *server, gHttpRequest *request)
{
    gHttpResponse *error = nullptr;
    const wchar_t *owner = nullptr;
    const wchar_t *name = xCapturedNames(request, &owner, &error);
    const wchar_t *repos = name ? xHttpReposFolder(server, request, &error) : nullptr;
    if (!repos)
        return error;
    wchar_t folder[G_PATH_MAX];
    if (!gPathBuild(folder, repos, owner, name, NULL) || !gPathDirExists(folder))
        return X_HTTP_ERROR(request, 404, L"srv.eNoSuchProject_s", name);
    if (!gRepositoryDestroy(folder))
        return X_HTTP_ERROR(request, 500, L"srv.eInternalError");
    return gHttpResponseBlank(200);
}

} // namespace

gHttpResponse *xReposRoute(gHttpServer *server, gHttpRequest *request)
{
    // Paths beyond a repository belong to the routes before this one.
    if (gHttpRequestQuery(request, L":other"))
        return X_HTTP_ERROR(request, 400, nullptr);
    bool owner = gHttpRequestQuery(request, L":owner") != nullptr;
    bool repo = gHttpRequestQuery(request, L":repo") != nullptr;
    switch (gHttpRequestMethod(request)) {
    case gHttpGet:
        return owner && repo ? xRead(server, request) : xList(server, request);
    case gHttpPost:
        return owner || repo ? xRename(server, request) : xCreate(server, request);
    case gHttpDelete:
        if (owner && repo)
            return xDelete(server, request);
        break;
    default:
        break;
    }
    return X_HTTP_ERROR(request, 400, nullptr);
}
