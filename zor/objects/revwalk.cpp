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
#include "zor/reference.h"

namespace {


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
bool peelStart(gRepository *repository, const gOid *candidate, gOid *start)
{
    gObject *object = gObjectByid(repository, candidate, gOTypeAny);
    gCommit *commit = object ? gObjectPeel(object, gOTypeCommit) : nullptr;
    gObjectFree(object);
    if (!commit) {
        X_LOG_FAILURE(kRevisionSource);
        return false;
    }
    gOidCopy(start, gCommitId(commit));
    gCommitFree(commit);
    return true;
}

// The zero id stands for an empty history: an unborn branch or a missing
// reference.
bool resolveStart(gRepository *repository, const gRevBase *base, gOid *start)
{
    gOidZero(start);
    if (base && base->type == gRevBaseByid) {
        if (gOidIsZero(base->id)) {
            X_INVALID_ARGS(kRevisionSource);
            return false;
        }
        return peelStart(repository, base->id, start);
    }
    const wchar_t *name = base && base->type == gRevBaseByref ? base->name : L"HEAD";
    wchar_t full[G_PATH_MAX];
    if (!gRefnameResolve(full, repository, name))
        return false;
    gOid candidate;
    if (!gRefnameToId(&candidate, repository, full)) {
        if (gErrorClass() != gErrNotFound) {
            gRaiseAssertionFailed(L"%s", full);
            X_LOG_FAILURE(kRevisionSource);
        }
        return true;
    }
    return peelStart(repository, &candidate, start);
}

// The revision of the id: cached, or built and cached.
gRevision *revisionOf(gRevdb *cache, gRepository *repository, const gOid *id)
{
    gRevision *revision = gRevdbLookup(cache, id);
    if (revision)
        return revision;
    revision = gRevisionNew(repository, id);
    if (revision)
        gRevdbInsert(cache, revision);
    return revision;
}

bool walk(gRevList *list, gRevdb *cache, gRepository *repository, gRevSpec *spec, gOid current)
{
    for (bool done = false; !done;) {
        if (spec && gNotifyIsUsrbrk(spec->notify))
            return false;
        gCommit *commit = gCommitByid(repository, &current);
        if (!commit) {
            X_LOG_FAILURE(kRevisionSource);
            return false;
        }
        gRevision *revision = revisionOf(cache, repository, &current);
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
    gRevdb *cache = gRevdbOpen(repository);
    gOid start;
    bool ok = cache && resolveStart(repository, spec ? &spec->base : nullptr, &start);
    if (ok && !gOidIsZero(&start))
        ok = walk(list, cache, repository, spec, start);
    gRevdbFree(cache);
    if (!ok) {
        gRevListFree(list);
        return nullptr;
    }
    return list;
}
