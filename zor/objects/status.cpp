// Status of a working copy: libgit2's status bits folded into the library's
// codes and kept in a list with a lazily built path map.
#include "objects/status.h"

#include <git2.h>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/index.h"
#include "objects/message.h"
#include "objects/pathspec.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "zor/util.h"

namespace {

// Turns libgit2's status bits into single gStatus codes and offers them as a list, through a
// callback or for one file. A path spec acts twice: xStatusOptions turns it into flags that shape
// libgit2's walk, and xStatusIsWanted then filters each folded code. gStatusListBuild copies what
// passes into entries the list owns, while gStatusForeach hands it straight to the callback. An
// entry keeps the raw bits beside its code, so that the index and working-directory sides can
// still be told apart later.
const wchar_t kSource[] = L"objects/status";

bool statusOptions(git_status_options *options, gPathSpec *spec)
{
    git_status_options_init(options, GIT_STATUS_OPTIONS_VERSION);
    options->show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
    options->flags = xStatusOptions(spec);
    if (!spec)
        return true;
    // Without its patterns the walk would silently cover every path.
    const git_strarray *strings = xPathSpecStrings(spec);
    if (!strings)
        return false;
    // Copies only the pointer and the count; the strings stay with the spec, which must live until
    // the walk is over.
    options->pathspec = *strings;
    return true;
}

// Returns null without raising anything; gStatusListBuild raises the memory failure. The entry
// owns its strings.
gStatusEntry *entryNew(const git_status_entry *git, gStatus status)
{
    gStatusEntry *entry = (gStatusEntry *)gCalloc(1, sizeof(gStatusEntry));
    if (!entry)
        return nullptr;
    entry->status = status;
    entry->bits = git->status;
    // The HEAD-to-index side gives the path when there is one; an entry changed only in the
    // working directory has just the other delta.
    const git_diff_delta *delta = git->head_to_index ? git->head_to_index : git->index_to_workdir;
    entry->path = gStrdupfromutf8(delta->new_file.path);
    if (git->head_to_index && (git->status & GIT_STATUS_INDEX_RENAMED))
        entry->from = gStrdupfromutf8(git->head_to_index->old_file.path);
    // A missing from is a failure only under the same condition that set it above. The entry came
    // zeroed, so it can be freed half built.
    if (!entry->path || ((git->status & GIT_STATUS_INDEX_RENAMED) && git->head_to_index && !entry->from)) {
        xStatusEntryFree(entry);
        return nullptr;
    }
    // Without a HEAD-to-index delta both ids stay zero from gCalloc.
    if (git->head_to_index) {
        gMemcpy(&entry->oldId, &git->head_to_index->old_file.id, sizeof(gOid));
        gMemcpy(&entry->newId, &git->head_to_index->new_file.id, sizeof(gOid));
    }
    return entry;
}

gStatusList *listNew(size_t capacity)
{
    gStatusList *list = (gStatusList *)gCalloc(1, sizeof(gStatusList));
    if (!list) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    // The capacity is at least 1 even for an empty status. The vector gets no comparison, since
    // ordering is done by xStatusListSort, but it does get the function that frees its entries.
    if (!gVectorInitPtr(&list->entries, capacity ? capacity : 1, nullptr, xStatusEntryFree)) {
        gFree(list);
        return nullptr;
    }
    return list;
}

// Travels through libgit2 as the untyped payload. It sits on the stack of gStatusForeach, which
// outlasts the walk.
struct ForeachContext {
    uint32_t options;
    gStatusCallback callback;
    void *user;
};

int foreachOne(const char *path, unsigned int bits, void *payload)
{
    ForeachContext *context = (ForeachContext *)payload;
    gStatus status = xStatusFromGit(bits);
    // An unwanted entry returns 0 so that the walk goes on; otherwise the callback's own value
    // goes back to libgit2, where non-zero stops it.
    if (!xStatusIsWanted(context->options, status))
        return 0;
    return context->callback(gStrfromutf8(path), status, context->user);
}

// The HEAD-to-index side of libgit2's bits; unknown when it has none.
gStatus indexSide(uint32_t bits)
{
    // The first match wins, so the order is the ranking: a file both renamed and modified in the
    // index counts as renamed.
    if (bits & GIT_STATUS_INDEX_TYPECHANGE)
        return gStatusTypeChanged;
    if (bits & GIT_STATUS_INDEX_NEW)
        return gStatusAdded;
    if (bits & GIT_STATUS_INDEX_DELETED)
        return gStatusDeleted;
    if (bits & GIT_STATUS_INDEX_RENAMED)
        return gStatusRenamed;
    if (bits & GIT_STATUS_INDEX_MODIFIED)
        return gStatusModified;
    return gStatusUnknown;
}

struct SortContext {
    xStatusCompare compare;
    void *context;
};

int compareSlots(const void *a, const void *b, void *payload)
{
    SortContext *sort = (SortContext *)payload;
    // The sort passes the addresses of the vector's slots, and each slot holds a pointer to an
    // entry, hence the extra dereference.
    return sort->compare(*(const gStatusEntry *const *)a, *(const gStatusEntry *const *)b, sort->context);
}

} // namespace

