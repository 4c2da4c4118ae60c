// The HTTP remote's history operations: revisions, commit downloads and
// the commit the server creates.
#include "remote/http/httpremote.h"

#include "common/failure.h"
#include "zor/error.h"
#include "zor/revision.h"

namespace {


} // namespace

// Asks the server for commit history and has it create commits, with JSON as the form of the
// exchange. Listing turns each entry of the reply into a revision, while downloading reduces the
// entries to the ids the local object database lacks and fetches those as one pack. Creating a
// commit posts a query object and reads the new id back if the caller wants it. A bad entry ends a
// listing or download as a whole, so no partial list is returned.
gRevList *gHttpRemoteListRevisions(gRemote *remote, const gOid *head, int32_t limit, uint8_t brief)
{
    if (!remote || !head) {
        X_INVALID_ARGS(kHttpRemoteSource);
        return nullptr;
    }
    wchar_t query[128];
    // With a 40-digit id and an 11-character limit the query is at most 5+40+7+11+7+3 = 73
    // characters, well inside the buffer.
    gSnprintfW(query, 128, L"head=%s&limit=%d&brief=%s", gOidToStr(head), limit, brief ? L"yes" : L"no");
    xJsonPtr entries(gHttpRemoteGetList(remote, L"revisions", query));
    xRevListPtr list(entries ? gRevListNew() : nullptr);
    if (!list) {
        xHttpRemoteOops(remote, __LINE__, L"net.eFailedToFetchRevisions");
        return nullptr;
    }
    for (uint64_t i = 0; i < gJsonArraySize(entries.get()); ++i) {
        gRevision *revision = gRevisionFromJson(remote->repository, gJsonArrayAt(entries.get(), i));
        if (!revision || !gRevListPush(list.get(), revision)) {
            // A failed gRevListPush leaves the revision with its caller, unlike
            // gRemoteHeadListPush, which frees what it could not store.
            gRevisionFree(revision);
            xHttpRemoteOops(remote, __LINE__, L"net.eFailedToFetchRevisions");
            return nullptr;
        }
    }
    return list.release();
}

bool gHttpRemoteDownloadCommits(gRemote *remote, const gOid *head, int32_t limit)
{
    if (!remote || !head)
        return X_INVALID_ARGS(kHttpRemoteSource);
    wchar_t query[96];
    // A limit of 0 is left out of the query here, whereas gHttpRemoteListRevisions sends it as it
    // stands.
    if (limit)
        gSnprintfW(query, 96, L"head=%s&limit=%d", gOidToStr(head), limit);
    else
        gSnprintfW(query, 96, L"head=%s", gOidToStr(head));
    xJsonPtr entries(gHttpRemoteGetList(remote, L"commits", query));
    if (!entries)
        return xHttpRemoteFailed(remote, __LINE__, L"net.eFailedToFetchCommits");
    xOidListPtr wanted(gOidListNew());
    if (!wanted)
        return false;
    gOdb *odb = gRemoteOdb(remote);
    for (uint64_t i = 0; i < gJsonArraySize(entries.get()); ++i) {
        gOid id;
        if (!xHttpRemoteId(&id, gJsonArrayAt(entries.get(), i), L"id")) {
            xHttpRemoteWrongData(__LINE__, L"net.eFailedToFetchCommits");
            // The call before has raised the error with its text, so no key is passed here.
            return xHttpRemoteFailed(remote, __LINE__, nullptr);
        }
        // Without an object database every listed id is wanted. With one, 5 listed ids of which 2
        // are present leave 3 to download.
        if (!(odb && gOdbExists(odb, &id)) && !gOidListPush(wanted.get(), &id))
            return false;
    }
    return gRemoteDownloadPack(remote, wanted.get());
}

bool gHttpRemoteCreateCommit(gOid *out, gRemote *remote, const wchar_t *update, const wchar_t *author,
                             const wchar_t *message, const gTime *time, const gOid *tree, const gOid *parent)
{
    if (!remote || !author || !message || !tree)
        return X_INVALID_ARGS(kHttpRemoteSource);
    xJsonPtr body(gJsonNew(gJsonTObject));
    // Optional members are written only when given: the "!parent ||" form lets a null parent pass
    // without adding query.parent. The first setter to fail stops the chain.
    bool made = body && gJsonPathSetString(body.get(), L"query.author", author) &&
                gJsonPathSetString(body.get(), L"query.message", message) &&
                gJsonPathSetId(body.get(), L"query.tree", tree) &&
                (!update || gJsonPathSetString(body.get(), L"query.update", update)) &&
                (!time || gJsonPathSetTime(body.get(), L"query.time", *time)) &&
                (!parent || gJsonPathSetId(body.get(), L"query.parent", parent));
    if (!made)
        return xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToCreateCommit");
    if (!out) {
        // Any success will do: the body of the reply is not read.
        gStream *stream = xHttpRemoteTempStream();
        if (!stream || !gJsonWriteStream(body.get(), stream)) {
            // The stream has not been handed to gHttpRemoteSend yet, so this path must free it
            // itself.
            gStreamFree(stream);
            return xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToCreateCommit");
        }
        if (!gHttpRemoteSend(remote, gHttpPost, L"commits", nullptr, kJsonType, kJsonType, stream))
            return xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToCreateCommit");
        return true;
    }
    gStream *reply = gHttpRemotePostJson(remote, L"commits", kJsonType, body.get());
    xJsonPtr json(reply ? gJsonReadStream(reply) : nullptr);
    // Wrong data is raised only if a reply came; without one, the error of the failed exchange
    // stands.
    if (reply && !(json && xHttpRemoteId(out, json.get(), L"data.id")))
        xHttpRemoteWrongData(__LINE__, L"net.eWrongDataFromServer");
    if (!json || !xHttpRemoteId(out, json.get(), L"data.id"))
        return xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToCreateCommit");
    return true;
}
