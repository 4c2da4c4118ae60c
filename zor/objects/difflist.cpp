// Diff lists as containers: making, copying, selecting by path spec and
// looking entries up by path.
#include "objects/diff.h"

#include "common/failure.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

// Holds diff entries in a vector that owns them, with a path map beside it that is built on the
// first lookup and points to the same entries. Copying and filtering both go through keep, which
// hands a fresh copy to the new list or frees it. Filtering and matching share the same tests, so
// they agree on which entries a spec selects. Statuses are compared as libgit2's delta numbers: 1
// is added, 2 deleted and 4 renamed.
const wchar_t kSource[] = L"objects/diff";

gDiffFile *fileDup(const gDiffFile *file)
{
    auto *copy = static_cast<gDiffFile *>(gMalloc(sizeof(gDiffFile)));
    if (!copy)
        return nullptr;
    *copy = *file;
    // The struct copy above also copied the path pointer. It is replaced at once, since two
    // records owning one string would free it twice.
    copy->path = gStrdupW(file->path ? file->path : L"");
    if (!copy->path) {
        gFree(copy);
        return nullptr;
    }
    return copy;
}

// The key an entry is found by: its new path, the old one for a deletion.
const wchar_t *keyOf(const gDiffEntry *entry)
{
    return gDiffEntryNewPath(entry);
}

// The exclude options are consecutive bits in the order of the delta statuses, so shifting the
// first one by the status finds the right bit: a deletion, status 2, tests
// gPathSpecExcludeUnchanged << 2. The range check comes first to keep the shift in bounds, and a
// status such as 11 is never wanted.
bool statusWanted(int status, uint32_t options)
{
    return status >= 0 && status <= 10 && !(options & (gPathSpecExcludeUnchanged << status));
}

// A copy of a renamed entry reduced to one of its halves.
gDiffEntry *halfOf(const gDiffEntry *entry, int status)
{
    gDiffEntry *copy = xDiffEntryDup(entry);
    if (!copy)
        return nullptr;
    copy->status = status;
    copy->similarity = 0;
    copy->fileCount = 1;
    gDiffFile **dropped = status == 1 ? &copy->oldFile : &copy->newFile;
    xDiffFileFree(*dropped);
    *dropped = nullptr;
    return copy;
}

// Takes over copy whatever happens: the list owns it on true, and it is freed on false. A null
// copy counts as failure, so callers can pass the result of a duplication without checking it.
bool keep(gDiffList *result, gDiffEntry *copy)
{
    if (copy && xDiffListPush(result, copy))
        return true;
    xDiffEntryFree(copy);
    return false;
}

// Judges one half of a rename by its own status and path. For a move from a.txt to b.txt and a
// spec that matches only a.txt, status 2 passes and status 1 doesn't.
bool splitWanted(const gDiffEntry *entry, gPathSpec *spec, int status)
{
    uint32_t options = gPathSpecOptions(spec);
    if (options & (gPathSpecExcludeUnchanged << status))
        return false;
    const gDiffFile *file = status == 1 ? entry->newFile : entry->oldFile;
    return file && gPathSpecMatched(spec, file->path);
}

} // namespace

gDiffList *xDiffListNew(size_t capacity)
{
    auto *list = static_cast<gDiffList *>(gCalloc(1, sizeof(gDiffList)));
    if (!list)
        return nullptr;
    // Registers xDiffEntryFree as the vector's element destructor, which is why that function
    // takes a void pointer. The zeroed paths field means that no map exists yet.
    if (!gVectorInitPtr(&list->entries, capacity, nullptr, xDiffEntryFree)) {
        gFree(list);
        return nullptr;
    }
    return list;
}

// On success the list owns the entry; on failure it still belongs to the caller, who must free it.
bool xDiffListPush(gDiffList *list, gDiffEntry *entry)
{
    if (!gVectorPush(&list->entries, entry))
        return false;
    if (list->paths && !gHashmapInsert(list->paths, keyOf(entry), entry)) {
        // Takes the entry back out without destroying it, so that the vector and the map stay in
        // step and the caller can still free it.
        gVectorPop(&list->entries, false);
        return false;
    }
    return true;
}

void xDiffFileFree(gDiffFile *file)
{
    if (!file)
        return;
    gFree(file->path);
    gFree(file);
}

void xDiffEntryFree(void *element)
{
    auto *entry = static_cast<gDiffEntry *>(element);
    if (!entry)
        return;
    xDiffFileFree(entry->oldFile);
    xDiffFileFree(entry->newFile);
    gFree(entry);
}

// Makes a deep copy, files and paths included. Starting from zeroed memory lets xDiffEntryFree
// clean up when only the first file could be copied.
gDiffEntry *xDiffEntryDup(const gDiffEntry *entry)
{
    auto *copy = static_cast<gDiffEntry *>(gCalloc(1, sizeof(gDiffEntry)));
    if (!copy)
        return nullptr;
    copy->status = entry->status;
    copy->flags = entry->flags;
    copy->similarity = entry->similarity;
    copy->fileCount = entry->fileCount;
    bool ok = (!entry->oldFile || (copy->oldFile = fileDup(entry->oldFile))) &&
              (!entry->newFile || (copy->newFile = fileDup(entry->newFile)));
    if (!ok) {
        xDiffEntryFree(copy);
        return nullptr;
    }
    return copy;
}

