// The in-memory drawing: its keys, thumbnail and reference data.
#include "objects/drawing.h"

#include <cstring>
#include <initializer_list>

#include "common/failure.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/stream.h"

namespace {

// Keeps a drawing in memory as a set of keys, each pairing a tag with an object number, together
// with a thumbnail and a reference stream. Keys for the drawing's own parts sit inline in the
// record, while class and object keys live in two vectors. The setters that take a table copy its
// tag into the key at the moment of the call, so a later change of the table's tag does not reach
// keys stamped before it. The record owns its vectors, stream and thumbnail, and gDrawingFree
// releases them together.
const uint32_t kCurrentMajor = 1;
const uint32_t kCurrentMinor = 1;
const uint64_t kClassCapacity = 20;
const uint64_t kObjectCapacity = 200;
// Object numbers of the drawing's own parts.
const int64_t kHeader = -1;
const int64_t kSummary = -2;
const int64_t kDs = -3;
const int64_t kVbaProject = -4;
const int64_t kEduData = -5;
// Class numbers count down from here by position: index 0 gets -101, index 1 gets -102, index 5
// gets -106.
const int64_t kFirstClass = -101;
// Marks a VBA key as cleared. Tags are 64 bits wide, so this is the number 4294967295 and not a
// key field with every bit set.
const uint64_t kNoVbaTag = 0xFFFFFFFFu;

void raise(bool noMemory)
{
    if (noMemory)
        gRaiseNoMemory(nullptr);
    else
        gRaiseInvalidArgs(nullptr);
    X_LOG_FAILURE(xDrawingSource);
}

// Orders keys by their bytes in memory, not by value: on a little-endian machine tag 256 starts
// with byte 00 and sorts before tag 1, which starts with 01. That is enough to find equal keys,
// but not to list them by tag.
int compareKeys(const void *a, const void *b)
{
    uint8_t left[16], right[16];
    std::memcpy(left, a, sizeof left);
    std::memcpy(right, b, sizeof right);
    int order = std::memcmp(left, right, sizeof left);
    return (order > 0) - (order < 0);
}

gDwxKey *keyAt(gVector *keys, uint64_t index)
{
    gDwxKey *key = nullptr;
    if (index >= gVectorSize(keys) || !gVectorAt(keys, index, &key))
        return nullptr;
    return key;
}

gDwxKey *stamp(gDwxKey *key, gTable *table, int64_t object)
{
    key->tag = gTableTagGet(table);
    key->object = object;
    return key;
}

// The member pointer chooses which inline key to stamp, so the public setters differ only in field
// and object number.
gDwxKey *setPart(gDrawing *drawing, gTable *table, gDwxKey gDrawing::*part, int64_t object)
{
    if (!drawing || !table)
        return nullptr;
    return stamp(&(drawing->*part), table, object);
}

gDwxKey *appendKey(gVector *keys, gDwxKey key)
{
    if (!gVectorPush(keys, &key))
        return nullptr;
    // The parameter dies with this call, so the result is looked up again in the vector's last
    // slot instead of pointing at the local key.
    return keyAt(keys, gVectorSize(keys) - 1);
}

gDwxKey *replaceKey(gVector *keys, uint64_t index, gDwxKey key)
{
    if (index >= gVectorSize(keys) || !gVectorSet(keys, index, &key))
        return nullptr;
    return keyAt(keys, index);
}

} // namespace

// Keeps tag and object number as given; unlike gDrawingClassAdd it does not number a class by its
// position.
bool xDrawingAppendKey(gVector *keys, const gDwxKey *key)
{
    return appendKey(keys, *key) != nullptr;
}

gDrawing *gDrawingNew(const uint32_t *major, const uint32_t *minor)
{
    // Zeroed memory is relied on later: object number 0 is how gDrawingForeach recognises a part
    // that was never set.
    gDrawing *drawing = (gDrawing *)gCalloc(1, sizeof(gDrawing));
    if (!drawing) {
        raise(true);
        return nullptr;
    }
    drawing->major = major ? *major : kCurrentMajor;
    drawing->minor = minor ? *minor : kCurrentMinor;
    drawing->classes = gVectorNewStru(kClassCapacity, sizeof(gDwxKey), compareKeys, nullptr);
    drawing->objects = gVectorNewStru(kObjectCapacity, sizeof(gDwxKey), compareKeys, nullptr);
    drawing->reference = gMemStream(0, 0);
    // The three are checked together, so one cleanup path serves whichever of them failed.
    if (!drawing->classes || !drawing->objects || !drawing->reference) {
        gDrawingFree(drawing);
        raise(true);
        return nullptr;
    }
    return drawing;
}

