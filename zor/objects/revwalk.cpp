// The history walk that answers a query: first parents only, each revision
// taken from the repository's revision cache or built once and stored
// there, then passed through the time window and the filter.
#include "objects/diff.h"
#include "objects/revision.h"

#include "common/failure.h"
#include "zor/commit.h"
#include "zor/error.h"
#include "zor/notify.h"
#include "zor/path.h"
#include "zor/branchlist.h"
#include "zor/reference.h"
#include "zor/remote.h"

namespace {

// Commits and revisions come from the server in batches of this many.
const int32_t kRemoteBatch = 2000;

bool hasPatterns(const gPathSpec *spec)
{
    return gPathSpecCount(spec) > 0;
}

bool matches(gPathSpec *spec, const wchar_t *text)
{
    return hasPatterns(spec) && gPathSpecMatched(spec, text);
}

// Exclusion wins over inclusion; the include criteria are alternatives.
bool accepted(gRevSpec *spec, gRevision *revision)
{
    if (matches(&spec->excludeAuthors, revision->author) || matches(&spec->excludeMessages, revision->message))
        return false;
    if (!hasPatterns(&spec->includeAuthors) && !hasPatterns(&spec->includeMessages) && !hasPatterns(&spec->paths))
        return true;
    if (matches(&spec->includeAuthors, revision->author) || matches(&spec->includeMessages, revision->message))
        return true;
    if (!hasPatterns(&spec->paths))
        return false;
    gDiffList *changes = gRevisionChanges(revision);
    return changes && xDiffListMatches(changes, &spec->paths);
}

bool inWindow(const gRevSpec *spec, gTime time)
{
    if (!gTimeIsZero(spec->since) && gTimeDiff(time, spec->since) < 0)
        return false;
    return gTimeIsZero(spec->until) || gTimeDiff(time, spec->until) <= 0;
}

// The commit a start candidate denotes; a tag's id gives its commit's.
// Through the remote, what is missing is downloaded first.
bool peelStart(gRepository *repository, gRemote *remote, const gOid *candidate, gOid *start)
{
    gCommit *commit = nullptr;
    if (remote) {
        commit = gRemotePeelObject(remote, candidate, gOTypeCommit);
    } else {
        gObject *object = gObjectByid(repository, candidate, gOTypeAny);
        commit = object ? gObjectPeel(object, gOTypeCommit) : nullptr;
        gObjectFree(object);
    }
    if (!commit) {
        X_LOG_FAILURE(kRevisionSource);
        return false;
    }
    gOidCopy(start, gCommitId(commit));
    gCommitFree(commit);
    return true;
}

// A shared branch is read from its remote-tracking reference.
bool trackedName(wchar_t *full, gRepository *repository, gRemote *remote)
{
    if (!remote || !gRefnameIsBranch(full))
        return true;
    gBranchList *personal = gBranchListPrivate(repository, nullptr, false);
    if (!personal)
        return false;
    bool isPrivate = gBranchListExists(personal, gRefnameShorthand(full));
    gBranchListFree(personal);
    return isPrivate || gRefnameToRemote(full, remote, full);
}

// The zero id stands for an empty history: an unborn branch or a missing
// reference.
bool resolveStartWith(gRepository *repository, gRemote *remote, const gRevSpec *spec, gOid *start)
{
    const gRevBase *base = spec ? &spec->base : nullptr;
    gOidZero(start);
    if (base && base->type == gRevBaseByid) {
        if (gOidIsZero(base->id)) {
            X_INVALID_ARGS(kRevisionSource);
            return false;
        }
        return peelStart(repository, remote, base->id, start);
    }
    const wchar_t *name = base && base->type == gRevBaseByref ? base->name : L"HEAD";
    if (remote && !(spec && (spec->options & gRevSpecNoFetch)) && !gRemoteFetchBranches(remote, nullptr, true, true))
        return false;
    wchar_t full[G_PATH_MAX];
    if (!gRefnameResolve(full, repository, name) || !trackedName(full, repository, remote))
        return false;
    gOid candidate;
    if (!gRefnameToId(&candidate, repository, full)) {
        if (gErrorClass() != gErrNotFound) {
            gRaiseAssertionFailed(L"%s", full);
            X_LOG_FAILURE(kRevisionSource);
        }
        return true;
    }
    return peelStart(repository, remote, &candidate, start);
}

bool resolveStart(gRepository *repository, const gRevSpec *spec, gOid *start)
{
    bool local = spec && (spec->options & gRevSpecLocalOnly);
    gRemote *remote = !local && gRepositoryHasRemote(repository)
                          ? gRemoteOpen(repository, spec ? spec->notify : nullptr)
                          : nullptr;
    bool resolved = resolveStartWith(repository, remote, spec, start);
    if (!resolved)
        gRemoteOops(remote, nullptr);
    gRemoteClose(remote);
    return resolved;
}

// Fills the cache with the server's revisions from the id on; a failure
// only ends the prefetch.
void prefetchRevisions(gRevdb *cache, gRemote *remote, const gOid *id)
{
    gRevList *served = gRemoteListRevisions(remote, id, kRemoteBatch, false);
    for (uint64_t i = 0; served && i < gRevListLength(served); ++i) {
        gRevision *revision = gRevListEntry(served, i);
        if (!gRevdbExists(cache, gRevisionId(revision)) && !gRevdbInsert(cache, revision)) {
            X_LOG_FAILURE(kRevisionSource);
            break;
        }
    }
    gRevListFree(served);
}

// The revision of the id: cached, fetched into the cache, or built and
// cached.
gRevision *revisionOf(gRevdb *cache, gRepository *repository, gRemote *remote, const gOid *id)
{
    gRevision *revision = gRevdbLookup(cache, id);
    if (revision)
        return revision;
    if (remote) {
        prefetchRevisions(cache, remote, id);
        if ((revision = gRevdbLookup(cache, id)))
            return revision;
    }
    revision = gRevisionNew(repository, id);
    if (revision)
        gRevdbInsert(cache, revision);
    return revision;
}

// The commit of the id, downloaded with its older line when missing.
gCommit *commitOf(gRepository *repository, gRemote *remote, const gOid *id)
{
    gCommit *commit = gCommitByid(repository, id);
    if (!commit && remote && gRemoteDownloadCommits(remote, id, kRemoteBatch))
        commit = gCommitByid(repository, id);
    return commit;
}

bool walk(gRevList *list, gRevdb *cache, gRepository *repository, gRemote *remote, gRevSpec *spec, gOid current)
{
    for (bool done = false; !done;) {
        if (spec && gNotifyIsUsrbrk(spec->notify))
            return false;
        gCommit *commit = commitOf(repository, remote, &current);
        if (!commit) {
            X_LOG_FAILURE(kRevisionSource);
            return false;
        }
        gRevision *revision = revisionOf(cache, repository, remote, &current);
        if (!revision) {
            gCommitFree(commit);
            return false;
        }
        done = gCommitParentCount(commit) == 0;
        if (!done)
            gOidCopy(&current, gCommitParentId(commit));
        gCommitFree(commit);
        if (spec && (!inWindow(spec, revision->time) || !accepted(spec, revision))) {
            gRevisionFree(revision);
            continue;
        }
        if (!gRevListPush(list, revision)) {
            gRevisionFree(revision);
            return false;
        }
        if (spec && spec->limit > 0 && gRevListLength(list) >= spec->limit)
            done = true;
    }
    return true;
}

} // namespace

gRevList *gRevListBuild(gRepository *repository, gRevSpec *spec)
{
    if (!repository) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    gRevList *list = gRevListNew();
    if (!list)
        return nullptr;
    bool local = spec && (spec->options & gRevSpecLocalOnly);
    gRemote *remote = !local && gRepositoryHasRemote(repository)
                          ? gRemoteOpen(repository, spec ? spec->notify : nullptr)
                          : nullptr;
    gRevdb *cache = gRevdbOpen(repository);
    gOid start;
    bool ok = cache && resolveStart(repository, spec, &start);
    if (ok && !gOidIsZero(&start))
        ok = walk(list, cache, repository, remote, spec, start);
    gRevdbFree(cache);
    gRemoteClose(remote);
    if (!ok) {
        gRevListFree(list);
        return nullptr;
    }
    return list;
}
