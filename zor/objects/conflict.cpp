// Index conflicts: the three stages of one path, read from and written to
// a working index, and lists of them.
#include "objects/conflict.h"

#include <git2.h>

#include "common/failure.h"
#include "objects/index.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/oid.h"
#include "zor/strings.h"

namespace {

// Models an index conflict as up to three owned entry copies: ancestor, ours and theirs. Entries
// that libgit2 lends out, by path or through an iterator, go through gConflictNew, which copies
// them so that a conflict outlives the iterator and later index changes. Status and path are
// worked out from which of the three entries exist. Lists are gVectors that own their conflicts,
// and gConflictMatch fills one while gConflictWalk hands conflicts to a callback one at a time.
const wchar_t kSource[] = L"objects/conflict";

// Adds a log record under this source's name to the plain xGitFailed test; the result keeps the
// same sense, true for failure.
bool gitFailed(int rc)
{
    if (!xGitFailed(rc))
        return false;
    X_LOG_FAILURE(kSource);
    return true;
}

// An absent entry is a success that leaves the slot NULL, so false means just that the copy
// failed.
bool copyEntry(gIndexEntry **slot, const gIndexEntry *entry)
{
    *slot = nullptr;
    return !entry || (*slot = gIndexEntryDup(entry)) != nullptr;
}

// Takes the first entry present, in the caller's order of preference, and raises when all three
// are absent. The path is that entry's own, not a copy made here.
const wchar_t *firstPath(const gIndexEntry *a, const gIndexEntry *b, const gIndexEntry *c)
{
    const gIndexEntry *entry = a ? a : (b ? b : c);
    if (!entry) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gIndexEntryPath(entry);
}

void releaseConflict(void *conflict)
{
    gConflictFree((gConflict *)conflict);
}

// The cast relies on gIndexEntry having the layout of git_index_entry; gConflictGet,
// gConflictMatch and gConflictWalk rely on it in the other direction.
const git_index_entry *asGit(const gIndexEntry *entry)
{
    return (const git_index_entry *)entry;
}

} // namespace

// With both entries present only the object ids are compared, so a change of file mode alone gives
// gStatusUnchanged. An entry without ancestor is added, except that on our side a zero id marks a
// file that is not tracked. An ancestor alone means deleted. With neither, our side is untracked
// and their side missing.
int xConflictSideStatus(const gIndexEntry *entry, const gIndexEntry *ancestor, bool ours)
{
    if (entry && ancestor)
        return gOidIsEqual(&entry->id, &ancestor->id) ? gStatusUnchanged : gStatusModified;
    if (entry)
        return ours && gOidIsZero(&entry->id) ? gStatusUntracked : gStatusAdded;
    if (ancestor)
        return gStatusDeleted;
    return ours ? gStatusUntracked : gStatusMissing;
}

gConflict *gConflictNew(const gIndexEntry *ancestor, const gIndexEntry *ours, const gIndexEntry *theirs)
{
    // One of the two sides must exist; an ancestor alone is refused as an invalid argument.
    if (!ours && !theirs) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // The zeroed record lets gConflictFree run after any of the three copies fails, since slots
    // not yet filled are NULL.
    gConflict *conflict = (gConflict *)gCalloc(1, sizeof(gConflict));
    if (!conflict || !copyEntry(&conflict->ancestor, ancestor) || !copyEntry(&conflict->ours, ours) ||
        !copyEntry(&conflict->theirs, theirs)) {
        gConflictFree(conflict);
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    return conflict;
}

gConflict *gConflictDup(const gConflict *conflict)
{
    if (!conflict) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gConflictNew(conflict->ancestor, conflict->ours, conflict->theirs);
}

void gConflictFree(gConflict *conflict)
{
    if (!conflict)
        return;
    gIndexEntryFree(conflict->ancestor);
    gIndexEntryFree(conflict->ours);
    gIndexEntryFree(conflict->theirs);
    gFree(conflict);
}

const gIndexEntry *gConflictAncestorEntry(const gConflict *conflict)
{
    if (!conflict) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return conflict->ancestor;
}

const gIndexEntry *gConflictOurEntry(const gConflict *conflict)
{
    if (!conflict) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return conflict->ours;
}

const gIndexEntry *gConflictTheirEntry(const gConflict *conflict)
{
    if (!conflict) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return conflict->theirs;
}

// Returns -1 for a null conflict, which callers must keep apart from the status values.
int gConflictOurStatus(const gConflict *conflict)
{
    if (!conflict) {
        X_INVALID_ARGS(kSource);
        return -1;
    }
    return xConflictSideStatus(conflict->ours, conflict->ancestor, true);
}

int gConflictTheirStatus(const gConflict *conflict)
{
    if (!conflict) {
        X_INVALID_ARGS(kSource);
        return -1;
    }
    return xConflictSideStatus(conflict->theirs, conflict->ancestor, false);
}

// Prefers our own entry. If we deleted the file, the ancestor supplies the path; if just their
// side has it, theirs does.
const wchar_t *gConflictOurPath(const gConflict *conflict)
{
    if (!conflict) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return firstPath(conflict->ours, conflict->ancestor, conflict->theirs);
}

// The mirror of gConflictOurPath: theirs, then ancestor, then ours. The analysis groups conflicts
// by this path.
const wchar_t *gConflictTheirPath(const gConflict *conflict)
{
    if (!conflict) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return firstPath(conflict->theirs, conflict->ancestor, conflict->ours);
}

bool gConflictAdd(gIndex *index, const gIndexEntry *ancestor, const gIndexEntry *ours, const gIndexEntry *theirs)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // Null sides are passed on as they are; libgit2 writes no stage for them.
    return !gitFailed(git_index_conflict_add(index->git, asGit(ancestor), asGit(ours), asGit(theirs)));
}