void gDrawingFree(gDrawing *drawing)
{
    if (!drawing)
        return;
    gVectorFree(drawing->classes);
    gVectorFree(drawing->objects);
    gStreamFree(drawing->reference);
    gFree(drawing->thumbnail);
    gFree(drawing);
}

void gDrawingVersion(gDrawing *drawing, uint32_t *major, uint32_t *minor)
{
    if (!drawing)
        return;
    if (major)
        *major = drawing->major;
    if (minor)
        *minor = drawing->minor;
}

gOid *gDrawingTableId(gDrawing *drawing)
{
    return drawing ? &drawing->tableId : nullptr;
}

bool gDrawingTableIdSet(gDrawing *drawing, const gOid *id)
{
    if (!drawing || !id)
        return false;
    drawing->tableId = *id;
    return true;
}

gDwxKey *gDrawingHeader(gDrawing *drawing)
{
    return drawing ? &drawing->header : nullptr;
}

gDwxKey *gDrawingSummary(gDrawing *drawing)
{
    return drawing ? &drawing->summary : nullptr;
}

gDwxKey *gDrawingDS(gDrawing *drawing)
{
    return drawing ? &drawing->ds : nullptr;
}

gDwxKey *gDrawingEduData(gDrawing *drawing)
{
    return drawing ? &drawing->eduData : nullptr;
}

gDwxKey *gDrawingVbaProject(gDrawing *drawing)
{
    return drawing ? &drawing->vbaProject : nullptr;
}

gDwxKey *gDrawingHeaderSet(gDrawing *drawing, gTable *table)
{
    return setPart(drawing, table, &gDrawing::header, kHeader);
}

gDwxKey *gDrawingSummarySet(gDrawing *drawing, gTable *table)
{
    return setPart(drawing, table, &gDrawing::summary, kSummary);
}

gDwxKey *gDrawingDSSet(gDrawing *drawing, gTable *table)
{
    return setPart(drawing, table, &gDrawing::ds, kDs);
}

gDwxKey *gDrawingEduDataSet(gDrawing *drawing, gTable *table)
{
    return setPart(drawing, table, &gDrawing::eduData, kEduData);
}

gDwxKey *gDrawingVbaProjectSet(gDrawing *drawing, gTable *table, const void *bytes, uint64_t size)
{
    if (!drawing || !table)
        return nullptr;
    // Without content the key is only marked as cleared. The result is null although the clearing
    // worked, and the table is not touched, so a value stored earlier under the old key stays
    // there.
    if (size == 0 || !bytes) {
        drawing->vbaProject = {kNoVbaTag, kVbaProject};
        return nullptr;
    }
    // The key is stamped before it is turned into a slice, because its stored form is also the
    // table key under which the bytes go.
    gDwxKey *key = stamp(&drawing->vbaProject, table, kVbaProject);
    gSlice *keySlice = gDwxKeyToSlice(key);
    gSlice *value = gSliceNew(bytes, size);
    if (keySlice && value)
        gTablePut(table, keySlice, value);
    gSliceFree(value);
    gSliceFree(keySlice);
    return key;
}

bool gDrawingHasVba(gDrawing *drawing)
{
    // A new drawing fails the first test, its object number being 0; a cleared one passes that and
    // fails the second on its tag.
    return drawing && drawing->vbaProject.object == kVbaProject && drawing->vbaProject.tag != kNoVbaTag;
}

uint64_t gDrawingClassCount(gDrawing *drawing)
{
    return drawing ? gVectorSize(drawing->classes) : 0;
}

gDwxKey *gDrawingClassGetAt(gDrawing *drawing, uint64_t index)
{
    return keyAt(drawing->classes, index);
}

gDwxKey *gDrawingClassAdd(gDrawing *drawing, gTable *table)
{
    if (!drawing || !table)
        return nullptr;
    // The count before the push gives the number: with three classes present the new one becomes
    // -101 - 3 = -104.
    int64_t position = (int64_t)gVectorSize(drawing->classes);
    return appendKey(drawing->classes, {gTableTagGet(table), kFirstClass - position});
}

