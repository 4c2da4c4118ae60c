// Trash entries: a trashed item, or a file or folder inside a trashed
// folder, with what its slot's record says about where it came from.
#include <errno.h>
#include <wctype.h>

#include <string>

#include "common/failure.h"
#include "objects/trash.h"
#include "zor/error.h"
#include "zor/json.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

// A slot name is 41 characters: two hex digits, one separator and 38 more hex digits, so the
// separator sits at index 2 and the 38 digits start at index 3.
const size_t kSlotLength = 41;

bool isSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

bool isLowerHex(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f');
}

// "xx/yyy..." from the start of text, or false when text has no slot there.
bool parseSlot(const wchar_t *text, std::wstring &slot)
{
    // Each character is tested before the next is read, so a text that ends early fails at its
    // terminator. Upper-case hex digits are refused too.
    for (size_t i = 0; i < kSlotLength; ++i) {
        bool ok = i == 2 ? isSeparator(text[i]) : isLowerHex(text[i]);
        if (!ok)
            return false;
    }
    slot.assign(text, 2);
    // Whichever separator the caller used, the slot is stored with a forward slash, so later joins
    // and searches only have to deal with one form.
    slot += L'/';
    slot.append(text + 3, kSlotLength - 3);
    return true;
}

// An empty side adds no slash. An item trashed from the top folder has an empty orig, and joining
// that with "a.txt" must give "a.txt" and not "/a.txt".
std::wstring joined(const std::wstring &a, const std::wstring &b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a + L'/' + b;
}

std::wstring withSlashes(std::wstring path)
{
    for (wchar_t &c : path) {
        if (c == L'\\')
            c = L'/';
    }
    return path;
}

std::wstring lastComponent(const std::wstring &path)
{
    size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring parentOf(const std::wstring &path)
{
    size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Gives the field its own copy of text. A failure is raised and logged here, so callers only need
// to release the entry and return.
bool setText(wchar_t **field, const std::wstring &text)
{
    if (gStrupdW(field, text.c_str()))
        return true;
    gRaiseNoMemory(nullptr);
    X_LOG_FAILURE(kTrashSource);
    return false;
}

// Fills the status, type and modification time from the item at the entry's
// path in the trash.
bool examine(gTrashEntry *entry)
{
    std::wstring full = xTrashFull(entry->owner, entry->path);
    // The folders on the way to the item are checked before its status is read, because lstat
    // leaves only the last component unfollowed and would pass through a linked folder higher up.
    if (!xTrashPathStaysInside(xTrashFull(entry->owner, L""), entry->path)) {
        gRaiseStdErr(EBADF, L"%s", full.c_str());
        return false;
    }
    if (!xTrashLstat(full, &entry->status)) {
        gRaiseStdErr(errno, L"%s", full.c_str());
        return false;
    }
    std::wstring type;
    // The type is the extension without its dot, so "a.txt" gives "txt". Folders keep an empty
    // type even when their name contains a dot.
    if (!S_ISDIR(entry->status.st_mode)) {
        const wchar_t *extension = gPathFindExt(entry->name);
        if (extension && *extension == L'.')
            type = extension + 1;
    }
    entry->mtime = gTimeMake(entry->status.st_mtime, 0);
    return setText(&entry->type, type);
}

// Takes over the entry: the caller gets it back complete, or it is freed here and null comes back.
// Callers must not free it after a failure.
gTrashEntry *finish(gTrashEntry *entry)
{
    if (examine(entry))
        return entry;
    gTrashEntryFree(entry);
    return nullptr;
}

// Sets what is known without touching the disk; status, type and modification time are left to the
// caller. It stops at the first failed copy, and the strings already set stay with the entry, so
// freeing the entry releases them.
bool fill(gTrashEntry *entry, gRepository *owner, const std::wstring &path, const std::wstring &name,
          const std::wstring &orig, gTime dtime)
{
    entry->owner = owner;
    entry->dtime = dtime;
    return setText(&entry->path, path) && setText(&entry->name, name) && setText(&entry->orig, orig);
}

} // namespace

const wchar_t kTrashSource[] = L"objects/trash";

bool xTrashPathIsPlain(const std::wstring &path)
{
    if (path.empty())
        return false;
    size_t start = 0;
    // The bound includes path.size() so that a trailing separator is seen. For "a/" the second
    // round starts at 2, the size of the path, finds an empty component and refuses it. For "a"
    // start becomes 2, past the size of 1, and the loop ends.
    while (start <= path.size()) {
        size_t end = path.find_first_of(L"/\\", start);
        if (end == std::wstring::npos)
            end = path.size();
        std::wstring component = path.substr(start, end - start);
        if (component.empty() || component == L"." || component == L"..")
            return false;
        start = end + 1;
    }
    return true;
}

bool xTrashPathStaysInside(const std::wstring &base, const std::wstring &path)
{
    std::wstring folder = base;
    size_t start = 0;
    // Only components followed by a separator are looked at. For "ab/cd/f" the checks are base/ab
    // and base/ab/cd, while f may itself be a link.
    for (size_t end; (end = path.find_first_of(L"/\\", start)) != std::wstring::npos; start = end + 1) {
        folder += L'/' + path.substr(start, end - start);
        struct stat status;
        if (!xTrashLstat(folder, &status))
            return true;
        if (S_ISLNK(status.st_mode))
            return false;
    }
    return true;
}

bool xTrashLstat(const std::wstring &full, struct stat *status)
{
    const char *narrow = gStrtoutf8(full.c_str());
    if (!narrow) {
        // Callers report errno after a failure, so a failed conversion has to set it as lstat
        // would.
        errno = ENOMEM;
        return false;
    }
    return lstat(narrow, status) == 0;
}

// An empty path gives the trash folder itself, and a repository without a trash path gives an
// empty string. The path is joined as it is, so callers check it themselves.
std::wstring xTrashFull(gRepository *repository, const std::wstring &path)
{
    const wchar_t *trash = gRepositoryTrash(repository);
    return trash ? joined(trash, path) : std::wstring();
}

gTrashEntry *gTrashEntryNew(void)
{
    gTrashEntry *entry = (gTrashEntry *)gMalloc(sizeof(gTrashEntry));
    if (entry && gTrashEntryInit(entry))
        return entry;
    // A failed gTrashEntryInit has already released the strings, which leaves only the structure
    // to free.
    gFree(entry);
    return nullptr;
}

bool gTrashEntryInit(gTrashEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTrashSource);
        return false;
    }
    // Zeroing comes first so that, if one of the copies below fails, gTrashEntryDeinit meets only
    // null or allocated pointers. It also means that an entry still holding strings must be
    // deinitialized before it is initialized again, or they leak.
    gBzero(entry, sizeof(gTrashEntry));
    if ((entry->path = gStrdupW(L"")) && (entry->name = gStrdupW(L"")) && (entry->orig = gStrdupW(L"")) &&
        (entry->type = gStrdupW(L"")))
        return true;
    gTrashEntryDeinit(entry);
    gRaiseNoMemory(nullptr);
    X_LOG_FAILURE(kTrashSource);
    return false;
}

