// The HTTP remote's tree operations: the objects of a tree fetched in
// packs of bounded size, and a local tree sent as its changes against a
// tree the server has.
#include "remote/http/httpremote.h"

#include <string>

#include "common/failure.h"
#include "objects/message.h"
#include "objects/odb.h"
#include "zor/drawing.h"
#include "zor/error.h"
#include "zor/pathspec.h"
#include "zor/tree.h"
#include "zor/strings.h"

namespace {

// Objects this large or larger travel alone; smaller ones gather into
// packs of about this size.
const int64_t kPackBytes = 16777216;

// Path "a/b" and name "c" give "a/b/c", path "a/" gets no second slash, and an empty or missing
// path leaves the bare name. The result is what the path spec is matched against.
std::wstring fullPath(const gJson *entry)
{
    const wchar_t *folder = gJsonPathGetString(entry, L"path");
    const wchar_t *name = gJsonPathGetString(entry, L"name");
    std::wstring path = folder ? folder : L"";
    if (!path.empty() && path.back() != L'/')
        path += L'/';
    return path + (name ? name : L"");
}

// Collects ids until their sizes add up to a pack, then downloads them together. The owner must
// check ready() before the first add and call flush() at the end, since nothing fetches the
// remaining ids on destruction.
class PackGatherer {
public:
    explicit PackGatherer(gRemote *remote) : remote_(remote), pending_(gOidListNew()) {}
    bool ready() const { return pending_ != nullptr; }

    bool add(const gOid *id, int64_t size)
    {
        // A large object skips the list, and the ids already waiting stay there for a later pack.
        if (size >= kPackBytes)
            return gRemoteDownloadObject(remote_, id) && refresh();
        if (!gOidListPush(pending_.get(), id))
            return false;
        total_ += size;
        // The object that reaches the bound still goes into the pack: sizes 10000000 and 6000000
        // wait at 16000000, and another 1000000 makes 17000000 and sends all three. As each is
        // below kPackBytes, a pack stays below twice that size.
        return total_ < kPackBytes || flush();
    }

    bool flush()
    {
        if (gOidListIsEmpty(pending_.get()))
            return true;
        // The result is kept aside so that list and total are emptied together even after a failed
        // download, leaving the gatherer in a consistent state.
        bool fetched = gRemoteDownloadPack(remote_, pending_.get());
        gOidListClear(pending_.get());
        total_ = 0;
        return fetched && refresh();
    }

