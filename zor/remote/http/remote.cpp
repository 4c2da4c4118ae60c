// The HTTP remote's record and class table, and its summary and rights
// operations.
#include "remote/http/httpremote.h"

#include "common/failure.h"
#include "objects/message.h"
#include "zor/authdb.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/path.h"

namespace {

// Ties the HTTP operations into one class table and manages the life of the remote that uses it.
// The table is filled by position, so its entries must stay in the order of the fields of
// gRemoteClass. Opening allocates the larger HTTP record and hands out its base, which the other
// functions cast back. The summary operation compares the server's repository id with the local
// one, and the rights operation refreshes a local file over the remote's connection.
const gRemoteClass kHttpRemoteClass = {
    gHttpRemoteOpen,           gHttpRemoteClose,          gHttpRemoteUsrbrk,        gHttpRemoteUpdateSummary,
    gHttpRemoteUpdateAuthdb,   gHttpRemoteDownloadObject, gHttpRemoteUploadObject,  gHttpRemoteObjectExists,
    gHttpRemoteMissingObjects, gHttpRemoteDownloadPack,   gHttpRemoteUploadPack,    gHttpRemoteUpdateTable,
    gHttpRemoteCommitTable,    gHttpRemoteListRevisions,  gHttpRemoteDownloadCommits, gHttpRemoteCreateCommit,
    gHttpRemoteDownloadTree,   gHttpRemoteUploadTree,     gHttpRemoteListHeads,     gHttpRemoteListTags,
    gHttpRemoteGetTag,         gHttpRemoteTagExists,      gHttpRemoteCreateTag,     gHttpRemoteDeleteTag,
    gHttpRemoteFetchBranches,  gHttpRemoteBranchExists,   gHttpRemoteCreateBranch,  gHttpRemoteDeleteBranch,
};

// Takes the line from the caller so that the log names the check that failed, not this helper.
// Always false, so callers can return it directly.
bool summaryFailed(gRemote *remote, uint64_t line)
{
    xLogFailure(kHttpRemoteSource, line);
    gRemoteOops(remote, L"%s", xMessageText(L"net.eFailedToFetchSummary"));
    return false;
}

} // namespace

const gRemoteClass *gHttpRemoteClass(void)
{
    return &kHttpRemoteClass;
}

gRemote *gHttpRemoteOpen(gRepository *repository)
{
    gHttpRemote *remote = static_cast<gHttpRemote *>(gCalloc(1, sizeof(gHttpRemote)));
    if (!remote) {
        X_NO_MEMORY(kHttpRemoteSource);
        return nullptr;
    }
    if (!gRemoteCtor(&remote->base, &kHttpRemoteClass, repository)) {
        // The base was not constructed, so only the memory is given back and gRemoteDtor is not
        // run.
        gFree(remote);
        return nullptr;
    }
    // The casts back to gHttpRemote rely on base being the first member of the record.
    return &remote->base;
}

void gHttpRemoteClose(gRemote *remote)
{
    if (!remote)
        return;
    gHttpRemote *http = reinterpret_cast<gHttpRemote *>(remote);
    // The base is torn down first, then the request; the record goes last because http->request is
    // read from it.
    gRemoteDtor(remote);
    gHttpRequestFree(http->request);
    gFree(http);
}

bool gHttpRemoteUsrbrk(gRemote *remote)
{
    if (!remote)
        return X_INVALID_ARGS(kHttpRemoteSource);
    gHttpRequest *request = reinterpret_cast<gHttpRemote *>(remote)->request;
    // Before a request exists there is nothing to break, so the answer is false.
    return request && gHttpRequestUsrbrk(request);
}

bool gHttpRemoteUpdateSummary(gRemote *remote)
{
    if (!remote)
        return X_INVALID_ARGS(kHttpRemoteSource);
    xJsonPtr data(gHttpRemoteGetData(remote, L"", nullptr));
    gOid server;
    if (!data)
        return summaryFailed(remote, __LINE__);
    if (!xHttpRemoteId(&server, data.get(), L"id")) {
        xHttpRemoteWrongData(__LINE__, L"net.eWrongDataFromServer");
        return summaryFailed(remote, __LINE__);
    }
    const gOid *local = gRepositoryId(remote->repository, false);
    // A repository without an id, or with a zero one, takes over the server's; failing to store it
    // fails the update.
    if (!local || gOidIsZero(local))
        return gRepositorySetId(remote->repository, &server) || summaryFailed(remote, __LINE__);
    // An id already set is never overwritten: a different one means another repository answers at
    // this remote, and the update fails.
    if (!gOidIsEqual(local, &server)) {
        gRaiseNetErr(-1, xMessageText(L"net.eUnmatchedRepositoryId"), L"%s",
                     xMessageText(L"net.eUnmatchedRepositoryId"));
        return summaryFailed(remote, __LINE__);
    }
    return true;
}

bool gHttpRemoteUpdateAuthdb(gRemote *remote)
{
    wchar_t file[G_PATH_MAX];
    // The null test must come first, since the path call reads remote->repository. That call also
    // fills file for the update below.
    if (!remote || !gAuthdbPath(file, remote->repository))
        return X_INVALID_ARGS(kHttpRemoteSource);
    gHttpRequest *request = gHttpRemoteConnect(remote);
    return request && gAuthdbUpdate(request, remote->notify, remote->url, file);
}
