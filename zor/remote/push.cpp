// Publishing commits: one commit pushed on a server parent, and the chain
// of commits the server lacks pushed oldest first.
#include "remote/remote.h"

#include "common/failure.h"
#include "objects/message.h"
#include "zor/error.h"

namespace {

bool pushFailed(gRemote *remote, uint64_t line, const gOid *commit)
{
    xLogFailure(kRemoteSource, line);
    gRemoteOops(remote, L"%s", xMessageFormat(L"odb.eFailedToPushCommit", gOidToStr(commit)));
    return false;
}

} // namespace

// Uploads the tree as changes against the parent's tree, then has the server create a commit with
// the local author, message and time. The new commit's id goes to out. A null parent sends the
// whole tree and creates a commit without parent.
bool gRemotePushCommit(gOid *out, gRemote *remote, const wchar_t *update, const gOid *commit, const gOid *parent)
{
    if (!remote || !commit)
        return X_INVALID_ARGS(kRemoteSource);
    // Both ids are copied before any work, because out may be the same variable as an input:
    // xRemotePushChain passes its base as out and as parent.
    const gOid local = *commit;
    xObjectPtr pushed(gCommitByid(remote->repository, &local));
    if (!pushed) {
        gRaiseNotFound(L"%s", xMessageFormat(L"odb.eObjectNotFound_s", gOidToStr(&local)));
        return pushFailed(remote, __LINE__, &local);
    }
    xObjectPtr base;
    if (parent) {
        const gOid parentId = *parent;
        int exists = gRemoteObjectExists(remote, &parentId);
        // Only a clear no is raised here; for a failed question the error already stands in the
        // record.
        if (exists == 0)
            gRaiseNotFound(L"%s", xMessageFormat(L"odb.eObjectNotFound_s", gOidToStr(&parentId)));
        // The parent is fetched if need be and peeled to a commit, and the comma makes the
        // condition test the pointer after the reset.
        if (exists != 1 || !(base.reset(gRemotePeelObject(remote, &parentId, gOTypeCommit)), base))
            return pushFailed(remote, __LINE__, &local);
    }
    const gOid *baseTree = base ? gCommitTreeId(base.get()) : nullptr;
    // The tree must be on the server before a commit can name it.
    if (!gRemoteUploadTree(remote, gCommitTreeId(pushed.get()), baseTree))
        return pushFailed(remote, __LINE__, &local);
    gTime time = gCommitTime(pushed.get());
    const gOid *baseId = base ? gCommitId(base.get()) : nullptr;
    if (!gRemoteCreateCommit(out, remote, update, gCommitAuthor(pushed.get()), gCommitMessage(pushed.get()), &time,
                             gCommitTreeId(pushed.get()), baseId))
        return pushFailed(remote, __LINE__, &local);
    return true;
}

// Pushes what the server lacks of the commit's line; the published commit
// (the server's newest commit of the line) or NULL.
gObject *xRemotePushChain(gRemote *remote, const gOid *head, bool squash)
{
    xOidListPtr missing(gRemoteMissingCommits(remote, head));
    if (!missing)
        return nullptr;
    // An empty list means that the server has the head already, so the local commit is itself the
    // published one.
    if (gOidListIsEmpty(missing.get())) {
        gObject *published = gCommitByid(remote->repository, head);
        if (!published)
            X_LOG_FAILURE(kRemoteSource);
        return published;
    }
    gOid base;
    // A zero id stands for having no parent, which is the case when the oldest missing commit is a
    // root.
    gOidZero(&base);
    {
        // The list runs from newest to oldest, so its last entry is the oldest missing commit, and
        // that commit's parent is the newest one the server has.
        xObjectPtr oldest(gCommitByid(remote->repository, gOidListLast(missing.get())));
        const gOid *parent = oldest ? gCommitParentId(oldest.get()) : nullptr;
        if (parent)
            gOidCopy(&base, parent);
    }
    // Keeps just the head, while base still names the parent of the oldest. With c3, c2 and c1
    // missing above c0, the one commit pushed is c3 on c0, holding the changes of all three.
    // Trimming before base is found would lose c0.
    if (squash)
        gOidListTrim(missing.get(), 1);
    while (!gOidListIsEmpty(missing.get())) {
        gOid next = *gOidListLast(missing.get());
        // Each push writes the new commit's id into base, which makes it the parent of the next.
        // The local parent ids cannot be used for that, as a commit created by the server may have
        // another id.
        if (!gRemotePushCommit(&base, remote, nullptr, &next, gOidIsZero(&base) ? nullptr : &base))
            return nullptr;
        gOidListPop(missing.get());
    }
    // The published commit may not be in the local repository yet, so it is fetched through the
    // remote.
    return gRemotePeelObject(remote, &base, gOTypeCommit);
}

bool gRemotePushRevisions(gOid *out, gRemote *remote, const gOid *commit, bool squash)
{
    if (!out || !remote || !commit)
        return X_INVALID_ARGS(kRemoteSource);
    xObjectPtr published(xRemotePushChain(remote, commit, squash));
    // The id is written to out only after the whole chain has been pushed; on failure out keeps
    // its value.
    return published && gOidCopy(out, gCommitId(published.get()));
}