    // Makes what this download stored so far known to the lookups that
    // follow, which do not read the pack folder on every miss.
    bool refresh()
    {
        gOdb *odb = gRemoteOdb(remote_);
        // Having no object database to refresh does not fail the download.
        return !odb || xOdbRefresh(odb);
    }

private:
    gRemote *remote_;
    xOidListPtr pending_;
    int64_t total_ = 0;
};

bool isDrawing(gRemote *remote, const wchar_t *path, const gOid *blob)
{
    // Only the yes or no matters here; the table id that the lookup also delivers is dropped.
    gOid table;
    return xRemoteDrawingTable(&table, remote->repository, path, blob);
}

// Builds one element of the "query.entries" array. A deleted entry is described by its old side,
// the others by their new side. The caller owns the result until it is pushed into an array.
gJson *changeEntry(const gDiffEntry *change)
{
    int status = gDiffEntryStatus(change);
    bool deleted = status == 2;
    gJson *entry = gJsonNew(gJsonTObject);
    // A status of 3 gives oper "modify" with both "id" and "old-id", a status of 1 gives "add"
    // with "id" alone. Any step that fails stops the chain, and the half-built entry is freed
    // below.
    bool made =
        entry &&
        gJsonPathSetString(entry, L"oper", deleted ? L"delete" : status == 1 ? L"add" : L"modify") &&
        gJsonPathSetId(entry, L"id", deleted ? gDiffEntryOldId(change) : gDiffEntryNewId(change)) &&
        (status != 3 || gJsonPathSetId(entry, L"old-id", gDiffEntryOldId(change))) &&
        gJsonPathSetString(entry, L"path", deleted ? gDiffEntryOldPath(change) : gDiffEntryNewPath(change)) &&
        gJsonPathSetInt(entry, L"mode", deleted ? gDiffEntryOldMode(change) : gDiffEntryNewMode(change));
    if (!made) {
        gJsonFree(entry);
        return nullptr;
    }
    return entry;
}

// Sends the new content of the added and modified entries: drawings with
// their rows, small blobs in one pack, large ones alone.
bool uploadContents(gRemote *remote, gDiffList *changes)
{
    xOidListPtr small(gOidListNew());
    if (!small)
        return false;
    for (size_t i = 0; i < gDiffListLength(changes); ++i) {
        gDiffEntry *change = gDiffListEntry(changes, i);
        int status = gDiffEntryStatus(change);
        // Other entries, such as deletions, bring no new content to send.
        if (status != 1 && status != 3)
            continue;
        const gOid *id = gDiffEntryNewId(change);
        bool sent = true;
        if (isDrawing(remote, gDiffEntryNewPath(change), id)) {
            const gOid *old = gDiffEntryOldId(change);
            // The old version is named only if it was a drawing too. The status is tested first,
            // as an added entry has no old side to look up.
            bool oldDrawing = status == 3 && isDrawing(remote, gDiffEntryOldPath(change), old);
            sent = gRemoteUploadDrawing(remote, id, oldDrawing ? old : nullptr, gDiffEntryNewPath(change));
        } else if (gDiffEntryNewSize(change) >= kPackBytes) {
            // Drawings are sorted out before this test, so their size never matters; for the rest
            // a blob of exactly kPackBytes already goes alone.
            sent = gRemoteUploadObject(remote, id);
        } else {
            sent = gOidListPush(small.get(), id);
        }
        if (!sent)
            return false;
    }
    // With no small blobs gathered there is nothing left to send, which counts as success.
    return gOidListIsEmpty(small.get()) || gRemoteUploadPack(remote, small.get());
}

} // namespace

bool gHttpRemoteDownloadTree(gRemote *remote, const gOid *id, gOType type, gPathSpec *spec)
{
    if (!remote || !id)
        return X_INVALID_ARGS(kHttpRemoteSource);
    // The id may name a commit or a tag; what follows works on the tree it leads to.
    xObjectPtr tree(gRemotePeelObject(remote, id, gOTypeTree));
    if (!tree)
        return xHttpRemoteFailed(remote, __LINE__, L"net.eFailedToFetchTrees");
    // When the audit finds the tree complete for this type and spec, the server is not asked for a
    // listing at all.
    if (gTreeAudit(tree.get(), type, spec))
        return true;
    wchar_t route[64], query[32];
    gSnprintfW(route, 64, L"trees/%s", gOidToStr(gObjectId(tree.get())));
    // The query is written only when a type narrows the listing. For gOTypeAny the buffer stays
    // unset, which is why null is passed in its place below.
    if (type != gOTypeAny)
        gSnprintfW(query, 32, L"otype=%s", gOTypeName(type));
    xJsonPtr entries(gHttpRemoteGetList(remote, route, type == gOTypeAny ? nullptr : query));
    PackGatherer packs(remote);
    if (!entries || !packs.ready())
        return xHttpRemoteFailed(remote, __LINE__, L"net.eFailedToFetchTrees");
    gOdb *odb = gRemoteOdb(remote);
    // The loop asks only for what the database already knows of, so that knowledge is brought up
    // to date once before it starts.
    if (!packs.refresh())
        return xHttpRemoteFailed(remote, __LINE__, L"net.eFailedToFetchTrees");
    for (uint64_t i = 0; i < gJsonArraySize(entries.get()); ++i) {
        const gJson *entry = gJsonArrayAt(entries.get(), i);
        gOid entryId;
        // One entry without a usable id ends the whole download, as the tree could not be
        // completed without it.
        if (!xHttpRemoteId(&entryId, entry, L"id")) {
            xHttpRemoteWrongData(__LINE__, L"net.eFailedToFetchTrees");
            return xHttpRemoteFailed(remote, __LINE__, nullptr);
        }
        // Objects already stored are skipped, so repeating an interrupted download fetches only
        // the rest.
        if (odb && xOdbExistsKnown(odb, &entryId))
            continue;
        bool blob = gOTypeId(gJsonPathGetString(entry, L"type")) == gOTypeBlob;
        // The spec filters blobs only. Trees are fetched whatever their path, so the folder
        // structure below the root stays complete.
        if (blob && spec && !gPathSpecMatched(spec, fullPath(entry).c_str()))
            continue;
        if (!packs.add(&entryId, gJsonPathGetLarge(entry, L"size")))
            return xHttpRemoteFailed(remote, __LINE__, L"net.eFailedToFetchTrees");
    }
    // The last ids rarely add up to a full pack and would be lost without this flush.
    return packs.flush() || xHttpRemoteFailed(remote, __LINE__, L"net.eFailedToFetchTrees");
}