gConflict *gConflictGet(gIndex *index, const wchar_t *path)
{
    if (!index || !path) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    const git_index_entry *ancestor = nullptr, *ours = nullptr, *theirs = nullptr;
    if (gitFailed(git_index_conflict_get(&ancestor, &ours, &theirs, index->git, gStrtoutf8(path))))
        return nullptr;
    // The three entries still belong to the index, so the caller gets copies, to be released with
    // gConflictFree.
    return gConflictNew((const gIndexEntry *)ancestor, (const gIndexEntry *)ours, (const gIndexEntry *)theirs);
}

bool gConflictRemove(gIndex *index, const wchar_t *path)
{
    if (!index || !path) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    int rc = git_index_conflict_remove(index->git, gStrtoutf8(path));
    // GIT_EEXISTS is also reported as success, and is tested first so that it is not logged.
    return rc == GIT_EEXISTS || !gitFailed(rc);
}

bool gConflictRemoveAll(gIndex *index)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return !gitFailed(git_index_conflict_cleanup(index->git));
}

// A null spec matches every conflict. NULL comes back after a failure, but also when nothing
// matched and the spec has gPathSpecMustMatch on; otherwise no match gives an empty list.
gConflictList *gConflictMatch(gIndex *index, gPathSpec *spec)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_index_conflict_iterator *iterator = nullptr;
    if (gitFailed(git_index_conflict_iterator_new(&iterator, index->git)))
        return nullptr;
    gConflictList *list = nullptr;
    const git_index_entry *ancestor, *ours, *theirs;
    int rc;
    bool failed = false;
    while ((rc = git_index_conflict_next(&ancestor, &ours, &theirs, iterator)) == 0) {
        // Any of the stages may be absent, so the name to match is taken from the first one
        // present.
        const git_index_entry *named = ours ? ours : (theirs ? theirs : ancestor);
        if (spec && !gPathSpecMatched(spec, gStrfromutf8(named->path)))
            continue;
        gConflict *conflict =
            gConflictNew((const gIndexEntry *)ancestor, (const gIndexEntry *)ours, (const gIndexEntry *)theirs);
        // The list is created at the first match, so a null list after the loop means that nothing
        // matched.
        if (!list)
            list = gConflictListNew();
        if (!conflict || !list || !gConflictListAdd(list, conflict)) {
            // The list did not take the conflict, so it is still owned here and must be freed.
            gConflictFree(conflict);
            failed = true;
            break;
        }
    }
    git_index_conflict_iterator_free(iterator);
    // After a break, rc is still 0 from the last step and says nothing, so it is looked at only
    // when the loop ran out. GIT_ITEROVER is the normal end.
    if (!failed && rc != GIT_ITEROVER)
        failed = gitFailed(rc);
    if (failed) {
        gConflictListFree(list);
        return nullptr;
    }
    if (!list && !gPathSpecIsOn(spec, gPathSpecMustMatch))
        list = gConflictListNew();
    return list;
}

// The callback steers the walk: 0 goes on, a positive result stops with true, a negative one stops
// with false.
bool gConflictWalk(gIndex *index, gConflictWalkFn function, void *user)
{
    if (!index || !function) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    git_index_conflict_iterator *iterator = nullptr;
    if (gitFailed(git_index_conflict_iterator_new(&iterator, index->git)))
        return false;
    const git_index_entry *ancestor, *ours, *theirs;
    int rc, result = 0;
    while ((rc = git_index_conflict_next(&ancestor, &ours, &theirs, iterator)) == 0) {
        gConflict *conflict =
            gConflictNew((const gIndexEntry *)ancestor, (const gIndexEntry *)ours, (const gIndexEntry *)theirs);
        if (!conflict) {
            // Makes a failed copy end the walk the way a negative callback result does.
            result = -1;
            break;
        }
        result = function(index, conflict, user);
        // The conflict lives only for the duration of the call, so a callback that wants to keep
        // it must use gConflictDup.
        gConflictFree(conflict);
        if (result != 0)
            break;
    }
    git_index_conflict_iterator_free(iterator);
    // Checked before rc, because leaving the loop early leaves rc at 0, which is not GIT_ITEROVER.
    if (result != 0)
        return result > 0;
    return rc == GIT_ITEROVER || !gitFailed(rc);
}

// Sets up a list in storage the caller provides, with the same release function as
// gConflictListNew; pair it with gConflictListDeinit, not gConflictListFree.
bool gConflictListInit(gConflictList *list)
{
    if (!list) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return gVectorInitPtr(list, 8, nullptr, releaseConflict);
}

gConflictList *gConflictListNew(void)
{
    return gVectorNewPtr(8, nullptr, releaseConflict);
}

void gConflictListDeinit(gConflictList *list)
{
    if (list)
        gVectorDeinit(list);
}

void gConflictListFree(gConflictList *list)
{
    if (list)
        gVectorFree(list);
}

uint64_t gConflictListLength(const gConflictList *list)
{
    if (!list) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return gVectorSize(list);
}

// On success the list owns the conflict and frees it through releaseConflict. On failure the
// caller still owns it, as gConflictMatch shows.
bool gConflictListAdd(gConflictList *list, gConflict *conflict)
{
    if (!list || !conflict) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return gVectorPush(list, conflict);
}

// The conflict returned still belongs to the list, so the caller must not free it. An index past
// the end gives NULL.
gConflict *gConflictListEntry(const gConflictList *list, uint64_t index)
{
    if (!list) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gConflict *conflict = nullptr;
    if (!gVectorAt(list, index, &conflict))
        return nullptr;
    return conflict;
}
