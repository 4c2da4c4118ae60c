/*
 * Lists the keys that a newer drawing has and an older one lacks, provided both name the same
 * table. The result is one vector of stored keys: added classes, then the header, summary and ds
 * keys that changed, then added objects. Keys that exist only in the older drawing are not listed.
 */
#include "zor/compare.h"

#include "zor/stream.h"
#include "zor/vector.h"
#include "objects/drawing.h"

namespace {

const uint64_t kInitialKeys = 1000;

// Scans from the start for each key asked about, so the cost of pushAdded grows with the product
// of both counts.
bool contains(gDrawing *drawing, bool objects, const gDwxKey *key)
{
    uint64_t count = objects ? gDrawingObjectCount(drawing) : gDrawingClassCount(drawing);
    for (uint64_t i = 0; i < count; ++i) {
        gDwxKey *other = objects ? gDrawingObjectGetAt(drawing, i) : gDrawingClassGetAt(drawing, i);
        if (other && gDrawingKeyEqual(other, key))
            return true;
    }
    return false;
}

bool push(gVector *keys, const gDwxKey *key)
{
    // The elements are the 16 big-endian bytes, not gDwxKey records.
    uint8_t stored[16];
    xDwxKeyStored(key, stored);
    return gVectorPush(keys, stored);
}

bool pushAdded(gVector *keys, gDrawing *older, gDrawing *newer, bool objects)
{
    uint64_t count = objects ? gDrawingObjectCount(newer) : gDrawingClassCount(newer);
    for (uint64_t i = 0; i < count; ++i) {
        gDwxKey *key = objects ? gDrawingObjectGetAt(newer, i) : gDrawingClassGetAt(newer, i);
        if (key && !contains(older, objects, key) && !push(keys, key))
            return false;
    }
    return true;
}

bool pushChanged(gVector *keys, const gDwxKey *older, const gDwxKey *newer)
{
    // An unchanged key is a success with nothing added; false means that the push failed.
    return gDrawingKeyEqual(older, newer) || push(keys, newer);
}

gDrawing *readFromStart(gStream *stream)
{
    return stream && gStreamRewind(stream) ? xDrawingReadStream(stream) : nullptr;
}

} // namespace

bool gDrawingIncrements(gStream *olderStream, gStream *newerStream, gVector **out)
{
    if (!out)
        return false;
    gDrawing *older = readFromStart(olderStream);
    gDrawing *newer = older ? readFromStart(newerStream) : nullptr;
    gVector *keys = nullptr;
    // newer is set only when older was read, so both are present when the ids are compared.
    bool same = newer && gOidIsEqual(gDrawingTableId(older), gDrawingTableId(newer));
    if (same)
        keys = gVectorNewStru(kInitialKeys, 16, nullptr, nullptr);
    bool done = keys && pushAdded(keys, older, newer, false) &&
                pushChanged(keys, gDrawingHeader(older), gDrawingHeader(newer)) &&
                pushChanged(keys, gDrawingSummary(older), gDrawingSummary(newer)) &&
                pushChanged(keys, gDrawingDS(older), gDrawingDS(newer)) && pushAdded(keys, older, newer, true);
    gDrawingFree(older);
    gDrawingFree(newer);
    // On failure the caller's pointer is left as it was; on success the caller takes over the
    // vector.
    if (!done) {
        gVectorFree(keys);
        return false;
    }
    *out = keys;
    return true;
}