void gTrashEntryDeinit(gTrashEntry *entry)
{
    if (!entry)
        return;
    gFree(entry->path);
    gFree(entry->name);
    gFree(entry->orig);
    gFree(entry->type);
    // Clearing the pointers keeps a second call from freeing the same strings again.
    entry->path = entry->name = entry->orig = entry->type = nullptr;
}

void gTrashEntryFree(gTrashEntry *entry)
{
    gTrashEntryDeinit(entry);
    gFree(entry);
}

// Copies the stored values without looking at the disk, so the copy shows the item as it was when
// the original was examined. The strings are the copy's own, while the repository pointer is
// shared.
gTrashEntry *gTrashEntryDup(const gTrashEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTrashSource);
        return nullptr;
    }
    gTrashEntry *copy = gTrashEntryNew();
    if (!copy)
        return nullptr;
    copy->status = entry->status;
    copy->mtime = entry->mtime;
    if (fill(copy, entry->owner, gStrsafeW(entry->path), gStrsafeW(entry->name), gStrsafeW(entry->orig),
             entry->dtime) &&
        setText(&copy->type, gStrsafeW(entry->type)))
        return copy;
    gTrashEntryFree(copy);
    return nullptr;
}

gRepository *gTrashEntryOwner(const gTrashEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTrashSource);
        return nullptr;
    }
    return entry->owner;
}

// The path is relative to the trash folder and starts with the slot, as in "xx/yyy.../name". The
// string belongs to the entry and goes away with it.
const wchar_t *gTrashEntryPath(const gTrashEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTrashSource);
        return nullptr;
    }
    return entry->path;
}

const wchar_t *gTrashEntryName(const gTrashEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTrashSource);
        return nullptr;
    }
    return entry->name;
}

// This is the folder the item came from, without the item's own name, and it is empty for an item
// from the top folder.
const wchar_t *gTrashEntryOrig(const gTrashEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTrashSource);
        return nullptr;
    }
    return entry->orig;
}

const wchar_t *gTrashEntryType(const gTrashEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTrashSource);
        return nullptr;
    }
    return entry->type;
}

// The size is what lstat reported for the item itself, so for a symbolic link it describes the
// link and not its target.
uint64_t gTrashEntrySize(const gTrashEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTrashSource);
        return 0;
    }
    return (uint64_t)entry->status.st_size;
}

// A null entry still writes a zero time, so the caller's variable is set whenever time itself is
// not null.
gTime *gTrashEntryDTime(gTime *time, const gTrashEntry *entry)
{
    if (!time)
        return time;
    *time = entry ? entry->dtime : gTimeMake(0, 0);
    if (!entry)
        X_INVALID_ARGS(kTrashSource);
    return time;
}

gTime *gTrashEntryMTime(gTime *time, const gTrashEntry *entry)
{
    if (!time)
        return time;
    *time = entry ? entry->mtime : gTimeMake(0, 0);
    if (!entry)
        X_INVALID_ARGS(kTrashSource);
    return time;
}

