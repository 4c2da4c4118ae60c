// Repositories of the service: bare repositories in
// <path.repos>/<owner>/<name>. Listing and reading need a confirmed login;
// creating, renaming and deleting one need an administrator or power user.
#include "network/rest/repos/repos.h"

#include "network/http/repositories.h"
#include "network/rest/rest.h"
#include "network/rest/summaries.h"
#include "zor/file.h"
#include "zor/path.h"
#include "zor/rights.h"
#include "zor/uri.h"

namespace {

const wchar_t kSource[] = L"network/rest/repos";
const wchar_t kAdministratorRole[] = L"administrator";

// The URL of the owner's repositories; false when it cannot be built.
bool xOwnerUrl(wchar_t *url, const wchar_t *base, const wchar_t *owner)
{
    return base && gUrlBuild(url, base, L"repos", owner, NULL);
}

// {"type", "id", "owner", "repo", "url"} of a repository of that id, the
// URL under the owner's (made once for a whole listing).
xJsonPtr xRecordOf(const wchar_t *id, const wchar_t *ownerUrl, const wchar_t *owner, const wchar_t *name)
{
    wchar_t url[G_URL_BUFFER];
    xJsonPtr record(gJsonNew(gJsonTObject));
    if (!id || !gUrlBuild(url, ownerUrl, name, NULL) ||
        !xRestSetTexts(record.get(), {{L"type", L"repo"}, {L"id", id}, {L"owner", owner}, {L"repo", name}, {L"url", url}}))
        return nullptr;
    return record;
}

xJsonPtr xRecord(gRepository *repository, const wchar_t *base, const wchar_t *owner, const wchar_t *name)
{
    wchar_t ownerUrl[G_URL_BUFFER];
    const gOid *id = xRepositoryGivenId(repository);
    return id && xOwnerUrl(ownerUrl, base, owner) ? xRecordOf(gOidToStr(id), ownerUrl, owner, name) : nullptr;
}

// The folder of the owner of a repository folder, whose listing changes
// when the repository comes or goes.
void xForgetOwnerOf(const wchar_t *repos, const wchar_t *owner)
{
    wchar_t folder[G_PATH_MAX];
    if (gPathBuild(folder, repos, owner, NULL)) {
        xForgetOwner(folder);
        xRepositoryForget(folder);
    }
}

// The body's "query" object, or NULL when the body is missing or unreadable.
xJsonPtr xQuery(gHttpRequest *request)
{
    gStream *body = gHttpRequestBody(request);
    if (!body || !gStreamRewind(body))
        return nullptr;
    xJsonPtr document(gJsonReadStream(body));
    xJsonPtr query(document ? gJsonObjectDetach(document.get(), L"query") : nullptr);
    return xRestIs(gJsonTObject, query.get()) ? std::move(query) : nullptr;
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

gHttpResponse *xRead(xRestCall &call)
{
    gRepository *repository = call.repository;
    xJsonPtr record = xRecord(repository, gHttpRequestQuery(call.request, L":base"), gRepositoryOwner(repository),
                              gRepositoryName(repository));
    gHttpResponse *reply = xRestData(200, std::move(record));
    return reply ? reply : X_HTTP_ERROR(call.request, 500, L"srv.eInternalError");
}

// The name and id of every repository in the owner's folder, in the order
// the folder lists them; folders that are no repository are left out, and
// so are those no route could name (such as a deleted repository's remains).
bool xReadOwner(const wchar_t *folder, std::vector<xRepositoryEntry> &repositories)
{
    gDirent *listing = gDirOpen(folder);
    if (!listing)
        return false;
    for (gDirent *entry = gDirRead(listing); entry; entry = gDirRead(listing)) {
        if (gDirentIsDotOrDotDot(entry) || !gDirentIsDir(entry) || !xHttpSimpleName(gDirentName(entry)))
            continue;
        wchar_t path[G_PATH_MAX];
        const wchar_t *name = gDirentName(entry);
        xRepositoryPtr repository(gPathBuild(path, folder, name, NULL) ? gRepositoryOpenBare(path) : nullptr);
        const gOid *id = repository ? xRepositoryGivenId(repository.get()) : nullptr;
        if (id)
            repositories.emplace_back(name, gOidToStr(id));
    }
    gDirClose(listing);
    return true;
}

// Appends the record of every repository in the owner's folder.
bool xListOwner(gJson *entries, const wchar_t *base, const wchar_t *folder, const wchar_t *owner)
{
    std::vector<xRepositoryEntry> repositories;
    wchar_t ownerUrl[G_URL_BUFFER];
    if (!xOwnerRepositories(folder, repositories,
                            [folder](std::vector<xRepositoryEntry> &read) { return xReadOwner(folder, read); }) ||
        !xOwnerUrl(ownerUrl, base, owner))
        return false;
    bool ok = true;
    for (size_t i = 0; ok && i < repositories.size(); ++i)
        ok = xRestPush(entries,
                       xRecordOf(repositories[i].second.c_str(), ownerUrl, owner, repositories[i].first.c_str()));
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
    xJsonPtr entries(gJsonNewArray(nullptr));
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
    gHttpResponse *reply = ok ? xRestEntries(std::move(entries)) : nullptr;
    return reply ? reply : X_HTTP_ERROR(request, 500, L"srv.eInternalError");
}

// The creator becomes the new repository's only administrator, with every
// right on the whole repository; false when the rights could not all be
// set, and the repository is then not made.
bool xSetUpRights(gHttpServer *server, gHttpRequest *request, gRepository *repository)
{
    gAuthService *rights = gHttpServerAuth(server);
    const wchar_t *login = gHttpRequestUser(request);
    if (!rights || !login)
        return true;
    int32_t made = rights->roleCreate(repository, kAdministratorRole);
    if (made == gAuthExists) {
        gJson *members = nullptr;
        bool cleared = rights->roleMemberList(repository, kAdministratorRole, &members) == gAuthOk;
        for (uint64_t i = 0; cleared && i < gJsonArraySize(members); ++i) {
            const gJson *member = gJsonArrayAt(members, i);
            if (gJsonPathGetBool(member, L"isgroup"))
                cleared = rights->roleRemoveGroup(repository, kAdministratorRole,
                                                  static_cast<int32_t>(gJsonPathGetInt(member, L"id"))) == gAuthOk;
            else
                cleared = rights->roleRemoveUser(repository, kAdministratorRole,
                                                 gJsonPathGetString(member, L"username")) == gAuthOk;
        }
        gJsonFree(members);
        if (!cleared)
            return false;
    } else if (made != gAuthOk) {
        return false;
    }
    return rights->roleAddUser(repository, kAdministratorRole, login) == gAuthOk &&
           rights->settingsAdd(repository, L"/", kAdministratorRole, gPrivAll) == gAuthOk;
}

xRepositoryPtr xTemplate(const wchar_t *repos, const gJson *query)
{
    const wchar_t *owner = gJsonPathGetString(query, L"tmpl_owner");
    const wchar_t *name = gJsonPathGetString(query, L"tmpl_name");
    wchar_t folder[G_PATH_MAX];
    if (!xHttpSimpleName(owner) || !xHttpSimpleName(name) || !gPathBuild(folder, repos, owner, name, NULL))
        return nullptr;
    return xRepositoryPtr(gRepositoryOpenBare(folder));
}

// Makes the repository folder and what is missing above it; a create that
// fails removes what it made, so that the name can be created again.
class xNewFolder {
public:
    xNewFolder(const wchar_t *repos, const wchar_t *owner, const wchar_t *name)
    {
        made_ = gPathBuild(owner_, repos, owner, NULL) && gPathBuild(folder_, owner_, name, NULL);
        if (!made_)
            return;
        ownerExisted_ = gPathDirExists(owner_);
        folderExisted_ = gPathDirExists(folder_);
        made_ = gDirMake(folder_, true);
    }
    ~xNewFolder()
    {
        if (kept_)
            return;
        if (!folderExisted_)
            gDirRemove(folder_, true, true);
        if (!ownerExisted_)
            gDirRemove(owner_, false, false);
    }
    bool made() const { return made_; }
    const wchar_t *path() const { return folder_; }
    void keep() { kept_ = true; }

private:
    wchar_t owner_[G_PATH_MAX] = {};
    wchar_t folder_[G_PATH_MAX] = {};
    bool ownerExisted_ = true;
    bool folderExisted_ = true;
    bool made_ = false;
    bool kept_ = false;
};

gHttpResponse *xCreate(gHttpServer *server, gHttpRequest *request)
{
    const wchar_t *base = gHttpRequestQuery(request, L":base");
    if (!base)
        return X_HTTP_ERROR(request, 400, L"srv.eFieldRequired_s", L"base");
    xJsonPtr query = xQuery(request);
    gHttpResponse *error = nullptr;
    const wchar_t *owner = xName(request, gJsonPathGetString(query.get(), L"owner"), L"owner", &error);
    const wchar_t *name = owner ? xName(request, gJsonPathGetString(query.get(), L"name"), L"name", &error) : nullptr;
    const wchar_t *repos = name ? xHttpReposFolder(server, request, &error) : nullptr;
    if (!repos)
        return error;
    xNewFolder folder(repos, owner, name);
    if (!folder.made())
        return X_HTTP_ERROR(request, 500, L"srv.eInternalError");
    if (xRepositoryPtr(gRepositoryOpenBare(folder.path()))) {
        folder.keep();
        return X_HTTP_ERROR(request, 409, L"srv.eExistProject_s", name);
    }
    xRepositoryPtr repository(xRepositoryMake(folder.path()));
    xRepositoryPtr model = repository ? xTemplate(repos, query.get()) : nullptr;
    if (!repository || (model && !gRepositoryInitFrom(repository.get(), model.get())))
        return X_HTTP_ERROR(request, 500, L"srv.eInternalError");
    if (!xSetUpRights(server, request, repository.get()))
        return X_HTTP_ERROR(request, 500, L"srv.eInternalError");
    xForgetOwnerOf(repos, owner);
    xJsonPtr record = xRecord(repository.get(), base, owner, name);
    gHttpResponse *reply = record ? gHttpResponseJson(200, record.get()) : nullptr;
    if (!reply)
        return X_HTTP_ERROR(request, 500, L"srv.eInternalError");
    folder.keep();
    return reply;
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
    xJsonPtr query = name ? xQuery(request) : nullptr;
    const wchar_t *newName =
        name ? xName(request, gJsonPathGetString(query.get(), L"newname"), L"newname", &error) : nullptr;
    const wchar_t *repos = newName ? xHttpReposFolder(server, request, &error) : nullptr;
    if (!repos)
        return error;
    wchar_t from[G_PATH_MAX], to[G_PATH_MAX];
    if (!gPathBuild(from, repos, owner, name, NULL) || !gPathBuild(to, repos, owner, newName, NULL) ||
        !gMove(from, to, false))
        return X_HTTP_ERROR(request, 500, L"srv.eInternalError");
    xForgetOwnerOf(repos, owner);
    xRepositoryPtr repository(gRepositoryOpenBare(to));
    xJsonPtr record =
        repository ? xRecord(repository.get(), gHttpRequestQuery(request, L":base"), owner, newName) : nullptr;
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
    bool destroyed = gRepositoryDestroy(folder);
    xForgetOwnerOf(repos, owner);
    if (!destroyed)
        return X_HTTP_ERROR(request, 500, L"srv.eInternalError");
    return gHttpResponseBlank(200);
}

// The operation of a method and the captures that are set, after the login
// rule of that operation.
gHttpResponse *xDispatch(gHttpServer *server, gHttpRequest *request, bool owner, bool repo)
{
    switch (gHttpRequestMethod(request)) {
    case gHttpGet:
        if (owner && repo)
            return xRestServe(server, request, xRead);
        if (gHttpResponse *refused = xRestRefuseLogin(server, request, false))
            return refused;
        return xList(server, request);
    case gHttpPost:
        if (gHttpResponse *refused = xRestRefuseLogin(server, request, true))
            return refused;
        return owner || repo ? xRename(server, request) : xCreate(server, request);
    case gHttpDelete:
        if (!owner || !repo)
            break;
        if (gHttpResponse *refused = xRestRefuseLogin(server, request, true))
            return refused;
        return xDelete(server, request);
    default:
        break;
    }
    return X_HTTP_ERROR(request, 400, nullptr);
}

} // namespace

gHttpResponse *xReposRoute(gHttpServer *server, gHttpRequest *request)
{
    // Paths beyond a repository belong to the routes before this one.
    if (gHttpRequestQuery(request, L":other"))
        return X_HTTP_ERROR(request, 400, nullptr);
    return xDispatch(server, request, gHttpRequestQuery(request, L":owner") != nullptr,
                     gHttpRequestQuery(request, L":repo") != nullptr);
}
