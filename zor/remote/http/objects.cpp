// The HTTP remote's object and pack operations.
#include "remote/http/httpremote.h"

#include "common/failure.h"
#include "objects/message.h"
#include "zor/error.h"
#include "zor/pack.h"

namespace {

// Moves single objects and packs between the local repository and the server, using the local
// object database to avoid needless transfers. Downloads first check what is already present, and
// a pack request carries the wanted ids as a JSON query. Uploading a pack first asks the server
// which ids it lacks and packs just those. Failed exchanges end in the shared failure helpers,
// which tell a user break from a real error.
bool isLocal(gRemote *remote, const gOid *id)
{
    gOdb *odb = gRemoteOdb(remote);
    return odb && gOdbExists(odb, id);
}

int localOnly(const gOid *id, void *user)
{
    // The filter signature offers one untyped pointer, so whoever passes this callback must pass
    // the gRemote as user.
    return isLocal(static_cast<gRemote *>(user), id) ? 1 : 0;
}

// The ids of the list as the query of a JSON body: {"query":{"entries":[...]}}.
gJson *idQuery(gOidList *ids, gOidFilter filter, void *user)
{
    gJson *entries = gOidListToJson(ids, filter, user);
    gJson *body = entries ? gJsonNewPath(L"query.entries", entries) : nullptr;
    // Once the body exists it holds the entries; they are freed separately only when wrapping them
    // failed.
    if (entries && !body)
        gJsonFree(entries);
    return body;
}

} // namespace

bool gHttpRemoteDownloadObject(gRemote *remote, const gOid *id)
{
    if (!remote || !id)
        return X_INVALID_ARGS(kHttpRemoteSource);
    if (isLocal(remote, id))
        return true;
    wchar_t route[64];
    // "objects/" and 40 digits make 48 characters, which fits the 64 with the terminator.
    gSnprintfW(route, 64, L"objects/%s", gOidToStr(id));
    gStream *octets = gHttpRemoteGetOctet(remote, route, nullptr);
    if (!octets) {
        // A user break is checked first so that a cancelled download is not turned into a network
        // error.
        if (gHttpRemoteUsrbrk(remote))
            return xHttpRemoteFailed(remote, __LINE__, nullptr);
        // A network error already raised by the exchange says more than this general one, so it is
        // kept; only another class is replaced.
        if (gErrorClass() != gErrNet)
            gRaiseNetErr(-1, xMessageText(L"net.eBadResponseFromServer"), nullptr);
        return xRemoteFail(__LINE__, L"net.eFailedToFetchObject");
    }
    gOid imported;
    if (!gObjectImport(&imported, remote->repository, octets))
        return xRemoteFail(__LINE__, L"odb.eFailedToWriteObject");
    return true;
}

bool gHttpRemoteUploadObject(gRemote *remote, const gOid *id)
{
    if (!remote || !id)
        return X_INVALID_ARGS(kHttpRemoteSource);
    // The object must exist locally before it can be exported; otherwise the upload ends with a
    // not-found error and no request.
    if (!isLocal(remote, id)) {
        gRaiseNotFound(L"%s", xMessageFormat(L"srv.eNoSuchObject_s", gOidToStr(id)));
        return xHttpRemoteFailed(remote, __LINE__, nullptr);
    }
    gStream *octets = gObjectExport(remote->repository, id);
    if (!octets)
        return xHttpRemoteFailed(remote, __LINE__, L"zor.eFailedToWriteStream");
    if (!gHttpRemoteSend(remote, gHttpPost, L"objects", nullptr, kJsonType, kOctetType, octets)) {
        if (!gHttpRemoteUsrbrk(remote))
            gRaiseNetErr(-1, xMessageText(L"net.eBadResponseFromServer"), nullptr);
        return xHttpRemoteFailed(remote, __LINE__, L"net.eFailedToUploadObject");
    }
    return true;
}

int gHttpRemoteObjectExists(gRemote *remote, const gOid *id)
{
    if (!remote || !id) {
        X_INVALID_ARGS(kHttpRemoteSource);
        // Bad arguments give -1, not 0, because 0 is the answer that the server does not have the
        // object.
        return -1;
    }
    wchar_t route[64];
    gSnprintfW(route, 64, L"objects/%s", gOidToStr(id));
    return xHttpRemoteAsk(remote, gHttpHead, route, L"net.eFailedToFetchObject");
}

gOidList *gHttpRemoteMissingObjects(gRemote *remote, gOidList *ids)
{
    if (!remote || !ids) {
        X_INVALID_ARGS(kHttpRemoteSource);
        return nullptr;
    }
    xJsonPtr query(idQuery(ids, nullptr, nullptr));
    // Each step yields null if the one before did, so a failure anywhere in the chain arrives at
    // the single check of missing.
    gStream *reply = query ? gHttpRemotePostJson(remote, L"objects/missings", kJsonType, query.get()) : nullptr;
    xJsonPtr json(reply ? gJsonReadStream(reply) : nullptr);
    gJson *entries = json ? gJsonPathGet(json.get(), L"data.entries") : nullptr;
    gOidList *missing = entries && gJsonIsArray(entries) ? gOidListFromJson(entries, nullptr, nullptr) : nullptr;
    if (!missing) {
        // A reply that came but held no array at data.entries is bad data; with no reply, the
        // exchange failed and nothing is added about the data.
        if (reply)
            xHttpRemoteWrongData(__LINE__, L"net.eWrongDataFromServer");
        xHttpRemoteFailed(remote, __LINE__, L"net.eFailedToListObjects");
    }
    return missing;
}

bool gHttpRemoteDownloadPack(gRemote *remote, gOidList *ids)
{
    if (!remote || !ids)
        return X_INVALID_ARGS(kHttpRemoteSource);
    xJsonPtr query(idQuery(ids, localOnly, remote));
    // No entries left after the filter means there is nothing to ask for, so this succeeds without
    // a request. A query that could not be built falls through to the failure below.
    if (query && gJsonArraySize(gJsonPathGet(query.get(), L"query.entries")) == 0)
        return true;
    gStream *pack = query ? gHttpRemotePostJson(remote, L"packs/pull", kOctetType, query.get()) : nullptr;
    if (!pack || !gPackReadOctet(remote->repository, pack))
        return xHttpRemoteFailed(remote, __LINE__, L"net.eFailedToDownloadPack");
    return true;
}

bool gHttpRemoteUploadPack(gRemote *remote, gOidList *ids)
{
    if (!remote || !ids)
        return X_INVALID_ARGS(kHttpRemoteSource);
    xOidListPtr missing(gHttpRemoteMissingObjects(remote, ids));
    // gHttpRemoteMissingObjects has already reported the failure, so it is not reported again.
    if (!missing)
        return false;
    // Null meant failure above; an empty list means the server lacks none of the ids, so no pack
    // is written or sent.
    if (gOidListIsEmpty(missing.get()))
        return true;
    gStream *pack = gPackWriteOctet(remote->repository, missing.get());
    if (!pack || !gHttpRemoteSend(remote, gHttpPost, L"packs/push", nullptr, kJsonType, kOctetType, pack))
        return xHttpRemoteFailed(remote, __LINE__, L"net.eFailedToUploadPack");
    return true;
}
