// The repositories a request works on, claimed before its work starts off
// the loop. Work that changes a repository runs alone on it: a commit's
// parent check and the reference move it guards must not interleave with
// another write, and a drawing table (or the revision cache, also a table)
// cannot be opened twice at once. Reading git's objects and references may
// run side by side. Creating, renaming and deleting repositories change the
// set of repositories and run one at a time; the claim is taken from the
// path alone, so that no body is read on the loop.
#include "network/http/server.h"

#include "network/rest/commits/commits.h"
#include "network/rest/objects/objects.h"
#include "network/rest/refs/refs.h"
#include "network/rest/repos/repos.h"
#include "network/rest/rms/rms.h"
#include "network/rest/tables/tables.h"

namespace {

// Not an "owner/name": it cannot be the name of a repository.
const wchar_t kRepositorySet[] = L"repositories";

// The routes whose reads touch git's objects and references only (a
// repository's own record among them).
const gHttpProc kSharedReads[] = {xBlobsRoute, xCommitsRoute,  xRefsRoute,  xTreesRoute,           xObjectsRoute,
                                  xTagsRoute,  xBranchesRoute, xReposRoute, xRepositoryRightsRoute};

bool xReads(int32_t method, gHttpProc procedure)
{
    if (method != gHttpGet && method != gHttpHead)
        return false;
    for (gHttpProc shared : kSharedReads)
        if (procedure == shared)
            return true;
    return false;
}

} // namespace

std::vector<xTcpClaim> xHttpClaims(gHttpRequest *request, const gHttpHandle *route)
{
    std::vector<xTcpClaim> claims;
    if (!request || !route || route->procedure == xServerRightsRoute)
        return claims;
    int32_t method = gHttpRequestMethod(request);
    if (route->procedure == xReposRoute && (method == gHttpPost || method == gHttpDelete))
        claims.push_back({kRepositorySet, true});
    const wchar_t *owner = gHttpRequestQuery(request, L":owner");
    const wchar_t *repo = gHttpRequestQuery(request, L":repo");
    // A listing (no repository named) reads folders and ids only.
    if (owner && repo)
        claims.push_back({std::wstring(owner) + L"/" + repo, !xReads(method, route->procedure)});
    return claims;
}
