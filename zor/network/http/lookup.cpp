// Finding the repository that a request's path names.
#include "network/http/routes.h"

#include "network/http/repositories.h"

#include <initializer_list>
#include <utility>

#include "zor/error.h"
#include "zor/json.h"
#include "zor/path.h"
#include "zor/strings.h"
#include "zor/uri.h"
#include "zor/util.h"

namespace {

// Turns the owner and repository names captured from a request into a borrowed repository object.
// The names are checked first, then joined to the configured folder, and only an existing
// directory is opened and given its owner, name and URL. Each null result comes with an error
// response stored through the error argument: 400 for the request's fields, 404 for a missing
// project, 500 for configuration or access.
const wchar_t kSource[] = L"network/http/lookup";
const size_t kUrlMax = 2048;

} // namespace

bool xHttpSimpleName(const wchar_t *text)
{
    if (!text || gStrsameW(text, L".") || gStrsameW(text, L".."))
        return false;
    // Refuses control characters below 0x20 and 0x7f. A space, 0x20, passes this loop and is left
    // to gSNValid.
    for (const wchar_t *at = text; *at; ++at)
        if (*at < 0x20 || *at == 0x7f)
            return false;
    // The name check raises what it refuses; a route answers for itself.
    bool simple = gSNValid(text, true);
    // Runs after the result is stored and clears the error state in both cases, so a refused name
    // leaves no raised error behind the route's own answer.
    gErrorClear();
    return simple;
}

const wchar_t *xHttpReposFolder(gHttpServer *server, gHttpRequest *request, gHttpResponse **error)
{
    const gJson *configuration = gHttpServerConfig(server);
    if (!configuration) {
        *error = X_HTTP_ERROR(request, 500, L"srv.eInvalidConfig_s", L"server.conf");
        return nullptr;
    }
    const wchar_t *repos = gJsonPathGetString(configuration, L"path.repos");
    if (!repos)
        *error = X_HTTP_ERROR(request, 500, L"srv.eInvalidConfig_s", L"server.path.repos");
    return repos;
}

gRepository *xHttpFindRepository(gHttpServer *server, gHttpRequest *request, gHttpResponse **error)
{
    const wchar_t *base = gHttpRequestQuery(request, L":base");
    const wchar_t *owner = gHttpRequestQuery(request, L":owner");
    const wchar_t *name = gHttpRequestQuery(request, L":repo");
    if (!base) {
        *error = X_HTTP_ERROR(request, 400, L"srv.eFieldRequired_s", L":base");
        return nullptr;
    }
    // Both names must pass before they become path components, since "." and ".." have a meaning
    // of their own in a path. With both missing, the answer names :owner, which comes first.
    for (auto field : {std::make_pair(owner, L":owner"), std::make_pair(name, L":repo")}) {
        if (!field.first) {
            *error = X_HTTP_ERROR(request, 400, L"srv.eFieldRequired_s", field.second);
            return nullptr;
        }
        if (!xHttpSimpleName(field.first)) {
            *error = X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", field.second);
            return nullptr;
        }
    }
    const wchar_t *repos = xHttpReposFolder(server, request, error);
    if (!repos)
        return nullptr;
    wchar_t folder[G_PATH_MAX];
    // A path that cannot be built and a folder that does not exist get the same 404.
    if (!gPathBuild(folder, repos, owner, name, NULL) || !gPathDirExists(folder)) {
        *error = X_HTTP_ERROR(request, 404, L"srv.eNoSuchProject_s", name);
        return nullptr;
    }
    gRepository *repository = xRepositoryBorrow(folder);
    wchar_t url[kUrlMax];
    // The tests run left to right, so nothing is set on a null repository.
    if (!repository || !gUrlBuild(url, base, L"repos", owner, name, NULL) || !gRepositorySetOwner(repository, owner) ||
        !gRepositorySetName(repository, name) || !gRepositorySetUrl(repository, url)) {
        // A borrowed repository must be given back on this path. On success that duty passes to
        // the caller.
        xRepositoryGiveBack(repository);
        *error = X_HTTP_ERROR(request, 500, L"srv.eAccessProject_s", name);
        return nullptr;
    }
    return repository;
}
