// Administration of the server's repositories and of their folders.
#include "rms/admin.h"
#include "zor/json.h"
#include "zor/rights.h"

namespace {

const wchar_t kSource[] = L"rms/admin";

// A missing reference stands for HEAD. Without this, text() would drop the NULL and the query
// would carry no "ref" at all.
const wchar_t *xReference(const wchar_t *reference)
{
    return reference ? reference : L"HEAD";
}

// Reduces the status to success or failure; the reply and its exact status end here.
bool xFolderQuery(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *name,
                  const xAdminArgs &args)
{
    xAdminReply reply;
    return xAdminQuery(session, owner, repo, L"directories", name, args, reply) == gAuthOk;
}

// Creates or deletes one folder.
bool xFolderChange(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *name,
                   const wchar_t *reference, const wchar_t *path)
{
    // The reference is not among the required arguments, as xReference replaces a NULL one.
    if (!session || !owner || !repo || !path)
        return X_INVALID_ARGS(kSource);
    return xFolderQuery(session, owner, repo, name,
                        xAdminArgs().text(L"ref", xReference(reference)).text(L"path", path));
}

// One request on the repository routes below "<server>/repos"; its reply,
// which belongs to the session's request, or NULL.
gHttpResponse *xRepoRequest(gAdminSession *session, std::initializer_list<const wchar_t *> parts, int32_t method,
                            const xAdminArgs *args)
{
    wchar_t url[G_URL_BUFFER];
    if (!xAdminUrl(url, session->server, parts))
        return nullptr;
    gJson *body = args ? args->body() : nullptr;
    // No arguments means a request without a body, while arguments whose body could not be built
    // mean no request. A delete with NULL args is sent; a post whose body() failed gives NULL
    // instead of going out empty.
    gHttpResponse *response = !args || body ? xAdminSend(session->request, url, method, body) : nullptr;
    // The body was built for this call and is freed whether or not the request was sent.
    gJsonFree(body);
    return response;
}

} // namespace

bool gAdminRepoDirectories(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *reference,
                           gJson **folders)
{
    // This return comes before the out value is touched. Past it, xAdminRead sets the value to
    // NULL first, so a failed query leaves NULL there.
    if (!session || !owner || !repo || !folders)
        return X_INVALID_ARGS(kSource);
    return xAdminRead(session, owner, repo, L"directories", L"list", xAdminArgs().text(L"ref", xReference(reference)),
                      folders) == gAuthOk;
}

bool gAdminRepoCreateDir(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *reference,
                         const wchar_t *path)
{
    // Creating and deleting differ just in the query name; the checks and arguments are those of
    // xFolderChange.
    return xFolderChange(session, owner, repo, L"create", reference, path);
}

bool gAdminRepoDeleteDir(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *reference,
                         const wchar_t *path)
{
    return xFolderChange(session, owner, repo, L"delete", reference, path);
}

bool gAdminRepoRenameDir(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *reference,
                         const wchar_t *path, const wchar_t *newName)
{
    if (!session || !owner || !repo || !path || !newName)
        return X_INVALID_ARGS(kSource);
    // The path names the folder as it is now, and the new name travels beside it as "newname".
    return xFolderQuery(session, owner, repo, L"rename",
                        xAdminArgs().text(L"ref", xReference(reference)).text(L"path", path).text(L"newname", newName));
}

bool gAdminCreateRepo(gAdminSession *session, const wchar_t *owner, const wchar_t *name)
{
    if (!session || !owner || !name)
        return X_INVALID_ARGS(kSource);
    xAdminArgs args;
    args.text(L"owner", owner).text(L"name", name);
    // Judged by the HTTP response alone: the "data.status" that the rights queries go by is not
    // read on this route.
    return gHttpResponseOk(xRepoRequest(session, {L"repos"}, gHttpPost, &args));
}

bool gAdminCloneRepo(gAdminSession *session, const wchar_t *owner, const wchar_t *name, const wchar_t *templateOwner,
                     const wchar_t *templateName)
{
    if (!session || !owner || !name || !templateOwner || !templateName)
        return X_INVALID_ARGS(kSource);
    xAdminArgs args;
    // Uses the same route and method as gAdminCreateRepo. The two template members are what make
    // the request a clone.
    args.text(L"owner", owner).text(L"name", name).text(L"tmpl_owner", templateOwner).text(L"tmpl_name", templateName);
    return gHttpResponseOk(xRepoRequest(session, {L"repos"}, gHttpPost, &args));
}

bool gAdminDestroyRepo(gAdminSession *session, const wchar_t *owner, const wchar_t *name)
{
    if (!session || !owner || !name)
        return X_INVALID_ARGS(kSource);
    // The method and the path say everything, so NULL args send the request without a body.
    return gHttpResponseOk(xRepoRequest(session, {L"repos", owner, name}, gHttpDelete, nullptr));
}

bool gAdminRenameRepo(gAdminSession *session, const wchar_t *owner, const wchar_t *name, const wchar_t *newName)
{
    if (!session || !owner || !name || !newName)
        return X_INVALID_ARGS(kSource);
    // A post to the repository's own path renames it, whereas a post to "repos" creates one. The
    // old name is thus in the URL and the body holds the new one.
    xAdminArgs args;
    args.text(L"newname", newName);
    return gHttpResponseOk(xRepoRequest(session, {L"repos", owner, name}, gHttpPost, &args));
}

bool gAdminListRepo(gAdminSession *session, gJson **repositories)
{
    if (!session || !repositories)
        return X_INVALID_ARGS(kSource);
    *repositories = nullptr;
    // A plain GET, not a rights query, so xAdminRead does not fit and the reply is taken here
    // directly.
    xAdminReply reply;
    reply.take(xRepoRequest(session, {L"repos"}, gHttpGet, nullptr));
    // The status from take() is not used: an array at "data.entries" decides. An empty array is a
    // success with no repositories. Testing the type before detaching keeps the out value NULL
    // when something else stands there.
    if (!reply.member(L"data.entries", gJsonTArray))
        return false;
    *repositories = reply.detach(L"data.entries");
    return true;
}