// The path map isn't copied; the new list builds its own on its first lookup. Null means a copy
// failed, and nothing is raised here.
gDiffList *xDiffListDup(const gDiffList *list)
{
    gDiffList *copy = xDiffListNew(gDiffListLength(list));
    for (size_t i = 0; copy && i < gDiffListLength(list); ++i) {
        if (!keep(copy, xDiffEntryDup(gDiffListEntry(list, i)))) {
            gDiffListFree(copy);
            copy = nullptr;
        }
    }
    return copy;
}

// Tests only the key path, so a rename that isn't split is found by its new path and not by its
// old one. The spec must not be null.
bool xDiffEntryIsMatch(const gDiffEntry *entry, gPathSpec *spec)
{
    return statusWanted(entry->status, gPathSpecOptions(spec)) && gPathSpecMatched(spec, keyOf(entry));
}

gDiffList *xDiffListFilter(const gDiffList *list, gPathSpec *spec)
{
    gDiffList *result = xDiffListNew(0);
    if (!result) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    bool ok = true;
    bool splitRenames = gPathSpecIsOn(spec, gPathSpecExcludeRenamed);
    for (size_t i = 0; ok && i < gDiffListLength(list); ++i) {
        const gDiffEntry *entry = gDiffListEntry(list, i);
        // Without a spec every entry is copied, renames included.
        if (!spec) {
            ok = keep(result, xDiffEntryDup(entry));
        } else if (entry->status == 4 && splitRenames) {
            // The halves are tested separately, so a rename can give two entries, one or none. If
            // old/a moved to new/a and the spec covers only new, the result is a single addition
            // with fileCount 1.
            if (splitWanted(entry, spec, 1))
                ok = keep(result, halfOf(entry, 1));
            if (ok && splitWanted(entry, spec, 2))
                ok = keep(result, halfOf(entry, 2));
        } else if (xDiffEntryIsMatch(entry, spec)) {
            ok = keep(result, xDiffEntryDup(entry));
        }
    }
    if (!ok) {
        gDiffListFree(result);
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    // Nothing selected under gPathSpecMustMatch returns null with no error raised, the same answer
    // runDiff gives for a fresh comparison.
    if (gDiffListIsEmpty(result) && gPathSpecIsOn(spec, gPathSpecMustMatch)) {
        gDiffListFree(result);
        return nullptr;
    }
    return result;
}

// Answers whether xDiffListFilter would select something, but copies nothing and stops at the
// first hit.
bool xDiffListMatches(const gDiffList *list, gPathSpec *spec)
{
    // No spec, or one without patterns, matches even an empty list, and the exclude options aren't
    // looked at.
    if (!spec || gPathSpecCount(spec) == 0)
        return true;
    bool splitRenames = gPathSpecIsOn(spec, gPathSpecExcludeRenamed);
    for (size_t i = 0; i < gDiffListLength(list); ++i) {
        const gDiffEntry *entry = gDiffListEntry(list, i);
        if (entry->status == 4 && splitRenames) {
            if (splitWanted(entry, spec, 1) || splitWanted(entry, spec, 2))
                return true;
        } else if (xDiffEntryIsMatch(entry, spec)) {
            return true;
        }
    }
    return false;
}

size_t gDiffListLength(const gDiffList *list)
{
    if (!list) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return gVectorSize(&list->entries);
}

bool gDiffListIsEmpty(const gDiffList *list)
{
    if (!list) {
        X_INVALID_ARGS(kSource);
        return true;
    }
    return gVectorSize(&list->entries) == 0;
}

// The entry still belongs to the list, so callers must not free it. An index past the end raises
// an error and returns null.
gDiffEntry *gDiffListEntry(const gDiffList *list, size_t index)
{
    if (!list) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gDiffEntry *entry = nullptr;
    if (!gVectorAt(&list->entries, index, &entry)) {
        gRaiseInvalidArgs(nullptr);
        return nullptr;
    }
    return entry;
}

// Finds an entry by its new path, or by the old one for a deletion. The list isn't const because
// the first call stores the map in it; from then on xDiffListPush keeps the map up to date, and
// the path of a listed entry must not change.
gDiffEntry *gDiffListLookup(gDiffList *list, const wchar_t *path)
{
    if (!list || !path) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    if (!list->paths) {
        list->paths = gHashmapNew();
        for (size_t i = 0; list->paths && i < gVectorSize(&list->entries); ++i) {
            gDiffEntry *entry = gDiffListEntry(list, i);
            if (!gHashmapInsert(list->paths, keyOf(entry), entry)) {
                // A partial map would make later lookups miss entries, so it is dropped; the null
                // pointer ends the loop and lets the next call try again.
                gHashmapFree(list->paths);
                list->paths = nullptr;
            }
        }
        if (!list->paths) {
            gRaiseNoMemory(nullptr);
            X_LOG_FAILURE(kSource);
            return nullptr;
        }
    }
    auto *entry = static_cast<gDiffEntry *>(gHashmapAt(list->paths, path));
    if (!entry)
        gRaiseNotFound(nullptr);
    return entry;
}