bool gTrashEntryIsFile(const gTrashEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTrashSource);
        return false;
    }
    // The mask keeps the file type bits of the mode: 0x81A4, a regular file with permissions 0644,
    // gives 0x8000. A symbolic link has 0xA000 there, so it counts as neither file nor folder.
    return (entry->status.st_mode & 0xF000) == 0x8000;
}

bool gTrashEntryIsDir(const gTrashEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTrashSource);
        return false;
    }
    return (entry->status.st_mode & 0xF000) == 0x4000;
}

bool gTrashEntryIsMatch(const gTrashEntry *entry, gPathSpec *spec)
{
    if (!entry || !spec) {
        X_INVALID_ARGS(kTrashSource);
        return false;
    }
    // Patterns are tried on the path the item had before it was trashed, so a search for "src/a.c"
    // finds it whatever its slot is called.
    std::wstring original = joined(gStrsafeW(entry->orig), gStrsafeW(entry->name));
    return gPathSpecStrstr(spec, original.c_str()) || gPathSpecMatched(spec, original.c_str());
}

gTrashEntry *gTrashEntryDiscover(gRepository *repository, const wchar_t *path)
{
    std::wstring slot;
    // One leading separator is allowed and skipped. A null path stays null and is refused by the
    // next test.
    const wchar_t *text = path && isSeparator(path[0]) ? path + 1 : path;
    // The length test guarantees that index kSlotLength can be read. It must hold the end or a
    // separator, otherwise a longer hex name would pass as a slot.
    if (!repository || !text || gStrlenW(text) < kSlotLength || !parseSlot(text, slot) ||
        (text[kSlotLength] && !isSeparator(text[kSlotLength]))) {
        X_INVALID_ARGS(kTrashSource);
        return nullptr;
    }
    std::wstring rest = text[kSlotLength] ? withSlashes(text + kSlotLength + 1) : std::wstring();
    gJson *record = gJsonReadFile(xTrashFull(repository, slot + L"/info.$$$").c_str());
    const wchar_t *name = record ? gJsonPathGetString(record, L"name") : nullptr;
    const wchar_t *orig = record ? gJsonPathGetString(record, L"orig") : nullptr;
    // A missing record gives 0 as well, so a time of 0 counts as an incomplete record.
    int64_t seconds = record ? gJsonPathGetInt(record, L"time") : 0;
    // A record is only trusted to name one item and a folder below the
    // working folder: anything else would lead outside the slot.
    bool complete = name && orig && seconds != 0 && xTrashPathIsPlain(name) && !gStrpbrkW(name, L"/\\") &&
                    (!*orig || xTrashPathIsPlain(orig));
    // The strings are copied before the record is freed and are used from here on. They can still
    // be null, since complete is tested only afterwards, and a std::wstring must not be built from
    // null.
    std::wstring recordName = gStrsafeW(name), recordOrig = withSlashes(gStrsafeW(orig));
    gJsonFree(record);
    if (!complete) {
        gRaiseNotFound(L"%s", path);
        return nullptr;
    }
    gTrashEntry *entry = gTrashEntryNew();
    if (!entry)
        return nullptr;
    gTime dtime = gTimeMake(seconds, 0);
    bool filled;
    // A slot alone, with or without a trailing separator, stands for the trashed item itself,
    // whose name comes from the record.
    if (rest.empty()) {
        filled = fill(entry, repository, slot + L'/' + recordName, recordName, recordOrig, dtime);
    } else {
        std::wstring first = rest.substr(0, rest.find(L'/'));
        // A path inside the slot must begin with the recorded item, which keeps info.$$$ and other
        // neighbours from being taken for trashed content.
        if (!xTrashPathIsPlain(rest) || !gStrcasesameW(first.c_str(), recordName.c_str())) {
            gTrashEntryFree(entry);
            gRaiseStdErr(EBADF, L"%s", path);
            return nullptr;
        }
        // With the recorded name "docs" and orig "work", a rest of "docs/a/b.txt" gives the name
        // "b.txt" and the orig "work/docs/a".
        filled = fill(entry, repository, slot + L'/' + rest, lastComponent(rest),
                      joined(recordOrig, parentOf(rest)), dtime);
    }
    if (!filled) {
        gTrashEntryFree(entry);
        return nullptr;
    }
    return finish(entry);
}

// Builds the entry for one item of a trashed folder from the parent and the name in the listing,
// without reading the record again. A parent "docs" from "work" gives its children the orig
// "work/docs" and its own deletion time.
gTrashEntry *gTrashEntryParse(const gTrashEntry *parent, const gDirent *child)
{
    if (!parent || !child) {
        X_INVALID_ARGS(kTrashSource);
        return nullptr;
    }
    gTrashEntry *entry = gTrashEntryNew();
    if (!entry)
        return nullptr;
    const wchar_t *name = gDirentName(child);
    entry->status = parent->status;
    if (!fill(entry, parent->owner, joined(parent->path, name), name, joined(parent->orig, parent->name),
              parent->dtime)) {
        gTrashEntryFree(entry);
        return nullptr;
    }
    // The status taken from the parent is replaced here by the child's own, read from the disk.
    return finish(entry);
}
