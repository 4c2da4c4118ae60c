// The index handle, shared by the sources that work on a working index.
#ifndef ZOR_OBJECTS_INDEX_H
#define ZOR_OBJECTS_INDEX_H

#include <git2.h>

#include <string>
#include <vector>

#include "zor/file.h"
#include "zor/index.h"
#include "zor/notify.h"

struct gIndex {
    git_index *git;
    gRepository *repository; // borrowed; NULL for a bare in-memory index
    gFlock *lock;            // held on the index file while the handle lives
};

// Asks whether to retry, skip or cancel when a path cannot be moved away:
// the chosen button (1 retry, 2 skip, 3 cancel), -1 without a receiver.
int xIndexRetryOrSkip(gNotify *notify, const wchar_t *path);

// gIndexFixupGitkeep that adds to made the markers it had to create
// (relative paths), so that a failed operation can take them away.
bool xIndexFixupGitkeep(gIndex *index, const wchar_t *path, std::vector<std::wstring> *made);

// The repository's index as its handle holds it in memory, without
// looking for staged entries (gIndexHead does).
gIndex *xIndexOpen(gRepository *repository);

// A path an add changed in the index: staged from its working file, or
// (removed) taken out because the file is gone; existed tells whether the
// index held the path at stage 0 before.
struct xStagedPath {
    std::string path;
    bool existed;
    bool removed;
};

// gIndexAddBypath for a working file just written from the blob: the same
// entry, made from the file's status where the add would do nothing more,
// without writing the content to the object store again.
bool xIndexAddWritten(gIndex *index, const wchar_t *path, const gOid *blob);
// gIndexAddBypath of a working file that likely still holds what the
// index has staged for it: the same entry, made as xIndexAddWritten makes
// it when the content is the staged one.
bool xIndexRestage(gIndex *index, const wchar_t *path);

// gIndexAdd that lists the paths it changed, when staged is not NULL.
bool xIndexAddPaths(gIndex *index, gPathSpec *spec, std::vector<xStagedPath> *staged);

// Staging within a facade session. The index file stays as it is; what
// the add changed is appended to the staging journal beside it (".git/
// index.staged") and synced, which makes the add durable at the cost of
// one small write instead of a rewrite of the whole index. The journal is
// replayed onto the index, which is then written once, synced, the next
// time anyone opens the index through gIndexHead or locks it in a
// transaction (xIndexJournalFlush), and when the facade's connection ends.
bool xIndexStage(gRepository *repository, gPathSpec *spec);

// Writes what the staging journal holds into the index file and removes
// the journal; true at once when there is none. Every user of the index
// calls it before it takes the index's lock or reads the index, so that no
// change of the index is made under a journal whose entries would then be
// lost, and every reader sees what was staged.
bool xIndexJournalFlush(gRepository *repository);

#endif
