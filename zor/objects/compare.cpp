// Comparison of two drawings by their record keys, and the fetching and
// copying of the records a drawing needs.
#include "objects/compare.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/utf8.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/stream.h"
#include "zor/strings.h"
#include "zor/vector.h"

// Allocated zeroed with gCalloc and released with gFree, so no constructors or destructors run:
// members must stay plain data.
struct gDwxDiff {
    gVector *deltas; // of gDwxDelta
    gOid backend;    // the table of the compared drawings
};

namespace {

const wchar_t kSource[] = L"objects/drawing";

// Sorting and searching both go through this conversion, so the binary search meets the same order
// the sort produced.
uint64_t numberOf(const gDwxKey &key)
{
    return (uint64_t)key.object;
}

bool sameTag(const gDwxKey &a, const gDwxKey &b)
{
    return a.tag == b.tag;
}

// A drawing's keys in two groups, each sorted by object number so that a
// lookup is a binary search.
struct KeyIndex {
    std::vector<gDwxKey> objects;
    std::vector<gDwxKey> others;

    // The search stops at the first number not below the wanted one, so equality is checked
    // afterwards: among 3, 7 and 9, looking for 8 stops at 9 and gives null. The result points
    // into the index and is valid only as long as it.
    const gDwxKey *find(const gDwxKey &key, bool isObject) const
    {
        const std::vector<gDwxKey> &group = isObject ? objects : others;
        auto found = std::lower_bound(group.begin(), group.end(), numberOf(key),
                                      [](const gDwxKey &k, uint64_t n) { return numberOf(k) < n; });
        return found != group.end() && numberOf(*found) == numberOf(key) ? &*found : nullptr;
    }
};

struct Key {
    gDwxKey key;
    // Kept with the key because numbers are matched only within their own group; an object and
    // another record may share a number.
    bool isObject;
};

std::vector<Key> keysOf(gDrawing *drawing, bool objectsOnly)
{
    std::vector<Key> keys;
    // The reserve merely saves reallocations; a low estimate loses no keys.
    keys.reserve(gDrawingObjectCount(drawing) + (objectsOnly ? 0 : gDrawingClassCount(drawing) + 6));
    gDrawingForeach(
        drawing, objectsOnly,
        [](const gDwxKey *key, bool isObject, void *user) {
            ((std::vector<Key> *)user)->push_back({*key, isObject});
        },
        &keys);
    return keys;
}

// Works on copies and leaves the input in the drawing's order, which is the order in which
// compareBoth then reports its deltas.
KeyIndex indexOf(const std::vector<Key> &keys)
{
    KeyIndex index;
    for (const Key &key : keys)
        (key.isObject ? index.objects : index.others).push_back(key.key);
    auto byNumber = [](const gDwxKey &a, const gDwxKey &b) { return numberOf(a) < numberOf(b); };
    std::sort(index.objects.begin(), index.objects.end(), byNumber);
    std::sort(index.others.begin(), index.others.end(), byNumber);
    return index;
}

// Two passes: newer keys looked up among the older ones give additions and modifications, older
// keys looked up among the newer ones give deletions. With older numbers 1 and 2 and newer numbers
// 2 and 3, where 2 has another tag, the result is 2 modified, 3 added, 1 deleted.
void compareBoth(gDwxDiff *diff, gDrawing *older, gDrawing *newer, int flags)
{
    bool objectsOnly = flags & gDwxCompareObjectsOnly;
    std::vector<Key> olderKeys = keysOf(older, objectsOnly);
    std::vector<Key> newerKeys = keysOf(newer, objectsOnly);
    KeyIndex olderIndex = indexOf(olderKeys);
    for (const Key &key : newerKeys) {
        const gDwxKey *old = olderIndex.find(key.key, key.isObject);
        if (!old) {
            // The flag is tested inside this branch, so a key without an old counterpart cannot
            // fall through to the tag comparison, which dereferences it.
            if (!(flags & gDwxCompareNoAdded))
                gDwxDiffPush(diff, gDwxDeltaAdded, nullptr, &key.key);
        } else if (!sameTag(*old, key.key) && !(flags & gDwxCompareNoModified)) {
            gDwxDiffPush(diff, gDwxDeltaModified, old, &key.key);
        }
    }
    if (flags & gDwxCompareNoDeleted)
        return;
    KeyIndex newerIndex = indexOf(newerKeys);
    for (const Key &key : olderKeys) {
        if (!newerIndex.find(key.key, key.isObject))
            gDwxDiffPush(diff, gDwxDeltaDeleted, &key.key, nullptr);
    }
}

// Fills only the side that exists: the new key for additions, the old key for anything else.
void pushAll(gDwxDiff *diff, gDrawing *drawing, int type, int flags)
{
    for (const Key &key : keysOf(drawing, flags & gDwxCompareObjectsOnly)) {
        if (type == gDwxDeltaAdded)
            gDwxDiffPush(diff, type, nullptr, &key.key);
        else
            gDwxDiffPush(diff, type, &key.key, nullptr);
    }
}

// Comparing with no older drawing marks each record as added, so each delta has a real new key to
// collect. Null means failure, not an empty drawing.
gSliceList *allKeys(gRepository *repository, gDrawing *drawing)
{
    gDwxDiff *diff = gDrawingCompare(repository, nullptr, drawing, 0);
    gSliceList *keys = xDiffNewKeys(diff);
    gDwxDiffFree(diff);
    return keys;
}

// A table folder admits one handle at a time, so the copy check completes
// the table it already holds rather than opening it again.
bool completeTable(gRepository *repository, gDrawing *drawing, gTable *table)
{
    gSliceList *keys = allKeys(repository, drawing);
    bool complete = keys && gTableUpdate(table, keys);
    gSliceListFree(keys);
    return complete;
}

// The path the drawing's table records for its file; empty when none.
std::wstring backwardReference(gTable *table)
{
    const gDwxKey backward = {0, 0};
    gSlice *key = gDwxKeyToSlice(&backward);
    gSlice *value = key ? gTableGet(table, key) : nullptr;
    std::wstring path;
    // The value is UTF-16, so its byte size is halved to get units, and less than one unit counts
    // as no path.
    if (value && gSliceSize(value) >= 2) {
        xUtf16Decode((const char16_t *)gSliceData(value), gSliceSize(value) / 2, path);
        // Cuts the text at its first terminator. A stored "a.dwg" with terminator takes 12 bytes,
        // or 6 units, and is cut to 5 characters; a lone terminator becomes an empty path.
        path.resize(std::wcslen(path.c_str()));
    }
    gSliceFree(value);
    gSliceFree(key);
    return path;
}

// A table of its own for a drawing, holding the records of its old table.
gTable *copyTable(gRepository *repository, gDrawing *drawing, gTable *old)
{
    gSliceList *keys = allKeys(repository, drawing);
    gStream *stream = keys ? gTempStream() : nullptr;
    gTable *copy = nullptr;
    if (stream && gTableExport(old, keys, stream)) {
        // The new table is made only once the export has worked, so a failed export leaves no
        // empty table behind.
        copy = gTableRand(repository);
        // The export leaves the stream at its end, so it has to be rewound before the import can
        // read the records. If either step fails, the half-filled copy is not handed out.
        if (copy && !(gStreamRewind(stream) && gTableImport(copy, stream))) {
            gTableFree(copy);
            copy = nullptr;
        }
    }
    gStreamFree(stream);
    gSliceListFree(keys);
    return copy;
}

// Gives the drawing a table of its own if its present table names another file. For a table
// recording a/x.dwg and a file at b/x.dwg, the records are copied, the copy records b/x.dwg and
// the drawing is rewritten to use it.
void confirmIn(gRepository *repository, const wchar_t *path, gDrawing *drawing, gTable *table)
{
    wchar_t relative[G_PATH_MAX];
    if (!gPathMakeRelative(relative, path, gRepositoryWorkdir(repository)))
        return;
    // Converted in place, so that the comparison with the stored path does not fail over the
    // direction of the slashes.
    gPathReplaceBackslash(relative, relative);
    std::wstring stored = backwardReference(table);
    if (stored.empty() || gStrcasecmpW(stored.c_str(), relative) == 0)
        return;
    // The file was copied from the drawing its table belongs to: the copy
    // gets its own records so that the two drawings no longer share them.
    if (!completeTable(repository, drawing, table))
        return;
    gTable *copy = copyTable(repository, drawing, table);
    if (!copy)
        return;
    // The file is written only after the copy has both its path and its place in the drawing. If
    // one of these fails, the write is skipped and the file on disk still names its old table.
    if (gDrawingTableBackwardRefSet(copy, nullptr, relative) && gDrawingTableIdSet(drawing, gTableId(copy))) {
        gTableFree(copy);
        gDrawingWrite(drawing, path);
        return;
    }
    gTableFree(copy);
}

} // namespace

