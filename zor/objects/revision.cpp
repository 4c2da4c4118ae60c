// Revision records: made from a commit, copied, read, and the two things a
// revision gives beyond its commit's fields: its change list, kept in the
// repository's revision cache, and the objects of its tree by path.
#include <string>
#include <vector>

#include "objects/diff.h"
#include "objects/revision.h"

#include "common/failure.h"
#include "zor/commit.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/remote.h"
#include "zor/strings.h"
#include "zor/tree.h"

namespace {

// The object of the tree's entry of that name, downloaded when missing
// and a remote is open.
gObject *childOf(gTree *tree, const std::wstring &name, gRemote *remote)
{
    // A name the tree lacks gives a null entry, and the result is then NULL without any download.
    gTreeEntry *entry = gTreeEntryByname(tree, name.c_str());
    if (entry && remote)
        gRemoteDownloadObject(remote, gTreeEntryId(entry));
    // The download's result is not checked; whether the object can be had shows here, when the
    // entry is turned into an object.
    gObject *child = entry ? gTreeEntryToObject(entry, tree->repository) : nullptr;
    gTreeEntryFree(entry);
    return child;
}

// Components of a path split at "/" and "\", empty ones left out.
std::vector<std::wstring> componentsOf(const wchar_t *path)
{
    std::vector<std::wstring> parts;
    std::wstring part;
    for (const wchar_t *c = path;; c++) {
        // The end of the string falls through like a separator, so the last component is stored
        // before the return below. For "a//b\c" the second slash finds an empty part and adds
        // nothing, which leaves "a", "b" and "c".
        if (*c && *c != L'/' && *c != L'\\') {
            part += *c;
            continue;
        }
        if (!part.empty())
            parts.push_back(part);
        part.clear();
        if (!*c)
            return parts;
    }
}

} // namespace

// The extern declaration in objects/revision.h gives this const external linkage, so the other
// revision sources can pass the same name to their failure macros.
const wchar_t kRevisionSource[] = L"objects/revision";

// On a NULL return nothing has been taken over: the caller still owns the texts and the list and
// must free them. The repository is only borrowed and has to outlive the revision.
gRevision *xRevisionMake(gRepository *repository, const gOid *id, wchar_t *author, wchar_t *message, gTime time,
                         gDiffList *changes)
{
    auto *revision = static_cast<gRevision *>(gCalloc(1, sizeof(gRevision)));
    if (!revision) {
        X_NO_MEMORY(kRevisionSource);
        return nullptr;
    }
    revision->repository = repository;
    if (id)
        gOidCopy(&revision->id, id);
    revision->author = author;
    revision->message = message;
    revision->time = time;
    revision->changes = changes;
    return revision;
}

gRevision *gRevisionNew(gRepository *repository, const gOid *id)
{
    gCommit *commit = repository && id ? gCommitByid(repository, id) : nullptr;
    if (!commit) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    wchar_t *author = gStrdupW(gStrsafeW(gCommitAuthor(commit)));
    wchar_t *message = gStrdupW(gStrsafeW(gCommitMessage(commit)));
    gTime time = gCommitTime(commit);
    // The change list is worked out at once, so gRevisionChanges later returns it without opening
    // the cache.
    gDiffList *changes = gCommitChanges(commit, nullptr, nullptr);
    gCommitFree(commit);
    gRevision *revision = nullptr;
    if (!author || !message || !changes)
        X_LOG_FAILURE(kRevisionSource);
    else
        revision = xRevisionMake(repository, id, author, message, time, changes);
    // Reached with a null revision both when a part is missing and when xRevisionMake fails; in
    // either case the parts still belong to this function.
    if (!revision) {
        gFree(author);
        gFree(message);
        gDiffListFree(changes);
    }
    return revision;
}

gRevision *gRevisionDup(const gRevision *revision)
{
    if (!revision) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    wchar_t *author = gStrdupW(gStrsafeW(revision->author));
    wchar_t *message = gStrdupW(gStrsafeW(revision->message));
    // A list that was never loaded stays NULL in the copy, which then loads its own when asked.
    // The check below therefore has to tell a failed copy from an absent list.
    gDiffList *changes = revision->changes ? xDiffListDup(revision->changes) : nullptr;
    gRevision *copy = nullptr;
    if (!author || !message || (revision->changes && !changes))
        X_NO_MEMORY(kRevisionSource);
    else
        copy = xRevisionMake(revision->repository, &revision->id, author, message, revision->time, changes);
    if (!copy) {
        gFree(author);
        gFree(message);
        gDiffListFree(changes);
    }
    return copy;
}

