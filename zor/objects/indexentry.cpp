// Index entries: libgit2's entry layout under the library's name, with owned
// copies and an entry made from a working file.
#include <sys/stat.h>

#include <cerrno>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/index.h"
#include "objects/narrow.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/strings.h"

// Makes, copies, reads and frees index entries that share libgit2's memory layout, so pointers are
// cast between the two types without conversion. The assertion compares sizes only; the order of
// the fields has to be kept in step by hand. Entries made here own their path string and end in
// gIndexEntryFree, while those returned by a lookup belong to the index, must not be freed and may
// dangle once it changes. Readers accept a null entry and answer with a neutral value.
static_assert(sizeof(gIndexEntry) == sizeof(git_index_entry), "entries pass to libgit2 unconverted");

namespace {

const wchar_t kSource[] = L"objects/index";
// The stage takes bits 12 and 13 of an entry's flags, which gives the values 0 to 3.
const uint16_t kStageMask = 0x3000;
const int kStageShift = 12;

// Zeroed allocation leaves every field but the path at 0. The single check on copy covers both
// allocations, since copy is also null when the entry could not be had.
gIndexEntry *entryWithPath(const char *path)
{
    gIndexEntry *entry = (gIndexEntry *)gCalloc(1, sizeof(gIndexEntry));
    char *copy = entry ? gStrdupA(path) : nullptr;
    if (!copy) {
        gFree(entry);
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    entry->path = copy;
    return entry;
}

// Gives the mode in Git's terms: a folder maps to a gitlink, and one execute bit of the three is
// enough for an executable. 0750 & 0111 is 0110, so 0100755; 0640 & 0111 is 0, so 0100644.
uint32_t modeOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return 0160000;
    if (S_ISLNK(mode))
        return 0120000;
    return (mode & 0111) ? 0100755 : 0100644;
}

} // namespace

// Deep copy that the caller frees. A null path in the source becomes an empty string, so the
// copy's path is never null.
gIndexEntry *gIndexEntryNew(const gIndexEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gIndexEntry *copy = entryWithPath(entry->path ? entry->path : "");
    if (!copy)
        return nullptr;
    // The struct assignment overwrites path with the source's pointer. Without saving and
    // restoring it, the new string would leak and both entries would share one, to be freed twice.
    const char *path = copy->path;
    *copy = *entry;
    copy->path = path;
    return copy;
}

gIndexEntry *gIndexEntryDup(const gIndexEntry *entry)
{
    return gIndexEntryNew(entry);
}

// Only for entries from gIndexEntryNew, gIndexEntryDup or gIndexEntryStat: it frees the path as
// well, which a looked-up entry does not own.
void gIndexEntryFree(gIndexEntry *entry)
{
    if (!entry)
        return;
    gFree((void *)entry->path);
    gFree(entry);
}

// Fills an entry from the file's status without reading its content, so the blob id stays zero. A
// missing file or a folder is an error.
gIndexEntry *gIndexEntryStat(gIndex *index, const wchar_t *path)
{
    if (!index || !path || !index->repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    const wchar_t *workdir = gRepositoryWorkdir(index->repository);
    wchar_t full[G_PATH_MAX];
    const char *narrow = gStrtoutf8(path);
    if (!workdir || !narrow || !gPathBuild(full, workdir, path, nullptr))
        return nullptr;
    struct stat info;
    // Cleared so that an ENOENT left by an earlier call is not taken for the reason this one
    // failed.
    errno = 0;
    if (!gFileStatW(full, &info)) {
        if (errno == ENOENT) {
            gRaiseStdErr(ENOENT, L"%s", path);
            return nullptr;
        }
        // When the status fails for another reason than a missing file, the caller still gets an
        // entry, with the path set and mode, size and times 0.
        return entryWithPath(narrow);
    }
    if (S_ISDIR(info.st_mode)) {
        gRaiseStdErr(EISDIR, L"%s", path);
        return nullptr;
    }
    gIndexEntry *entry = entryWithPath(narrow);
    if (!entry)
        return nullptr;
    entry->ctimeSeconds = (int32_t)info.st_ctime;
    entry->mtimeSeconds = (int32_t)info.st_mtime;
    entry->dev = (uint32_t)info.st_dev;
    entry->ino = (uint32_t)info.st_ino;
    entry->uid = info.st_uid;
    entry->gid = info.st_gid;
    // Keeps the low 32 bits, as the index format does: a file of 4 GiB plus 5 bytes is recorded as
    // 5.
    entry->fileSize = (uint32_t)info.st_size;
    // Working files carry no trustworthy execute bit, so every regular file
    // is staged as an ordinary file.
    entry->mode = modeOf(S_ISREG(info.st_mode) ? (S_IFREG | 0666) : info.st_mode);
    return entry;
}

bool gIndexEntrySetStage(gIndexEntry *entry, int stage)
{
    if (!entry || stage == -1) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // Replaces the two stage bits and keeps the rest: flags 0x1005 with stage 2 become 0x0005 |
    // 0x2000 = 0x2005. Larger stages wrap, so 5 is stored as 1.
    entry->flags = (uint16_t)((entry->flags & ~kStageMask) | ((stage & 3) << kStageShift));
    return true;
}

bool gIndexEntryAdd(gIndex *index, const gIndexEntry *entry)
{
    if (!index || !entry) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // libgit2 stores its own copy, so the caller keeps ownership of the entry it passed.
    int rc = git_index_add(index->git, (const git_index_entry *)entry);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return false;
    }
    return true;
}

