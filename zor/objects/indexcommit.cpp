// The commit of a selection of working changes: HEAD's tree plus exactly
// the selected changes, whatever else the working index holds.
#include "objects/index.h"
#include "objects/message.h"

#include "common/failure.h"
#include "zor/error.h"

namespace {

// Commits chosen working changes by turning the path spec into a status list and applying each
// entry to two indexes: the caller's working index and a temporary one loaded from HEAD. The
// commit is written from the temporary index, so whatever else is staged stays out of it. The
// working index goes to disk last, after the commit exists. Without a spec there is no selection,
// and the working index itself is committed as it stands.
const wchar_t kSource[] = L"objects/index";

bool isRemoval(gStatus status)
{
    return status == gStatusDeleted || status == gStatusMissing;
}

// Ignored and untracked files count too: once the status list holds one, it is staged just like a
// modified file.
bool isAddition(gStatus status)
{
    return status == gStatusAdded || status == gStatusModified || status == gStatusIgnored ||
           status == gStatusUntracked;
}

// The result is dropped on purpose: a path may be gone from one index and still be in the other,
// and that must not stop the commit.
void removeQuietly(gIndex *index, const wchar_t *path)
{
    gIndexRemoveEntry(index, path);
}

// Stages the working file and copies its new entry into the commit index.
bool addBoth(gIndex *working, gIndex *commit, const wchar_t *path)
{
    if (!gIndexAddBypath(working, path))
        return false;
    // Reading the entry back, instead of adding the file a second time, gives both indexes the
    // same blob even if the file changes meanwhile.
    const gIndexEntry *entry = gIndexEntryBypath(working, path);
    return entry && gIndexEntryAdd(commit, entry);
}

// Removals get a pass of their own before the additions: with a/b deleted and a new file a,
// neither index still holds a/b when a goes in. On false, entries applied so far stay in both
// indexes in memory, and gIndexCommit skips its writes.
bool applySelection(gIndex *working, gIndex *commit, gStatusList *list)
{
    size_t count = gStatusListLength(list);
    for (size_t i = 0; i < count; ++i) {
        const gStatusEntry *entry = gStatusListEntry(list, i);
        if (isRemoval(gStatusEntryStatus(entry))) {
            removeQuietly(working, gStatusEntryPath(entry));
            removeQuietly(commit, gStatusEntryPath(entry));
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const gStatusEntry *entry = gStatusListEntry(list, i);
        gStatus status = gStatusEntryStatus(entry);
        if (isRemoval(status))
            continue;
        if (!isAddition(status)) {
            // Conflicted, copied or unreadable paths cannot be committed.
            gRaiseInvalidArgs(L"%s", gStatusEntryPath(entry));
            X_LOG_FAILURE(kSource);
            return false;
        }
        if (!addBoth(working, commit, gStatusEntryPath(entry)))
            return false;
    }
    return true;
}

} // namespace

gCommit *gIndexCommit(gIndex *index, gPathSpec *spec, const wchar_t *reference, const wchar_t *author,
                      const wchar_t *message)
{
    if (!index || !index->repository || !author || !message) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    if (!spec)
        return gIndexWriteCommit(index, reference, author, message);

    // The flags below are set on a duplicate, so the caller's spec keeps its own.
    gPathSpec *changes = gPathSpecDup(spec);
    if (!changes)
        return nullptr;
    gPathSpecSetOn(changes, gPathSpecExcludeUnchanged | gPathSpecExcludeRenamed | gPathSpecExcludeTypeChanged);
    gStatusList *list = gStatusListBuild(index, changes);
    gCommit *commit = nullptr;
    // An empty selection is an error, so no commit that merely repeats HEAD's tree is made here.
    if (!list || !gStatusListLength(list)) {
        gRaiseNotFound(L"%s", xMessageText(L"odb.eNoChangesToCommit"));
    } else {
        // The working index keeps the committed changes staged, written only
        // once the commit is made.
        gIndex *selection = gIndexByref(index->repository, L"HEAD");
        if (selection && applySelection(index, selection, list)) {
            commit = gIndexWriteCommit(selection, reference, author, message);
            if (commit && !gIndexWrite(index)) {
                gCommitFree(commit);
                commit = nullptr;
            }
        }
        gIndexFree(selection);
    }
    gStatusListFree(list);
    gPathSpecFree(changes);
    return commit;
}
