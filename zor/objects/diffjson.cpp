// The JSON form of diff lists, as revisions carry them over the REST
// interface and the update file stores them.
#include "objects/diff.h"

#include "common/failure.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

// Turns diff lists into JSON arrays and back. Writing goes from list to entry to file, and a side
// that an entry lacks is left out of its object. Reading follows the same path with checks: each
// allocated file is attached to its entry before its members are read, so xDiffListFromJson can
// drop a half-read entry with one call. The member names used by the writers and readers must stay
// the same.
const wchar_t kSource[] = L"objects/diff";

// Every malformed member is reported where it was found.
void invalidAt(uint64_t line)
{
    gRaiseInvalidArgs(nullptr);
    xLogFailure(kSource, line);
}

// A macro so that __LINE__ is the line of the failed check and not one inside invalidAt. The comma
// expression reports first and then yields false, so a reader can return it directly.
#define X_INVALID() (invalidAt(__LINE__), false)

// Returns a new object that the caller owns, or null. The chain of puts stops at the first
// failure, and the partly filled object is freed as a whole.
gJson *fileToJson(const gDiffFile *file)
{
    gJson *object = gJsonNew(gJsonTObject);
    if (!object)
        return nullptr;
    bool ok = gJsonObjectPut(object, L"id", gJsonNewId(&file->id)) &&
              gJsonObjectPut(object, L"path", gJsonNewString(file->path ? file->path : L"")) &&
              gJsonObjectPut(object, L"size", gJsonNewInt(file->size)) &&
              gJsonObjectPut(object, L"flags", gJsonNewInt(file->flags)) &&
              gJsonObjectPut(object, L"mode", gJsonNewInt(file->mode)) &&
              gJsonObjectPut(object, L"idabbr", gJsonNewInt(file->idabbr));
    if (!ok) {
        gJsonFree(object);
        return nullptr;
    }
    return object;
}

gJson *entryToJson(const gDiffEntry *entry)
{
    gJson *object = gJsonNew(gJsonTObject);
    if (!object)
        return nullptr;
    // fileCount is not written, since readEntry works it out again from the files that are
    // present.
    bool ok = gJsonObjectPut(object, L"status", gJsonNewInt(entry->status)) &&
              gJsonObjectPut(object, L"flags", gJsonNewInt(entry->flags)) &&
              gJsonObjectPut(object, L"similarity", gJsonNewInt(entry->similarity));
    // A null side gives no member at all, which is how readEntry tells that the side is absent.
    if (ok && entry->oldFile) {
        gJson *file = fileToJson(entry->oldFile);
        ok = file && gJsonObjectPut(object, L"old_file", file);
    }
    if (ok && entry->newFile) {
        gJson *file = fileToJson(entry->newFile);
        ok = file && gJsonObjectPut(object, L"new_file", file);
    }
    if (!ok) {
        gJsonFree(object);
        return nullptr;
    }
    return object;
}

// Fails for a missing member as well as for one that isn't an integer, and leaves out untouched in
// both cases. Callers must not use the value after a false return.
bool readInt(int64_t *out, const gJson *object, const wchar_t *name)
{
    const gJson *member = gJsonObjectAt(object, name);
    if (!member || !gJsonIsInt(member))
        return false;
    *out = gJsonGetInt(member);
    return true;
}

