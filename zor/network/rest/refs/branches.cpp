// Local branches of a repository: read, create or move, delete. Changing a
// branch needs the reference right.
#include "network/rest/refs/refs.h"

#include "network/rest/rest.h"
#include "zor/branch.h"
#include "zor/branchlist.h"
#include "zor/error.h"
#include "zor/log.h"

namespace {

// Reads and changes local branches, one handler for each pair of method and name presence in the
// table of xBranchesRoute. Branches go out through gBranchJsonOut and come in through
// gBranchJsonIn, so their JSON form is not decided here. The two changing handlers are registered
// with xRestReferencing, the reading ones without it.
const wchar_t kSource[] = L"network/rest/branches";

using xBranchPtr = xHeld<gBranch, gBranchFree>;
using xBranchListPtr = xHeld<gBranchList, gBranchListFree>;

gHttpResponse *xList(xRestCall &call)
{
    xBranchListPtr branches(gBranchListPrivate(call.repository, nullptr, false));
    xJsonPtr entries(gJsonNewArray(nullptr));
    // Turns false at the first failure, which stops the loop and gives a 500 instead of a
    // shortened list. A repository without branches gets an empty list.
    bool listed = branches && entries;
    for (size_t i = 0; listed && i < gBranchListLength(branches.get()); ++i) {
        // An entry without a local branch is logged and skipped; it does not spoil the rest of the
        // listing.
        gBranch *ours = gBranchEntryOurs(gBranchListEntry(branches.get(), i));
        if (!ours) {
            gLogReport(kSource, __LINE__, gLogError, gLogSrv, L"%s", L"a listed branch has no local branch");
            continue;
        }
        listed = xRestPush(entries.get(), xJsonPtr(gBranchJsonOut(ours)));
    }
    gHttpResponse *reply = listed ? xRestEntries(std::move(entries)) : nullptr;
    return reply ? reply : X_HTTP_ERROR(call.request, 500, L"srv.eAccessProject");
}

gHttpResponse *xOne(xRestCall &call)
{
    const wchar_t *name = gHttpRequestQuery(call.request, L":other");
    xBranchPtr branch(gBranchLookup(call.repository, name));
    if (!branch)
        return X_HTTP_ERROR(call.request, 404, L"odb.eBranchNotFound_s", name);
    gHttpResponse *reply = xRestData(200, xJsonPtr(gBranchJsonOut(branch.get())));
    return reply ? reply : xRestModelError(call.request, 500);
}

gHttpResponse *xDelete(xRestCall &call)
{
    const wchar_t *name = gHttpRequestQuery(call.request, L":other");
    // Tested beforehand so that an unknown branch is a 404 and a failed deletion of an existing
    // one a 500.
    if (!gBranchExists(call.repository, name))
        return X_HTTP_ERROR(call.request, 404, L"odb.eBranchNotFound_s", name);
    if (!gBranchDelete(call.repository, name))
        return X_HTTP_ERROR(call.request, 500, L"odb.eFailedToDeleteBranch_s", name);
    return gHttpResponseBlank(200);
}

gHttpResponse *xWrite(xRestCall &call)
{
    gHttpResponse *error = nullptr;
    xJsonPtr body = xRestJsonBody(call.request, &error);
    if (!body)
        return error;
    gJson *query = gJsonPathGet(body.get(), L"query");
    if (!xRestIs(gJsonTObject, query))
        return X_HTTP_ERROR(call.request, 400, L"srv.eFieldInvalid_s", L"query");
    const wchar_t *name = gJsonPathGetString(query, L"name");
    // Checked before the branch is written, because the name is needed again afterwards to look
    // the branch up.
    if (!xRestIs(gJsonTString, gJsonPathGet(query, L"name")))
        return X_HTTP_ERROR(call.request, 400, L"srv.eFieldInvalid_s", L"name");
    // Only arguments the model rejects are the client's fault and give 400; other failures give
    // 500.
    if (!gBranchJsonIn(call.repository, nullptr, query, gJsonPathGetBool(query, L"force")))
        return xRestModelError(call.request, gErrorClass() == gErrInvalidArgs ? 400 : 500);
    // The reply shows the branch as read back from the repository, not the request's own JSON. If
    // that fails the client gets a 500 although the branch has been written.
    xBranchPtr branch(gBranchLookup(call.repository, name));
    gHttpResponse *reply = branch ? xRestData(200, xJsonPtr(gBranchJsonOut(branch.get()))) : nullptr;
    return reply ? reply : xRestModelError(call.request, 500);
}

} // namespace

gHttpResponse *xBranchesRoute(gHttpServer *server, gHttpRequest *request)
{
    return xRestDispatch(
        server, request,
        {{gHttpGet, false, xList}, {gHttpGet, true, xOne}, {gHttpPost, false, xWrite, xRestReferencing}, {gHttpDelete, true, xDelete, xRestReferencing}});
}
