// The route table of the repository service, in its order: the first route
// whose pattern matches answers. The repository route
// "/repos/:owner/:repo" also matches the paths of the eleven routes before
// it, so it stays behind them.
#include "network/http/routes.h"

#include "network/rest/commits/commits.h"
#include "network/rest/objects/objects.h"
#include "network/rest/refs/refs.h"
#include "network/rest/repos/repos.h"
#include "network/rest/rms/rms.h"
#include "network/rest/tables/tables.h"

namespace {

const gHttpHandle kRoutes[] = {
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/blobs"), xBlobsRoute},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/commits"), xCommitsRoute},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/refs"), xRefsRoute},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/trees"), xTreesRoute},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/tables"), xTablesRoute},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/packs"), xPacksRoute},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/objects"), xObjectsRoute},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/revisions"), xRevisionsRoute},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/tags"), xTagsRoute},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/branches"), xBranchesRoute},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/rms"), xRepositoryRightsRoute},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo"), xReposRoute},
    {const_cast<wchar_t *>(L"/rms"), xServerRightsRoute},
};

} // namespace

const gHttpHandle *xHttpRoutes(size_t *count)
{
    *count = sizeof kRoutes / sizeof kRoutes[0];
    return kRoutes;
}

bool xHttpAddRoutes(gHttpServer *server)
{
    for (const gHttpHandle &route : kRoutes)
        if (!gHttpServerAddHandle(server, &route))
            return false;
    return true;
}