gDwxKey *gDrawingClassModify(gDrawing *drawing, uint64_t index, gTable *table)
{
    if (!drawing)
        return nullptr;
    // Without a table the tag falls back to 1, the same value gTableTagGet gives for a table that
    // holds no counter. The object number is computed again from the index, so index 2 gives -103
    // whatever was stored there.
    uint64_t tag = table ? gTableTagGet(table) : 1;
    return replaceKey(drawing->classes, index, {tag, kFirstClass - (int64_t)index});
}

uint64_t gDrawingObjectCount(gDrawing *drawing)
{
    return drawing ? gVectorSize(drawing->objects) : 0;
}

gDwxKey *gDrawingObjectGetAt(gDrawing *drawing, uint64_t index)
{
    return keyAt(drawing->objects, index);
}

gDwxKey *gDrawingObjectAdd(gDrawing *drawing, gTable *table, int64_t handle)
{
    if (!drawing || !table)
        return nullptr;
    return appendKey(drawing->objects, {gTableTagGet(table), handle});
}

gDwxKey *gDrawingObjectModify(gDrawing *drawing, uint64_t index, gTable *table, int64_t handle)
{
    if (!drawing || !table)
        return nullptr;
    return replaceKey(drawing->objects, index, {gTableTagGet(table), handle});
}

bool gDrawingObjectRemove(gDrawing *drawing, uint64_t index)
{
    return drawing && index < gVectorSize(drawing->objects) && gVectorRemove(drawing->objects, index);
}

bool gDrawingSetThumbnail(gDrawing *drawing, uint32_t size, const void *bytes)
{
    // The copy is made before the old thumbnail is released, so running out of memory leaves the
    // drawing as it was. Zero size or null bytes remove the thumbnail and count as success.
    uint8_t *copy = nullptr;
    if (size && bytes) {
        copy = (uint8_t *)gMalloc(size);
        if (!copy) {
            raise(true);
            return false;
        }
        std::memcpy(copy, bytes, size);
    }
    gFree(drawing->thumbnail);
    drawing->thumbnail = copy;
    // The size follows the copy and not the argument: size 10 with null bytes is stored as 0.
    drawing->thumbnailSize = copy ? size : 0;
    return true;
}

const uint8_t *gDrawingThumbnail(gDrawing *drawing, uint32_t *size)
{
    if (size)
        *size = drawing->thumbnailSize;
    return drawing->thumbnail;
}

gStream *gDrawingReference(gDrawing *drawing, uint32_t *major, uint32_t *minor)
{
    if (!drawing)
        return nullptr;
    gDrawingVersion(drawing, major, minor);
    // The stream stays the drawing's own and its position is shared by everyone who asks for it,
    // so each call starts it again from the beginning.
    gStreamRewind(drawing->reference);
    return drawing->reference;
}

gStream *gDrawingReferenceReset(gDrawing *drawing, uint32_t *major, uint32_t *minor)
{
    if (!drawing)
        return nullptr;
    // The new stream is made first, so a failure keeps the old data. After success, pointers
    // returned earlier by gDrawingReference are no longer valid.
    gStream *empty = gMemStream(0, 0);
    if (!empty)
        return nullptr;
    gStreamFree(drawing->reference);
    drawing->reference = empty;
    return gDrawingReference(drawing, major, minor);
}

bool gDrawingForeach(gDrawing *drawing, bool objectsOnly, gDrawingKeyFn callback, void *user)
{
    if (!drawing || !callback) {
        raise(false);
        return false;
    }
    // Objects come first and are the only keys passed with true, which lets a callback tell them
    // from classes and parts.
    for (uint64_t i = 0; i < gVectorSize(drawing->objects); ++i)
        callback(keyAt(drawing->objects, i), true, user);
    if (objectsOnly)
        return true;
    for (uint64_t i = 0; i < gVectorSize(drawing->classes); ++i)
        callback(keyAt(drawing->classes, i), false, user);
    for (const gDwxKey *part : {&drawing->header, &drawing->summary, &drawing->ds})
        if (part->object != 0)
            callback(part, false, user);
    if (gDrawingHasVba(drawing))
        callback(&drawing->vbaProject, false, user);
    if (drawing->eduData.object != 0)
        callback(&drawing->eduData, false, user);
    // Stored as bytes this is sixteen zeros, the key gDrawingTableBackwardRefSet writes under. It
    // is a local, so the callback may not keep the pointer, and it is passed whether or not the
    // table has such an entry.
    const gDwxKey backwardReference = {0, 0};
    callback(&backwardReference, false, user);
    return true;
}