gDwxDiff *gDwxDiffAlloc(const gOid *table, uint64_t capacity)
{
    gDwxDiff *diff = (gDwxDiff *)gCalloc(1, sizeof(gDwxDiff));
    if (!diff) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    // A capacity of zero is raised to one, which happens for small drawings: 3 objects give 0.9,
    // cut to 0 by gDrawingCompare.
    diff->deltas = gVectorNewStru(capacity ? capacity : 1, sizeof(gDwxDelta), nullptr, nullptr);
    if (!diff->deltas) {
        gFree(diff);
        return nullptr;
    }
    if (table)
        diff->backend = *table;
    return diff;
}

// At least one key is required. The side left out is stored as zeros, so readers must go by the
// delta type to know which key counts.
bool gDwxDiffPush(gDwxDiff *diff, int32_t type, const gDwxKey *oldKey, const gDwxKey *newKey)
{
    if (!diff || (!oldKey && !newKey))
        return false;
    gDwxDelta delta = {type, {0, 0}, {0, 0}};
    if (oldKey)
        delta.oldKey = *oldKey;
    if (newKey)
        delta.newKey = *newKey;
    gVectorPush(diff->deltas, &delta);
    return true;
}

uint64_t gDwxDiffCount(gDwxDiff *diff)
{
    if (!diff) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return gVectorSize(diff->deltas);
}

