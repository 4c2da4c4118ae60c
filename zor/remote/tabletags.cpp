// Which blobs are drawings, and the tags of their tables kept for a push
// that fails.
#include "remote/remote.h"

#include "zor/drawing.h"
#include "zor/error.h"
#include "zor/strings.h"
#include "zor/table.h"

namespace {

using xTableHeld = xHeld<gTable, gTableFree>;
using xSliceHeld = xHeld<gSlice, gSliceFree>;

// The table's tag record: whether it has one and its bytes; false after
// raising when it cannot be read.
bool readTag(gTable *table, gSlice *key, bool &present, std::string &bytes)
{
    // A NULL from the get can mean an absent tag or a failed read, and the error class tells them
    // apart. An error left from an earlier call would make an absent tag look like a failure, so
    // it is cleared first.
    gErrorClear();
    xSliceHeld value(gTableGet(table, key));
    if (!value && gErrorClass() != gErrNone)
        return false;
    present = value != nullptr;
    // An absent tag gives empty bytes, so two absent tags compare equal in restore.
    bytes.clear();
    if (value)
        bytes.assign(reinterpret_cast<const char *>(gSliceData(value.get())), gSliceSize(value.get()));
    return true;
}

} // namespace

bool xRemoteDrawingTable(gOid *table, gRepository *repository, const wchar_t *path, const gOid *blob)
{
    size_t length = path ? wcslen(path) : 0;
    // The length test keeps the pointer inside the string: "a.dwx" has 5 characters and is
    // compared from index 1. The blob itself is examined after the name has matched.
    return length >= 4 && gStrcasesameW(path + length - 4, L".dwx") &&
           gDrawingDetectObject(table, repository, blob);
}

bool xTableTags::note(gRepository *repository, const wchar_t *path, const gOid *blob)
{
    Note note;
    // A blob that is no drawing is a success with nothing noted.
    if (!xRemoteDrawingTable(&note.table, repository, path, blob))
        return true;
    xTableHeld table(gTableByid(repository, &note.table));
    xSliceHeld key(table ? gDwxKeyTablePrefix() : nullptr);
    // The key is requested when the table was opened, so an empty key covers both failures.
    if (!key || !readTag(table.get(), key.get(), note.present, note.value))
        return false;
    notes_.push_back(note);
    return true;
}

bool xTableTags::restore(gRepository *repository)
{
    bool restored = true;
    // A table that fails does not stop the loop; the remaining ones are still put back.
    for (const Note &note : notes_) {
        xTableHeld table(gTableByid(repository, &note.table));
        xSliceHeld key(table ? gDwxKeyTablePrefix() : nullptr);
        bool present = false;
        std::string now;
        if (!key || !readTag(table.get(), key.get(), present, now)) {
            restored = false;
            continue;
        }
        if (present == note.present && now == note.value)
            continue;
        xSliceHeld value(note.present ? gSliceNew(note.value.data(), note.value.size()) : nullptr);
        // The write stands left of "&& restored", so it runs even after an earlier failure. An
        // empty tag that was present is put back as empty, while one that was absent is deleted.
        restored = (note.present ? value && gTablePut(table.get(), key.get(), value.get())
                                 : gTableDel(table.get(), key.get())) &&
                   restored;
    }
    return restored;
}