bool gHttpRemoteUploadTree(gRemote *remote, const gOid *tree, const gOid *base)
{
    if (!remote || !tree)
        return X_INVALID_ARGS(kHttpRemoteSource);
    const wchar_t *treeText = gOidToStr(tree);
    // The changes are stated against the base, so the server has to hold it before anything is
    // uploaded.
    if (base && gRemoteObjectExists(remote, base) != 1) {
        gRaiseNotFound(L"%s", xMessageFormat(L"odb.eObjectNotFound_s", gOidToStr(base)));
        return xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToPushTree_s", treeText);
    }
    xDiffListPtr changes(gRemoteListChanges(remote, tree, base));
    if (!changes) {
        gSetErrorMsg(L"%s", xMessageText(L"odb.eFailedToPushLocalChanages"));
        return xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToPushTree_s", treeText);
    }
    // Contents go before the list of changes, so that the objects it names are on the server when
    // the tree is built from it.
    if (!uploadContents(remote, changes.get()))
        return xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToPushTree_s", treeText);
    gJson *entries = gJsonNewArray(nullptr);
    // Once this succeeds the array is part of the body, and entries is just a borrowed pointer
    // used to fill it. If it fails, the array still has to be freed by itself.
    xJsonPtr body(entries ? gJsonNewPath(L"query.entries", entries) : nullptr);
    if (entries && !body)
        gJsonFree(entries);
    // Without a base the body has no "query.base", and the changes then describe the whole tree.
    bool made = body && (!base || gJsonPathSetId(body.get(), L"query.base", base));
    for (size_t i = 0; made && i < gDiffListLength(changes.get()); ++i) {
        gJson *entry = changeEntry(gDiffListEntry(changes.get(), i));
        made = entry && gJsonArrayPush(entries, entry);
        // An entry that could not be pushed has no owner but this loop.
        if (entry && !made)
            gJsonFree(entry);
    }
    gStream *reply = made ? gHttpRemotePostJson(remote, L"trees", kJsonType, body.get()) : nullptr;
    xJsonPtr json(reply ? gJsonReadStream(reply) : nullptr);
    if (!json) {
        if (reply)
            xHttpRemoteWrongData(__LINE__, L"net.eFailedToPushLocalChanages");
        return xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToPushTree_s", treeText);
    }
    gOid built;
    // The server answers with the id of the tree it built. Ids are hashes of content, so a
    // different one means that its tree is not the local one, and the push fails even though the
    // request went through.
    if (!xHttpRemoteId(&built, json.get(), L"data.id") || !gOidIsEqual(&built, tree)) {
        gRaiseGitErr(-33, L"%s", xMessageFormat(L"odb.eHashsumMismatch_s", treeText));
        return xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToPushTree_s", treeText);
    }
    return true;
}