gStatus xStatusFromGit(uint32_t bits)
{
    // GIT_STATUS_CURRENT is 0, so it has to be compared for equality; a bit test would never
    // match.
    if (bits == GIT_STATUS_CURRENT)
        return gStatusUnchanged;
    if (bits & GIT_STATUS_IGNORED)
        return gStatusIgnored;
    if (bits & GIT_STATUS_CONFLICTED)
        return gStatusConflicted;
    // Tested before the index side: a file staged as new and then deleted from disk is missing,
    // not added. It counts as deleted only when the index has dropped it too.
    if (bits & GIT_STATUS_WT_DELETED)
        return (bits & GIT_STATUS_INDEX_DELETED) ? gStatusDeleted : gStatusMissing;
    gStatus index = indexSide(bits);
    // A staged change outranks one in the working directory, so GIT_STATUS_INDEX_NEW with
    // GIT_STATUS_WT_MODIFIED gives gStatusAdded.
    if (index != gStatusUnknown)
        return index;
    if (bits & GIT_STATUS_WT_NEW)
        return gStatusUntracked;
    if (bits & GIT_STATUS_WT_MODIFIED)
        return gStatusModified;
    return gStatusUnknown;
}

bool xStatusIsWanted(uint32_t options, gStatus status)
{
    // A code outside the range has no exclusion bit and is kept; the check also keeps the shift
    // below within bounds.
    if (status < gStatusUnchanged || status > gStatusMissing)
        return true;
    // Relies on the exclusion options following the order of gStatus, one bit each from
    // gPathSpecExcludeUnchanged up: code 3 tests that bit shifted left by 3.
    return !(options & (gPathSpecExcludeUnchanged << status));
}

uint32_t xStatusOptions(const gPathSpec *spec)
{
    uint32_t options = gPathSpecOptions(spec);
    // Unmodified files are always asked for here; when the spec excludes them, xStatusIsWanted
    // drops them afterwards.
    uint32_t flags = GIT_STATUS_OPT_INCLUDE_UNMODIFIED;
    // Without this flag a staged rename shows up as one deleted and one added path.
    if (!(options & gPathSpecExcludeRenamed))
        flags |= GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX;
    if (options & gPathSpecExactPath)
        flags |= GIT_STATUS_OPT_DISABLE_PATHSPEC_MATCH;
    // The recursion flag reports the files inside an untracked directory one by one, not just the
    // directory.
    if (!(options & gPathSpecExcludeUntracked))
        flags |= GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS;
    if (!(options & gPathSpecExcludeIgnored))
        flags |= GIT_STATUS_OPT_INCLUDE_IGNORED | GIT_STATUS_OPT_RECURSE_IGNORED_DIRS;
    if (!(options & gPathSpecExcludeUnreadable))
        flags |= GIT_STATUS_OPT_INCLUDE_UNREADABLE;
    return flags;
}

void xStatusEntryFree(void *pointer)
{
    gStatusEntry *entry = (gStatusEntry *)pointer;
    if (!entry)
        return;
    gFree(entry->from);
    gFree(entry->path);
    gFree(entry);
}

bool xStatusListSort(gStatusList *list, xStatusCompare compare, void *context)
{
    if (!list || !compare) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    SortContext sort{compare, context};
    // Only the pointers move, so entries handed out earlier stay valid, and so does the path map,
    // which refers to entries and not positions.
    gQuickSort(gVectorData(&list->entries), gVectorSize(&list->entries), sizeof(gStatusEntry *), compareSlots,
               &sort);
    return true;
}

const wchar_t *gStatusName(gStatus status)
{
    // Indexed by the code itself, so the order must match gStatus from gStatusUnchanged to
    // gStatusMissing. A code added there needs its key at the same place.
    static const wchar_t *const keys[] = {
        L"status.sUnchanged", L"status.sAdded",     L"status.sDeleted",    L"status.sModified",
        L"status.sRenamed",   L"status.sCopied",    L"status.sIgnored",    L"status.sUntracked",
        L"status.sTypechange", L"status.sUnreadable", L"status.sConflicted", L"status.sMissing",
    };
    const wchar_t *key = (status >= gStatusUnchanged && status <= gStatusMissing) ? keys[status] : L"status.sUnkonwn";
    return xMessageText(key);
}

gStatus gStatusFile(gRepository *repository, const wchar_t *path)
{
    if (!repository || !path) {
        X_INVALID_ARGS(kSource);
        return gStatusUnknown;
    }
    unsigned int bits = 0;
    int rc = git_status_file(&bits, xRepositoryGit(repository), gStrtoutf8(path));
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        // xStatusFromGit can return gStatusUnknown as well, so that value alone does not prove
        // that an error was raised.
        return gStatusUnknown;
    }
    return xStatusFromGit(bits);
}

