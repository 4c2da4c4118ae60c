// Branch lists and their entries: the local and remote-tracking faces of
// each branch paired by name.
#include <git2.h>

#include "common/failure.h"
#include "objects/message.h"
#include "zor/remote.h"
#include "objects/branch.h"
#include "objects/reference.h"
#include "objects/repository.h"
#include "zor/branchlist.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "zor/vector.h"

// Walks the repository's local and remote-tracking branches and pairs them into entries, each
// holding the remote-tracking side (theirs), the local side (ours) or both. An entry owns its
// sides and a list owns its entries; popping an entry gives it to the caller, while looking one up
// only lends it. Building pairs a branch with its other side as soon as the first is met and drops
// the second when the iterator reaches it. The private and public lists are made by building the
// full list and moving over the entries of one type.
struct gBranchEntry {
    int32_t type;
    gBranch *theirs;
    gBranch *ours;
};

namespace {

void logged(uint64_t line, int32_t facility = gLogZor)
{
    xLogFailure(kBranchSource, line, facility);
}

// Gives gBranchEntryFree the untyped signature the vector's release callback needs.
void releaseEntry(void *entry)
{
    gBranchEntryFree(static_cast<gBranchEntry *>(entry));
}

// The side that names the entry: theirs when present.
gBranch *face(const gBranchEntry *entry, uint64_t line)
{
    if (!entry) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    // With both sides present the remote-tracking one answers for name, display name, commit id
    // and commit, even when the local branch has moved ahead of it.
    gBranch *branch = entry->theirs ? entry->theirs : entry->ours;
    // gBranchEntryNew refuses an entry without sides, so reaching this is a broken invariant and
    // not bad input. The line logged is that of the accessor that asked.
    if (!branch) {
        gRaiseAssertionFailed(nullptr);
        logged(line);
    }
    return branch;
}

// Whether the branch belongs in the list: matched by the path pattern (if any) and not
// listed yet. A branch whose name cannot be read fails the list instead.
bool wanted(gBranch *branch, const wchar_t *name, gPathSpec *spec, const gBranchList *list)
{
    // The pattern may match either the plain name or the display name; a branch is left out only
    // when both miss.
    if (spec && !gPathSpecMatched(spec, name)) {
        const wchar_t *display = gBranchDisplayName(branch);
        if (!display || !gPathSpecMatched(spec, display))
            return false;
    }
    // This drops the second face of a pair. If dev tracks origin/dev and was met first, the entry
    // already carries both, and origin/dev, also named dev, is found in the list.
    return !gBranchListExists(list, name);
}

// Fetching is best effort: a list is built from what is here either way.
void fetchFirst(gRepository *repository, gPathSpec *spec)
{
    // A repository without a remote is no failure here, so no error is raised or logged.
    if (!gRepositoryHasRemote(repository))
        return;
    gRemote *remote = gRemoteOpen(repository, nullptr);
    if (!remote) {
        logged(__LINE__);
        return;
    }
    // The result is ignored on purpose: the list is then built from the references already here.
    gRemoteFetchBranches(remote, spec, true, true);
    gRemoteClose(remote);
}

// The entry of a branch and its other face; a face that is missing leaves
// the entry one-sided, one that cannot be read fails it (the branch is
// freed then).
gBranchEntry *pairOf(gBranch *branch)
{
    bool remote = gBranchIsRemote(branch);
    // A remote-tracking branch finds its partner by name, a local one by its configured upstream,
    // so the two names may differ. A local dev that tracks origin/main gives an entry named main.
    gBranch *other = remote ? gBranchLookup(gBranchOwner(branch), gBranchName(branch)) : gBranchUpstream(branch);
    // xBranchMissing judges the failure raised last, so no other call that can fail may come
    // between the lookup and this test.
    if (!other && !xBranchMissing()) {
        gBranchFree(branch);
        return nullptr;
    }
    gBranchEntry *entry = remote ? gBranchEntryNew(branch, other) : gBranchEntryNew(other, branch);
    if (!entry) {
        // Without an entry nothing took ownership, so both sides are released here.
        gBranchFree(branch);
        gBranchFree(other);
    }
    return entry;
}

gBranchList *filtered(gRepository *repository, gPathSpec *spec, bool fetch, int32_t type)
{
    gBranchList *all = gBranchListBuild(repository, spec, fetch);
    gBranchList *kept = all ? gBranchListNew() : nullptr;
    if (!kept) {
        gBranchListFree(all);
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    // Entries are taken from the end of one list and added to the other, so the order turns round:
    // a, b, c becomes c, b, a.
    while (kept && !gBranchListIsEmpty(all)) {
        gBranchEntry *entry = gBranchListPop(all);
        // A successful push gives the entry to kept; one of the wrong type, or one that could not
        // be pushed, is still ours and is freed below.
        if (entry->type == type && !gBranchListPush(kept, entry)) {
            logged(__LINE__);
            gBranchListFree(kept);
            // Setting kept to null ends the loop; the entries not yet popped go with the full
            // list.
            kept = nullptr;
        }
        if (entry->type != type || !kept)
            gBranchEntryFree(entry);
    }
    gBranchListFree(all);
    return kept;
}

} // namespace

const wchar_t *gBranchTypeName(int32_t type)
{
    return xMessageFormat(type == gBranchTypePrivate  ? L"refs.type.sPrivate"
                       : type == gBranchTypePublic ? L"refs.type.sPublic"
                                                   : L"refs.type.sUnknown");
}

// Takes over both branches on success only; after a failure the caller still owns them and must
// free them.
gBranchEntry *gBranchEntryNew(gBranch *theirs, gBranch *ours)
{
    if (!theirs && !ours) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    auto *entry = static_cast<gBranchEntry *>(gCalloc(1, sizeof(gBranchEntry)));
    if (!entry) {
        gRaiseNoMemory(nullptr);
        logged(__LINE__);
        return nullptr;
    }
    // The type follows from theirs alone: an entry with both sides is public, and one with just
    // ours is private.
    entry->type = theirs ? gBranchTypePublic : gBranchTypePrivate;
    entry->theirs = theirs;
    entry->ours = ours;
    return entry;
}

gBranchEntry *gBranchEntryDup(const gBranchEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    gBranch *theirs = entry->theirs ? gBranchDup(entry->theirs) : nullptr;
    gBranch *ours = entry->ours ? gBranchDup(entry->ours) : nullptr;
    gBranchEntry *copy = nullptr;
    // A side may be null only if the original lacks it. Otherwise a failed copy of theirs would
    // turn a public entry into a private one.
    if ((theirs || !entry->theirs) && (ours || !entry->ours))
        copy = gBranchEntryNew(theirs, ours);
    if (!copy) {
        gBranchFree(theirs);
        gBranchFree(ours);
        logged(__LINE__);
    }
    return copy;
}

// Frees both branches too, so pointers got from the side accessors and the borrowed names end with
// the entry.
void gBranchEntryFree(gBranchEntry *entry)
{
    if (!entry)
        return;
    gBranchFree(entry->theirs);
    gBranchFree(entry->ours);
    gFree(entry);
}

const wchar_t *gBranchEntryName(const gBranchEntry *entry)
{
    gBranch *branch = face(entry, __LINE__);
    return branch ? gBranchName(branch) : nullptr;
}

const wchar_t *gBranchEntryDisplayName(const gBranchEntry *entry)
{
    gBranch *branch = face(entry, __LINE__);
    return branch ? gBranchDisplayName(branch) : nullptr;
}

const gOid *gBranchEntryCommitId(const gBranchEntry *entry)
{
    gBranch *branch = face(entry, __LINE__);
    return branch ? gBranchCommitId(branch) : nullptr;
}

// The commit is the caller's to free, unlike the name and the id, which belong to the branch.
gCommit *gBranchEntryCommit(const gBranchEntry *entry)
{
    gBranch *branch = face(entry, __LINE__);
    return branch ? gBranchCommit(branch) : nullptr;
}

// The branch is lent. Null can mean a one-sided entry, with no error raised, or a null entry, with
// one.
gBranch *gBranchEntryTheris(const gBranchEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    return entry->theirs;
}

gBranch *gBranchEntryOurs(const gBranchEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    return entry->ours;
}

int32_t gBranchEntryType(const gBranchEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kBranchSource);
        return 0;
    }
    return entry->type;
}

