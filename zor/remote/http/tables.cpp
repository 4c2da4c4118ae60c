// The HTTP remote's table operations: rows of a drawing's table pulled
// from and pushed to the server in batches.
#include "remote/http/httpremote.h"

#include "common/failure.h"
#include "zor/drawing.h"
#include "zor/table.h"

namespace {

// Keys per request, both ways.
const uint64_t kTableBatch = 50000;


// The 96 characters must match the route buffer in inBatches. A pull gives "tables/<table
// id>/pull".
void routeOf(wchar_t *route, gTable *table, const wchar_t *direction)
{
    gSnprintfW(route, 96, L"tables/%s/%s", gOidToStr(gTableId(table)), direction);
}

// Posts the keys as octets and imports the rows that come back. The key stream is freed here only
// if it was never posted.
bool pullBatch(gRemote *remote, gTable *table, const wchar_t *route, gSliceList *batch)
{
    gStream *keys = xHttpRemoteTempStream();
    if (!keys || !gSliceListWriteOctet(batch, keys)) {
        gStreamFree(keys);
        return false;
    }
    gStream *rows = gHttpRemotePostOctet(remote, route, kOctetType, keys);
    return rows && gTableImport(table, rows);
}

bool pushBatch(gRemote *remote, gTable *table, const wchar_t *route, gSliceList *batch)
{
    gStream *rows = xHttpRemoteTempStream();
    if (!rows || !gTableExport(table, batch, rows)) {
        gStreamFree(rows);
        return false;
    }
    gStream *reply = gHttpRemotePostOctet(remote, route, kJsonType, rows);
    xJsonPtr json(reply ? gJsonReadStream(reply) : nullptr);
    if (!json) {
        // Without a reply the error has been raised below; a reply that is not JSON needs its own.
        if (reply)
            xHttpRemoteWrongData(__LINE__, L"net.eWrongDataFromServer");
        return false;
    }
    // Each batch stores the tag the server answered with, so after several batches the table holds
    // that of the last one.
    return gTableTagSet(table, static_cast<uint64_t>(gJsonPathGetLarge(json.get(), L"data.tag")));
}

// Sends the keys in batches, each when full or at the last key; without
// force only the keys the local table lacks go.
bool inBatches(gRemote *remote, gTable *table, gSliceList *keys, bool force, const wchar_t *direction,
               bool (*send)(gRemote *, gTable *, const wchar_t *, gSliceList *))
{
    if (!remote || !table || !keys)
        return X_INVALID_ARGS(kHttpRemoteSource);
    wchar_t route[96];
    routeOf(route, table, direction);
    xSliceListPtr batch(gSliceListNew());
    if (!batch)
        return false;
    // With no keys the loop never runs: nothing is sent and the result is true.
    uint64_t count = gSliceListLength(keys);
    for (uint64_t i = 0; i < count; ++i) {
        gSlice *key = gSliceListEntry(keys, i);
        if (force || !gTableKeyExist(table, key)) {
            // The batch gets its own copy, because it is cleared after each request while the
            // caller's list must stay whole.
            gSlice *copy = gSliceDup(key);
            if (!copy || !gSliceListPush(batch.get(), copy)) {
                gSliceFree(copy);
                return xHttpRemoteFailed(remote, __LINE__, nullptr);
            }
        }
        // With 120000 wanted keys this lets requests go at 50000, 100000 and the last key, the
        // third carrying 20000. The count is of gathered keys, not of keys looked at.
        if (gSliceListLength(batch.get()) < kTableBatch && i + 1 < count)
            continue;
        if (!send(remote, table, route, batch.get()))
            return xHttpRemoteFailed(remote, __LINE__, nullptr);
        gSliceListClear(batch.get());
    }
    return true;
}

} // namespace

bool gHttpRemoteUpdateTable(gRemote *remote, gTable *table, gSliceList *keys, uint8_t force)
{
    return inBatches(remote, table, keys, force, L"pull", pullBatch);
}

bool gHttpRemoteCommitTable(gRemote *remote, gTable *table, gSliceList *keys, uint8_t)
{
    // Force is fixed to true because the filter in inBatches drops keys the local table has, and
    // those are the very ones to push.
    return inBatches(remote, table, keys, true, L"push", pushBatch);
}