gStatusList *gStatusListBuild(gIndex *index, gPathSpec *spec)
{
    if (!index || !index->repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_status_options options;
    if (!statusOptions(&options, spec))
        return nullptr;
    git_status_list *git = nullptr;
    int rc = git_status_list_new(&git, xRepositoryGit(index->repository), &options);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return nullptr;
    }
    size_t count = git_status_list_entrycount(git);
    gStatusList *list = listNew(count);
    for (size_t i = 0; list && i < count; ++i) {
        const git_status_entry *gitEntry = git_status_byindex(git, i);
        gStatus status = xStatusFromGit(gitEntry->status);
        if (!xStatusIsWanted(gPathSpecOptions(spec), status))
            continue;
        gStatusEntry *entry = entryNew(gitEntry, status);
        // An entry that was not pushed still belongs to this function and is freed apart from the
        // list. Clearing list ends the loop but still reaches git_status_list_free below.
        if (!entry || !gVectorPush(&list->entries, entry)) {
            if (!entry)
                X_NO_MEMORY(kSource);
            xStatusEntryFree(entry);
            gStatusListFree(list);
            list = nullptr;
        }
    }
    git_status_list_free(git);
    // Counted after filtering, so a path that matched but whose status the spec excludes also ends
    // as not found.
    if (list && gPathSpecIsOn(spec, gPathSpecMustMatch) && !gVectorSize(&list->entries)) {
        gRaiseNotFound(nullptr);
        gStatusListFree(list);
        return nullptr;
    }
    return list;
}

bool gStatusForeach(gIndex *index, gPathSpec *spec, gStatusCallback callback, void *user)
{
    if (!index || !index->repository || !callback) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    git_status_options options;
    if (!statusOptions(&options, spec))
        return false;
    ForeachContext context{gPathSpecOptions(spec), callback, user};
    int rc = git_status_foreach_ext(xRepositoryGit(index->repository), &options, foreachOne, &context);
    if (rc < -1) {
        gRaiseGitErr(rc, nullptr);
        return false;
    }
    return true;
}

size_t gStatusListLength(const gStatusList *list)
{
    if (!list) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return gVectorSize(&list->entries);
}

gStatusEntry *gStatusListEntry(const gStatusList *list, size_t index)
{
    gStatusEntry *entry = nullptr;
    // Returns null without raising, for a null list as well as for an index past the end.
    if (!list || index >= gVectorSize(&list->entries))
        return nullptr;
    gVectorAt(&list->entries, index, &entry);
    return entry;
}

gStatusEntry *gStatusListLookup(gStatusList *list, const wchar_t *path)
{
    if (!list || !path) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // The map is built on the first lookup, which is why the list is not const here. Lookups from
    // several threads need a lock of their own around that first call.
    if (!list->paths) {
        list->paths = gHashmapNew();
        size_t count = gVectorSize(&list->entries);
        for (size_t i = 0; list->paths && i < count; ++i) {
            gStatusEntry *entry = gStatusListEntry(list, i);
            if (!gHashmapInsert(list->paths, entry->path, entry)) {
                // A half-filled map would report existing paths as missing, so it is dropped. The
                // null pointer ends the loop, and the next lookup builds the map afresh.
                gHashmapFree(list->paths);
                list->paths = nullptr;
            }
        }
        if (!list->paths) {
            X_NO_MEMORY(kSource);
            return nullptr;
        }
    }
    gStatusEntry *entry = (gStatusEntry *)gHashmapAt(list->paths, path);
    if (!entry)
        gRaiseNotFound(nullptr);
    return entry;
}

void gStatusListFree(gStatusList *list)
{
    if (!list)
        return;
    gVectorDeinit(&list->entries);
    gHashmapFree(list->paths);
    gFree(list);
}

const wchar_t *gStatusEntryPath(const gStatusEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return entry->path;
}

const wchar_t *gStatusEntryFrom(const gStatusEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // An entry that was not renamed in the index gives its own path.
    return entry->from ? entry->from : entry->path;
}

gStatus gStatusEntryStatus(const gStatusEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kSource);
        return gStatusUnknown;
    }
    return entry->status;
}

const gOid *gStatusEntryOldId(const gStatusEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // Points into the entry, so it is valid only as long as the list is.
    return &entry->oldId;
}

const gOid *gStatusEntryNewId(const gStatusEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return &entry->newId;
}

gStatus gStatusEntryIndexStatus(const gStatusEntry *entry)
{
    if (!entry->bits)
        return gStatusUnchanged;
    gStatus index = indexSide(entry->bits);
    return index != gStatusUnknown ? index : gStatusUntracked;
}

gStatus gStatusEntryWorkdirStatus(const gStatusEntry *entry)
{
    uint32_t bits = entry->bits;
    if (!bits)
        return gStatusUnchanged;
    if (bits & GIT_STATUS_WT_TYPECHANGE)
        return gStatusTypeChanged;
    if (bits & GIT_STATUS_WT_NEW)
        return gStatusUntracked;
    // Seen from the working directory alone a vanished file is deleted, where xStatusFromGit calls
    // it missing unless the index dropped it too.
    if (bits & GIT_STATUS_WT_DELETED)
        return gStatusDeleted;
    if (bits & GIT_STATUS_WT_RENAMED)
        return gStatusRenamed;
    if (bits & GIT_STATUS_WT_MODIFIED)
        return gStatusModified;
    return gStatusUntracked;
}
