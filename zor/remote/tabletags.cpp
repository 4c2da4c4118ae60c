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

} // namespace

bool xRemoteDrawingTable(gOid *table, gRepository *repository, const wchar_t *path, const gOid *blob)
{
    size_t length = path ? wcslen(path) : 0;
    return length >= 4 && gStrcasesameW(path + length - 4, L".dwx") &&
           gDrawingDetectObject(table, repository, blob);
}

bool xTableTags::note(gRepository *repository, const wchar_t *path, const gOid *blob)
{
    Note note;
    if (!xRemoteDrawingTable(&note.table, repository, path, blob))
        return true;
    xTableHeld table(gTableByid(repository, &note.table));
    xSliceHeld key(table ? gDwxKeyTablePrefix() : nullptr);
    if (!key)
        return false;
    gErrorClear();
    xSliceHeld value(gTableGet(table.get(), key.get()));
    if (!value && gErrorClass() != gErrNone)
        return false;
    note.present = value != nullptr;
    if (value)
        note.value.assign(reinterpret_cast<const char *>(gSliceData(value.get())), gSliceSize(value.get()));
    notes_.push_back(note);
    return true;
}

bool xTableTags::restore(gRepository *repository)
{
    bool restored = true;
    for (const Note &note : notes_) {
        xTableHeld table(gTableByid(repository, &note.table));
        xSliceHeld key(table ? gDwxKeyTablePrefix() : nullptr);
        xSliceHeld value(note.present ? gSliceNew(note.value.data(), note.value.size()) : nullptr);
        bool put = key && (note.present ? value && gTablePut(table.get(), key.get(), value.get())
                                        : gTableDel(table.get(), key.get()));
        restored = restored && put;
    }
    return restored;
}