void gRevisionFree(gRevision *revision)
{
    if (!revision)
        return;
    gFree(revision->author);
    gFree(revision->message);
    gDiffListFree(revision->changes);
    gFree(revision);
}

// The id lies inside the record, so the pointer is good only until gRevisionFree.
const gOid *gRevisionId(const gRevision *revision)
{
    if (!revision) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    return &revision->id;
}

const wchar_t *gRevisionAuthor(const gRevision *revision)
{
    if (!revision) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    return revision->author;
}

const wchar_t *gRevisionMessage(const gRevision *revision)
{
    if (!revision) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    return revision->message;
}

// A NULL revision gives the zero time, which the value alone does not tell from a real time of
// zero.
gTime gRevisionTime(const gRevision *revision)
{
    if (!revision) {
        X_INVALID_ARGS(kRevisionSource);
        return gTimeMake(0, 0);
    }
    return revision->time;
}

// The list returned stays the revision's own: it is kept in the record and released by
// gRevisionFree, so callers must not free it. After a failure the field is still NULL and the next
// call tries again.
gDiffList *gRevisionChanges(gRevision *revision)
{
    if (!revision || !revision->repository) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    if (revision->changes)
        return revision->changes;
    gRevdb *cache = gRevdbOpen(revision->repository);
    if (!cache) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    revision->changes = gRevdbChanges(cache, &revision->id);
    if (!revision->changes) {
        gCommit *commit = gCommitByid(revision->repository, &revision->id);
        revision->changes = commit ? gCommitChanges(commit, nullptr, nullptr) : nullptr;
        gCommitFree(commit);
        // The list is set in the revision before the insert, because the stored record is written
        // from the revision. The insert's result is not looked at: the list is returned even if it
        // could not be stored.
        if (revision->changes)
            gRevdbInsert(cache, revision);
        else
            X_LOG_FAILURE(kRevisionSource);
    }
    gRevdbFree(cache);
    return revision->changes;
}

// Without a spec the caller gets a copy, not the revision's own list, and has to free it.
gDiffList *gRevisionMatch(gRevision *revision, gPathSpec *spec)
{
    gDiffList *changes = gRevisionChanges(revision);
    if (!changes)
        return nullptr;
    return spec ? xDiffListFilter(changes, spec) : xDiffListDup(changes);
}

// A path without components, such as "" or "/", gives the commit's root tree. The caller owns the
// object returned.
gObject *gRevisionEntry(gRevision *revision, const wchar_t *path)
{
    if (!revision || !revision->repository || !path) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    gRepository *repository = revision->repository;
    gRemote *remote = gRepositoryHasRemote(repository) ? gRemoteOpen(repository, nullptr) : nullptr;
    // With a remote open, the commit has to be fetched before its tree id can be read, and the
    // tree before it can be opened. Without one, only what the repository already holds is used.
    bool present = !remote || gRemoteDownloadObject(remote, &revision->id);
    gCommit *commit = present ? gCommitByid(repository, &revision->id) : nullptr;
    present = commit && (!remote || gRemoteDownloadObject(remote, gCommitTreeId(commit)));
    gObject *current = present ? gCommitTree(commit) : nullptr;
    gCommitFree(commit);
    for (const std::wstring &name : componentsOf(path)) {
        if (!current)
            break;
        // Components remain but the object is no tree: for "src/a.c/b" with a.c a file, this is
        // met at "b".
        if (!gObjectIsTree(current)) {
            gRaiseNotFound(L"%s", path);
            gObjectFree(current);
            current = nullptr;
            break;
        }
        // The child is looked up while its parent is still alive, since childOf reads the parent's
        // entries and repository; only then is the parent released.
        gObject *child = childOf(current, name, remote);
        gObjectFree(current);
        current = child;
    }
    gRemoteClose(remote);
    if (!current)
        X_LOG_FAILURE(kRevisionSource);
    return current;
}
