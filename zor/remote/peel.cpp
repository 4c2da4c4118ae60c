// Composite reads of the remote: peeling an object that may still be on
// the server, the changes between two trees, the commits the server lacks
// and the pull of one commit.
#include "remote/remote.h"

#include <vector>

#include "common/failure.h"
#include "objects/message.h"
#include "zor/error.h"
#include "zor/notify.h"
#include "zor/pathspec.h"
#include "zor/tree.h"

namespace {

// Passed as the flags of the spec in gRemoteListChanges, so a change here alters every listing
// made there, including the entries that gHttpRemoteUploadTree sends.
const uint32_t kChangesOnly = 0x10000 | 0x100000 | 0x1000000;

// Gives null so that callers can report and leave in one statement. The remote may be null,
// because gRemoteNotify accepts that.
gObject *peelFailed(gRemote *remote, uint64_t line)
{
    xLogFailure(kRemoteSource, line);
    gNotifyError(gRemoteNotify(remote), L"%s", gErrorDetail());
    return nullptr;
}

// The tree of the tree-ish with every sub-tree local; NULL reported.
gTree *localTree(gRemote *remote, const gOid *treeish)
{
    gObject *tree = gRemotePeelObject(remote, treeish, gOTypeTree);
    // Asking for trees only is enough for a comparison by ids and saves fetching the blobs.
    if (tree && gRemoteDownloadTree(remote, gObjectId(tree), gOTypeTree, nullptr))
        return tree;
    gObjectFree(tree);
    xRemoteFailReported(remote, __LINE__, L"odb.eFailedToResolveTree_s", gOidToStr(treeish));
    return nullptr;
}

} // namespace

gObject *gRemotePeelObject(gRemote *remote, const gOid *id, gOType type)
{
    if (!remote || !id) {
        X_INVALID_ARGS(kRemoteSource);
        return peelFailed(remote, __LINE__);
    }
    // The walk moves this copy along, so the caller's id stays as it was.
    gOid current = *id;
    // Each round fetches one object and steps to what it points at. From a tag on a commit to a
    // tree takes three rounds: tag, commit, tree. The caller owns the object returned.
    for (;;) {
        if (!gRemoteDownloadObject(remote, &current))
            return nullptr;
        gObject *object = gObjectByid(remote->repository, &current, gOTypeAny);
        if (!object)
            return peelFailed(remote, __LINE__);
        gOType found = gObjectType(object);
        if (type == gOTypeAny || type == found)
            return object;
        bool followed = false;
        // The next id is copied out before the object is freed, since it lies inside that object.
        if (found == gOTypeCommit)
            followed = gOidCopy(&current, gCommitTreeId(object));
        else if (found == gOTypeTag)
            followed = gOidCopy(&current, gTagTargetId(object));
        gObjectFree(object);
        // Trees and blobs point to nothing that can be peeled, so asking for a commit by a tree's
        // id ends here as not found.
        if (!followed) {
            gRaiseNotFound(L"%s", xMessageText(L"odb.eFailedToFetchObject"));
            return peelFailed(remote, __LINE__);
        }
    }
}

gDiffList *gRemoteListChanges(gRemote *remote, const gOid *newTreeish, const gOid *oldTreeish)
{
    if (!remote || !newTreeish) {
        X_INVALID_ARGS(kRemoteSource);
        return nullptr;
    }
    xObjectPtr newer(localTree(remote, newTreeish));
    if (!newer)
        return nullptr;
    xObjectPtr older(oldTreeish ? localTree(remote, oldTreeish) : nullptr);
    // A null older tree is a failure only if one was asked for; otherwise the new tree is compared
    // with nothing.
    if (oldTreeish && !older)
        return nullptr;
    gPathSpec *spec = gPathSpecNewMulti(0, nullptr, kChangesOnly);
    gDiffList *changes = spec ? gDiffTreeToTree(older.get(), newer.get(), spec, nullptr) : nullptr;
    // The spec is needed only during the comparison and is freed whether that worked or not. The
    // list of changes goes to the caller.
    gPathSpecFree(spec);
    if (!changes)
        xRemoteFailReported(remote, __LINE__, L"odb.eFailedToResolveTree_s", gOidToStr(newTreeish));
    return changes;
}

gOidList *gRemoteMissingCommits(gRemote *remote, const gOid *commit)
{
    if (!remote || !commit) {
        X_INVALID_ARGS(kRemoteSource);
        return nullptr;
    }
    xObjectPtr head(gRemotePeelObject(remote, commit, gOTypeCommit));
    xOidListPtr line(head ? gOidListNew() : nullptr);
    // Walks from the commit to its parents, so the list runs from newest to oldest. A failed push
    // empties line, which ends the loop and is reported below.
    for (xObjectPtr at(head ? gObjectDup(head.get()) : nullptr); line && at;
         at.reset(gCommitParent(at.get())))
        if (!gOidListPush(line.get(), gCommitId(at.get())))
            line.reset();
    if (!line) {
        xRemoteFailReported(remote, __LINE__, L"odb.eFailedToResolveCommit_s", gOidToStr(commit));
        return nullptr;
    }
    // The server holds an unbroken older part of the line: find where it
    // starts with about log2(n) questions.
    int64_t low = 0, high = static_cast<int64_t>(gOidListLength(line.get())) - 1;
    // Entries before low are known to be missing, entries after high are known to be on the
    // server. With five commits of which the server has the last two, the questions go to 2
    // (missing) and 3 (there), leaving low at 3, and the list is cut to its first three. The
    // indexes are signed because high can reach -1.
    while (low <= high) {
        int64_t middle = (low + high) / 2;
        int exists = gRemoteObjectExists(remote, gOidListEntry(line.get(), static_cast<uint64_t>(middle)));
        // Without a clear answer the search could cut at the wrong place, so it gives up instead
        // of taking the commit as missing.
        if (exists < 0) {
            xRemoteFailReported(remote, __LINE__, L"odb.eFailedToResolveCommit_s", gOidToStr(commit));
            return nullptr;
        }
        if (exists)
            high = middle - 1;
        else
            low = middle + 1;
    }
    // When high has fallen to -1 the server holds the newest commit itself, and the caller gets an
    // empty list, not null. Null is kept for failure.
    gOidListTrim(line.get(), high < 0 ? 0 : static_cast<uint64_t>(low));
    return line.release();
}

bool gRemotePullCommit(gRemote *remote, const gOid *commit, gPathSpec *spec)
{
    if (!remote || !commit)
        return X_INVALID_ARGS(kRemoteSource);
    xObjectPtr peeled(gRemotePeelObject(remote, commit, gOTypeCommit));
    // With gOTypeAny the blobs are fetched along with the trees, and the spec, if given, limits
    // which of them.
    if (peeled && gRemoteDownloadTree(remote, gCommitTreeId(peeled.get()), gOTypeAny, spec))
        return true;
    X_LOG_FAILURE(kRemoteSource);
    gRemoteOops(remote, L"%s", xMessageFormat(L"odb.eFailedToPullCommit_s", gOidToStr(commit)));
    return false;
}