bool gBranchEntryIsPrivate(const gBranchEntry *entry)
{
    return gBranchEntryType(entry) == gBranchTypePrivate;
}

bool gBranchEntryIsPublic(const gBranchEntry *entry)
{
    return gBranchEntryType(entry) == gBranchTypePublic;
}

gBranchList *gBranchListNew(void)
{
    // The callback makes the list the owner of its entries.
    gBranchList *list = gVectorNewPtr(0, nullptr, releaseEntry);
    if (!list) {
        gRaiseNoMemory(nullptr);
        logged(__LINE__);
    }
    return list;
}

void gBranchListFree(gBranchList *list)
{
    gVectorFree(list);
}

// The list owns the entry once this succeeds; on failure it stays with the caller.
bool gBranchListPush(gBranchList *list, gBranchEntry *entry)
{
    if (!list || !entry) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    return gVectorPush(list, entry);
}

gBranchEntry *gBranchListPop(gBranchList *list)
{
    if (!list) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    gBranchEntry *entry = nullptr;
    if (!gVectorLast(list, &entry)) {
        gRaiseOutOfRange(nullptr);
        logged(__LINE__);
        return nullptr;
    }
    // Passing false keeps the vector from releasing the entry, which now belongs to the caller.
    gVectorPop(list, false);
    return entry;
}