// On failure out may already hold a partly read file. The entry owns it from then on, and
// xDiffEntryFree in xDiffListFromJson releases it.
bool readFile(gDiffFile **out, const gJson *object)
{
    if (!gJsonIsObject(object))
        return X_INVALID();
    auto *file = static_cast<gDiffFile *>(gCalloc(1, sizeof(gDiffFile)));
    if (!file) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return false;
    }
    *out = file;
    const gJson *id = gJsonObjectAt(object, L"id");
    // The record was zeroed and is already attached to the entry, so leaving here with no path set
    // is fine: the path pointer is null.
    if (!id || !gJsonIsString(id) || !gOidFromStr(&file->id, gJsonGetString(id)))
        return X_INVALID();
    const gJson *path = gJsonObjectAt(object, L"path");
    if (!path || !gJsonIsString(path))
        return X_INVALID();
    // The parsed string belongs to the JSON value, so the record takes its own copy and can
    // outlive the document.
    file->path = gStrdupW(gJsonGetString(path));
    if (!file->path) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return false;
    }
    int64_t size, flags, mode, idabbr;
    if (!readInt(&size, object, L"size"))
        return X_INVALID();
    if (!readInt(&flags, object, L"flags"))
        return X_INVALID();
    if (!readInt(&mode, object, L"mode"))
        return X_INVALID();
    if (!readInt(&idabbr, object, L"idabbr"))
        return X_INVALID();
    // The number fields are stored only once all four members have been read.
    file->size = size;
    file->flags = static_cast<uint32_t>(flags);
    file->mode = static_cast<uint16_t>(mode);
    file->idabbr = static_cast<uint16_t>(idabbr);
    return true;
}

// Fills an entry that the caller has zeroed and still owns. Every false return has been reported
// already, either here or in readFile.
bool readEntry(gDiffEntry *entry, const gJson *object)
{
    if (!gJsonIsObject(object))
        return X_INVALID();
    int64_t status, flags, similarity;
    if (!readInt(&status, object, L"status"))
        return X_INVALID();
    if (!readInt(&flags, object, L"flags"))
        return X_INVALID();
    if (!readInt(&similarity, object, L"similarity"))
        return X_INVALID();
    entry->status = static_cast<int32_t>(status);
    entry->flags = static_cast<uint32_t>(flags);
    entry->similarity = static_cast<uint16_t>(similarity);
    const gJson *oldFile = gJsonObjectAt(object, L"old_file");
    // An absent member leaves this side null, but one that is present has to be a complete file
    // object, or the whole list is refused.
    if (oldFile && !readFile(&entry->oldFile, oldFile))
        return false;
    const gJson *newFile = gJsonObjectAt(object, L"new_file");
    if (newFile && !readFile(&entry->newFile, newFile))
        return false;
    // Counts the files just read: a rename with both sides gives 2, an addition with only new_file
    // gives 1.
    entry->fileCount = (entry->oldFile ? 1 : 0) + (entry->newFile ? 1 : 0);
    return true;
}

} // namespace

// All or nothing: if one element fails, the whole array is freed and null is returned, with
// nothing raised here. An empty list gives an empty array, not null.
gJson *xDiffListToJson(const gDiffList *list)
{
    gJson *array = gJsonNew(gJsonTArray);
    for (size_t i = 0; array && i < gDiffListLength(list); ++i) {
        gJson *element = entryToJson(gDiffListEntry(list, i));
        if (!element || !gJsonArrayPush(array, element)) {
            gJsonFree(element);
            gJsonFree(array);
            array = nullptr;
        }
    }
    return array;
}

gDiffList *xDiffListFromJson(const gJson *array)
{
    if (!gJsonIsArray(array)) {
        // Calls invalidAt directly because X_INVALID yields false, while this function returns a
        // pointer.
        invalidAt(__LINE__);
        return nullptr;
    }
    uint64_t count = gJsonArraySize(array);
    gDiffList *list = xDiffListNew(count);
    if (!list) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    for (uint64_t i = 0; i < count; ++i) {
        auto *entry = static_cast<gDiffEntry *>(gCalloc(1, sizeof(gDiffEntry)));
        // The order matters: an entry is pushed only after it has been read completely, so the
        // list never holds a partial one. Until the push succeeds the entry belongs to this loop.
        bool ok = entry && readEntry(entry, gJsonArrayAt(array, i)) && xDiffListPush(list, entry);
        if (!ok) {
            // readEntry reports its own failures, but it never ran for an entry that couldn't be
            // allocated, so that case is raised here.
            if (!entry)
                gRaiseNoMemory(nullptr);
            xDiffEntryFree(entry);
            // One bad element discards the entries read before it as well; callers never get a
            // shortened list.
            gDiffListFree(list);
            return nullptr;
        }
    }
    return list;
}