// Counts entries, not paths: a conflicted path can hold up to three.
size_t gIndexEntryCount(gIndex *index)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return git_index_entrycount(index->git);
}

const gIndexEntry *gIndexEntryBypath(gIndex *index, const wchar_t *path)
{
    if (!index || !path) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    const char *narrow = X_NARROW(path, kSource);
    if (!narrow)
        return nullptr;
    const git_index_entry *entry = git_index_get_bypath(index->git, narrow, GIT_INDEX_STAGE_NORMAL);
    // A conflicted path has no stage 0 entry, so our side stands in for it; if our side lacks the
    // path too, it is reported as not found.
    if (!entry)
        entry = git_index_get_bypath(index->git, narrow, GIT_INDEX_STAGE_OURS);
    if (!entry)
        gRaiseNotFound(L"%s", path);
    return (const gIndexEntry *)entry;
}

// n counts from 0 in the index's sorted order; a value past the end raises not found.
const gIndexEntry *gIndexEntryByindex(gIndex *index, size_t n)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    const git_index_entry *entry = git_index_get_byindex(index->git, n);
    if (!entry)
        gRaiseNotFound(nullptr);
    return (const gIndexEntry *)entry;
}

const wchar_t *gIndexEntryPath(const gIndexEntry *entry)
{
    return entry ? gStrfromutf8(entry->path) : nullptr;
}

// -1 cannot be mistaken for a real stage, and gIndexEntrySetStage refuses it.
int gIndexEntryStage(const gIndexEntry *entry)
{
    return entry ? git_index_entry_stage((const git_index_entry *)entry) : -1;
}

bool gIndexEntryIsConflict(const gIndexEntry *entry)
{
    return entry && git_index_entry_is_conflict((const git_index_entry *)entry);
}

// Points into the entry, so it is valid only as long as the entry is.
const gOid *gIndexEntryID(const gIndexEntry *entry)
{
    return entry ? &entry->id : nullptr;
}

gTime gIndexEntryCTime(const gIndexEntry *entry)
{
    return entry ? gTimeMake(entry->ctimeSeconds, entry->ctimeNanoseconds) : gTimeMake(0, 0);
}

gTime gIndexEntryMTime(const gIndexEntry *entry)
{
    return entry ? gTimeMake(entry->mtimeSeconds, entry->mtimeNanoseconds) : gTimeMake(0, 0);
}

uint32_t gIndexEntryDev(const gIndexEntry *entry)
{
    return entry ? entry->dev : 0;
}

uint32_t gIndexEntryIno(const gIndexEntry *entry)
{
    return entry ? entry->ino : 0;
}

uint32_t gIndexEntryMode(const gIndexEntry *entry)
{
    return entry ? entry->mode : 0;
}

uint32_t gIndexEntryUID(const gIndexEntry *entry)
{
    return entry ? entry->uid : 0;
}

uint32_t gIndexEntryGID(const gIndexEntry *entry)
{
    return entry ? entry->gid : 0;
}

uint32_t gIndexEntrySize(const gIndexEntry *entry)
{
    return entry ? entry->fileSize : 0;
}

uint16_t gIndexEntryFlags(const gIndexEntry *entry)
{
    return entry ? entry->flags : 0;
}

uint16_t gIndexEntryFlagsEx(const gIndexEntry *entry)
{
    return entry ? entry->flagsExtended : 0;
}