size_t gBranchListLength(const gBranchList *list)
{
    if (!list) {
        X_INVALID_ARGS(kBranchSource);
        return 0;
    }
    return gVectorSize(list);
}

bool gBranchListIsEmpty(const gBranchList *list)
{
    if (!list) {
        X_INVALID_ARGS(kBranchSource);
        // A null list counts as empty, so a loop that pops until empty ends instead of running on
        // errors.
        return true;
    }
    return gVectorSize(list) == 0;
}

gBranchEntry *gBranchListEntry(const gBranchList *list, size_t index)
{
    if (!list) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    gBranchEntry *entry = nullptr;
    if (index >= gVectorSize(list) || !gVectorAt(list, index, &entry)) {
        gRaiseOutOfRange(nullptr);
        logged(__LINE__);
        return nullptr;
    }
    return entry;
}

// Goes through the entries in order and lends the first match. A name that is not found gives null
// without raising an error, so callers that need one, such as unshare, raise their own.
gBranchEntry *gBranchListLookup(const gBranchList *list, const wchar_t *name)
{
    if (!list || !name) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    for (size_t i = 0; i < gVectorSize(list); ++i) {
        gBranchEntry *entry = nullptr;
        gVectorAt(list, i, &entry);
        const wchar_t *entryName = gBranchEntryName(entry);
        if (entryName && gStrcasesameW(entryName, name))
            return entry;
    }
    return nullptr;
}

bool gBranchListExists(const gBranchList *list, const wchar_t *name)
{
    return gBranchListLookup(list, name) != nullptr;
}

gBranchList *gBranchListBuild(gRepository *repository, gPathSpec *spec, bool fetch)
{
    if (!repository) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    if (fetch)
        fetchFirst(repository, spec);
    git_branch_iterator *iterator = nullptr;
    int rc = git_branch_iterator_new(&iterator, xRepositoryGit(repository), GIT_BRANCH_ALL);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        logged(__LINE__, gLogVcs);
        return nullptr;
    }
    // A branch left out would read as one the repository lacks (a server
    // listing its branches, a prune): a branch that cannot be read, or an
    // iteration that stops early, fails the list.
    gBranchList *list = gBranchListNew();
    git_reference *git = nullptr;
    git_branch_t kind;
    while (list && (rc = git_branch_next(&git, &kind, iterator)) == 0) {
        // No branch has been made yet at this point, so the raw reference is freed directly.
        if (xRefnameIsHidden(git_reference_name(git))) {
            git_reference_free(git);
            continue;
        }
        // A successful gBranchBygit takes over the reference; after a failure it must still be
        // freed here.
        gBranch *branch = gBranchBygit(git, repository);
        if (!branch)
            git_reference_free(git);
        const wchar_t *name = branch ? gBranchName(branch) : nullptr;
        if (name && !wanted(branch, name, spec, list)) {
            gBranchFree(branch);
            continue;
        }
        // From here on name is tested only for null, because pairOf may have freed the branch it
        // came from. A branch whose name could not be read never reached pairOf and is freed
        // below.
        gBranchEntry *entry = name ? pairOf(branch) : nullptr;
        if (branch && !name)
            gBranchFree(branch);
        if (!entry || !gBranchListPush(list, entry)) {
            gBranchEntryFree(entry);
            logged(__LINE__);
            gBranchListFree(list);
            list = nullptr;
        }
    }
    git_branch_iterator_free(iterator);
    // After a failed entry the list is null and rc still 0, so the list is tested first; otherwise
    // a second, misleading error would replace the real one.
    if (list && rc != GIT_ITEROVER) {
        gRaiseGitErr(rc, nullptr);
        logged(__LINE__, gLogVcs);
        gBranchListFree(list);
        list = nullptr;
    }
    return list;
}

gBranchList *gBranchListPrivate(gRepository *repository, gPathSpec *spec, bool fetch)
{
    return filtered(repository, spec, fetch, gBranchTypePrivate);
}

gBranchList *gBranchListPublic(gRepository *repository, gPathSpec *spec, bool fetch)
{
    return filtered(repository, spec, fetch, gBranchTypePublic);
}
