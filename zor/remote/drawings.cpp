// Moving drawings: a drawing is its container blob plus the rows of its
// table, which travel before the blob on the way up and after it on the
// way down.
#include "remote/remote.h"

#include "common/failure.h"
#include "objects/message.h"
#include "zor/compare.h"
#include "zor/drawing.h"
#include "zor/error.h"
#include "zor/notify.h"
#include "zor/table.h"

namespace {

using xDrawingPtr = xHeld<gDrawing, gDrawingFree>;
using xDiffPtr = xHeld<gDwxDiff, gDwxDiffFree>;

// The keys of the new side of every delta.
gSliceList *keysOf(gDwxDiff *diff)
{
    // Gives the whole list or null, never a part of it, since a missing key would leave a row
    // behind unnoticed.
    xSliceListPtr keys(gSliceListNew());
    for (uint64_t i = 0; keys && i < gDwxDiffCount(diff); ++i) {
        gSlice *key = gDwxKeyToSlice(gDwxDeltaNewKey(gDwxDiffDelta(diff, i)));
        // A key that was pushed belongs to the list. One that was not is still ours and is freed
        // here; dropping the list then ends the loop through its condition.
        if (!key || !gSliceListPush(keys.get(), key)) {
            gSliceFree(key);
            keys.reset();
        }
    }
    return keys.release();
}

// Without a display name the message shows the blob's id.
bool drawingFailed(gRemote *remote, uint64_t line, const wchar_t *key, const gOid *blob, const wchar_t *display)
{
    return xRemoteFailReported(remote, line, key, display ? display : gOidToStr(blob));
}

} // namespace

bool gRemoteDownloadDrawing(gRemote *remote, const gOid *blob, const wchar_t *display)
{
    if (!remote || !blob)
        return X_INVALID_ARGS(kRemoteSource);
    const wchar_t *key = L"net.eFailedToDownloadDrawing_s";
    // The blob has to come first: the table's id and the row keys are read from it.
    if (!gRemoteDownloadObject(remote, blob))
        return drawingFailed(remote, __LINE__, key, blob, display);
    xDrawingPtr drawing(gDrawingByid(remote->repository, blob));
    // Compared with nothing, so the keys cover the whole drawing and not just a change. From here
    // each holder stays null once an earlier one is, and the single test of table catches a
    // failure anywhere in the chain.
    xDiffPtr diff(drawing ? gDrawingCompare(remote->repository, nullptr, drawing.get(), 0) : nullptr);
    xSliceListPtr keys(diff ? keysOf(diff.get()) : nullptr);
    xTablePtr table(keys ? gTableByid(remote->repository, gDrawingTableId(drawing.get())) : nullptr);
    if (!table || !gRemoteUpdateTable(remote, table.get(), keys.get(), false))
        return drawingFailed(remote, __LINE__, key, blob, display);
    return true;
}

bool gRemoteUploadDrawing(gRemote *remote, const gOid *blob, const gOid *base, const wchar_t *display)
{
    if (!remote || !blob)
        return X_INVALID_ARGS(kRemoteSource);
    const wchar_t *key = L"net.eFailedToUploadDrawing_s";
    bool hasBase = false;
    if (base) {
        // Three answers: below 0 the question failed, 1 the server has the base, 0 it does not.
        // The last is no error: hasBase stays false, older stays null, and the drawing is compared
        // with nothing, as a new one would be.
        int exists = gRemoteObjectExists(remote, base);
        if (exists < 0 || (exists == 1 && !gRemoteDownloadObject(remote, base)))
            return drawingFailed(remote, __LINE__, key, blob, display);
        hasBase = exists == 1;
    }
    xDrawingPtr drawing(gDrawingByid(remote->repository, blob));
    xDrawingPtr older(drawing && hasBase ? gDrawingByid(remote->repository, base) : nullptr);
    // A base that the server has but that cannot be opened here is a failure, and is not treated
    // as having no base.
    if (!drawing || (hasBase && !older))
        return drawingFailed(remote, __LINE__, key, blob, display);
    xDiffPtr diff(gDrawingCompare(remote->repository, older.get(), drawing.get(), 2));
    xSliceListPtr keys(diff ? keysOf(diff.get()) : nullptr);
    xTablePtr table(keys ? gTableByid(remote->repository, gDwxDiffBackend(diff.get())) : nullptr);
    // The && keeps the order: when the rows fail to go up, the blob is not sent, so this call
    // leaves no drawing on the server without its rows.
    if (!table || !gRemoteCommitTable(remote, table.get(), keys.get(), false) || !gRemoteUploadObject(remote, blob))
        return drawingFailed(remote, __LINE__, key, blob, display);
    return true;
}