// The delta stays in the diff's storage and must not be used after gDwxDiffFree. An index past the
// end gives null.
gDwxDelta *gDwxDiffDelta(gDwxDiff *diff, uint64_t index)
{
    if (!diff) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    if (index >= gVectorSize(diff->deltas))
        return nullptr;
    return (gDwxDelta *)gVectorAddrAt(diff->deltas, index);
}

const gOid *gDwxDiffBackend(gDwxDiff *diff)
{
    if (!diff) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return &diff->backend;
}

void gDwxDiffFree(gDwxDiff *diff)
{
    if (!diff)
        return;
    gVectorFree(diff->deltas);
    gFree(diff);
}

int32_t gDwxDeltaType(const gDwxDelta *delta)
{
    if (!delta) {
        X_INVALID_ARGS(kSource);
        return -1;
    }
    return delta->type;
}

const gDwxKey *gDwxDeltaOldKey(const gDwxDelta *delta)
{
    if (!delta) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return &delta->oldKey;
}

const gDwxKey *gDwxDeltaNewKey(const gDwxDelta *delta)
{
    if (!delta) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return &delta->newKey;
}

gDwxDiff *gDrawingCompare(gRepository *repository, gDrawing *older, gDrawing *newer, int flags)
{
    if (!repository || (!older && !newer)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // Tags are compared only within one table. With different tables the older drawing is dropped,
    // so all records of the newer one are reported as added and none as modified or deleted.
    if (older && newer && !gOidIsEqual(gDrawingTableId(older), gDrawingTableId(newer)))
        older = nullptr;
    gDrawing *backend = newer ? newer : older;
    // The capacity is a guess at three tenths of the object count, 300 for 1000 objects; it does
    // not limit the number of deltas.
    gDwxDiff *diff = gDwxDiffAlloc(gDrawingTableId(backend), (uint64_t)(0.3 * gDrawingObjectCount(backend)));
    if (!diff)
        return nullptr;
    if (older && newer)
        compareBoth(diff, older, newer, flags);
    else if (newer && !(flags & gDwxCompareNoAdded))
        pushAll(diff, newer, gDwxDeltaAdded, flags);
    else if (older && !(flags & gDwxCompareNoDeleted))
        pushAll(diff, older, gDwxDeltaDeleted, flags);
    // If the flags exclude the only possible kind of change, this is an empty diff and not null.
    return diff;
}

// Reads the new key of each delta whatever its type, and a deletion has only zeros there. It
// therefore suits diffs without deletions, such as the one allKeys makes.
gSliceList *xDiffNewKeys(gDwxDiff *diff)
{
    if (!diff)
        return nullptr;
    gSliceList *keys = gSliceListNew();
    if (!keys)
        return nullptr;
    uint64_t count = gDwxDiffCount(diff);
    for (uint64_t i = 0; i < count; ++i) {
        gSlice *key = gDwxKeyToSlice(gDwxDeltaNewKey(gDwxDiffDelta(diff, i)));
        // The list owns a key only once it is pushed, so a rejected key is freed separately.
        // Callers get the full list or null, not a partial one.
        if (!key || !gSliceListPush(keys, key)) {
            gSliceFree(key);
            gSliceListFree(keys);
            return nullptr;
        }
    }
    return keys;
}

bool gDrawingPrefetch(gRepository *repository, gDrawing *drawing)
{
    if (!repository || !drawing) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    gTable *table = gTableByid(repository, gDrawingTableId(drawing));
    bool complete = table && completeTable(repository, drawing, table);
    gTableFree(table);
    return complete;
}

// Returns nothing: if the repository, drawing or table cannot be opened, the file is left as it
// is.
void gDrawingConfirmTableBackwardRef(const wchar_t *path)
{
    if (!path)
        return;
    gRepository *repository = gRepositoryDiscover(path, nullptr);
    if (!repository)
        return;
    gDrawing *drawing = gDrawingRead(path);
    gTable *table = drawing ? gTableByid(repository, gDrawingTableId(drawing)) : nullptr;
    if (table)
        confirmIn(repository, path, drawing, table);
    // The table and drawing are released before the repository they were used with.
    gTableFree(table);
    gDrawingFree(drawing);
    gRepositoryFree(repository);
}
