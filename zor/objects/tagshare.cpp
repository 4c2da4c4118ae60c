// Fetching, pulling, sharing and unsharing tags through the repository's
// server, with the shared-tag cache kept in step.
#include "objects/tag.h"

#include "common/failure.h"
#include "objects/message.h"
#include "zor/authdb.h"
#include "zor/error.h"
#include "zor/notify.h"
#include "zor/remote.h"

namespace {

// Each operation checks its arguments, opens the remote, lets the server do its part and closes
// the remote again. Only after the server's part succeeded is TAGS-HEAD changed and the action
// reported. Fetch and pull share one path in take, while share and unshare first ask for the right
// to process refs. A failure to record the change in the cache does not turn a finished exchange
// into a failed one.
bool refuseArgs(gNotify *notify)
{
    X_INVALID_ARGS(kTagSource);
    gNotifyError(notify, L"%s", gErrorDetail());
    return false;
}

// The repository's remote; without one the exchange is not supported.
gRemote *openRemote(gRepository *repository, gNotify *notify)
{
    gRemote *remote = gRepositoryHasRemote(repository) ? gRemoteOpen(repository, notify) : nullptr;
    if (remote)
        return remote;
    gRaiseNotFound(L"%s", xMessageText(L"odb.eNoRemoteSpecified"));
    X_LOG_FAILURE(kTagSource);
    // Replaces only the message of the error just raised, so that the user reads that the
    // operation is not supported.
    gSetErrorMsg(L"%s", xMessageText(L"zor.eOperationNotSupported"));
    gNotifyError(notify, L"%s", gErrorDetail());
    return nullptr;
}

// A remote without an authorisation database counts as a refusal. The error is only raised here;
// the caller closes the remote and notifies.
bool mayProcessRefs(gRemote *remote, const wchar_t *key, const wchar_t *name)
{
    gAuthdb *rights = gRemoteAuthdb(remote);
    if (rights && gAuthAllowProcessRef(rights))
        return true;
    gRaisePermissionDenied(L"%s", xMessageFormat(key, name));
    gSetErrorReason(L"%s", xMessageText(L"srv.eUnauthorisedAction"));
    return false;
}

// The cache's record of the local tag; its failures leave the result alone.
void recordShared(gRepository *repository, const wchar_t *name)
{
    gTagCache *cache = gTagCacheOpen(repository);
    // The tag is read from the local repository after the exchange, so the cache gets the form
    // that is there now.
    gTag *tag = cache ? gTagLookup(repository, name) : nullptr;
    if (tag)
        gTagCacheUpsert(cache, tag);
    gTagFree(tag);
    // The upsert marked the cache as modified, so this close is what writes the file.
    gTagCacheClose(cache);
}

void reportTag(gNotify *notify, const wchar_t *action, const wchar_t *name)
{
    gNotifyAction(notify, xMessageText(action), L"%s", xMessageFormat(L"odb.sTag_s", name));
}

// The spec matters only for a pull; a fetch ignores it. Arguments are checked before the remote is
// opened, so a refusal has nothing to release.
bool take(gRepository *repository, const wchar_t *name, gPathSpec *spec, bool pull, bool force, gNotify *notify)
{
    if (!repository || !name)
        return refuseArgs(notify);
    gRemote *remote = openRemote(repository, notify);
    if (!remote)
        return false;
    bool taken = pull ? gRemotePullTag(remote, name, spec, force) : gRemoteFetchTag(remote, name, force);
    // Closed before the result is looked at, so that success and failure both release it.
    gRemoteClose(remote);
    if (!taken)
        return false;
    recordShared(repository, name);
    reportTag(notify, L"action.sFetched", name);
    return true;
}

} // namespace

bool gTagFetch(gRepository *repository, const wchar_t *name, bool force, gNotify *notify)
{
    // No spec is needed, since pull is false.
    return take(repository, name, nullptr, false, force, notify);
}

bool gTagPull(gRepository *repository, const wchar_t *name, gPathSpec *spec, bool force, gNotify *notify)
{
    return take(repository, name, spec, true, force, notify);
}

bool gTagShare(gRepository *repository, const wchar_t *name, bool single, bool force, gNotify *notify)
{
    if (!repository || !name)
        return refuseArgs(notify);
    gRemote *remote = openRemote(repository, notify);
    if (!remote)
        return false;
    if (!mayProcessRefs(remote, L"odb.eFailedToShareTag_s", name)) {
        gRemoteClose(remote);
        gNotifyError(notify, L"%s", gErrorDetail());
        return false;
    }
    bool shared = false;
    // A tag that is missing locally is not pushed. It raises its own error and leaves shared
    // false, so it takes the same exit as a failed push.
    if (!gTagExists(repository, name))
        gRaiseNotFound(L"%s", xMessageFormat(L"odb.eTagNotFound_s", name));
    else
        shared = gRemotePushTag(remote, name, single, force);
    gRemoteClose(remote);
    if (!shared) {
        gNotifyError(notify, L"%s", gErrorMsg());
        return false;
    }
    recordShared(repository, name);
    reportTag(notify, L"action.sShared", name);
    return true;
}

// Deletes the tag on the server and forgets it in the cache; nothing here touches a local tag of
// that name, which gTagListPrivate can then list again.
bool gTagUnshare(gRepository *repository, const wchar_t *name, gNotify *notify)
{
    if (!repository || !name)
        return refuseArgs(notify);
    gRemote *remote = gRepositoryHasRemote(repository) ? gRemoteOpen(repository, notify) : nullptr;
    if (!remote) {
        // Raised with the class gErrNotSupported, where openRemote raises a not-found error with a
        // changed message. Callers that test the class see the difference.
        gRaiseError(gErrNotSupported, -1, xMessageText(L"zor.eOperationNotSupported"),
                    xMessageText(L"odb.eNoRemoteSpecified"));
        gNotifyError(notify, L"%s", gErrorDetail());
        return false;
    }
    if (!mayProcessRefs(remote, L"odb.eFailedToUnshareTag_s", name)) {
        gRemoteClose(remote);
        gNotifyError(notify, L"%s", gErrorMsg());
        return false;
    }
    bool deleted = gRemoteDeleteTag(remote, name);
    gRemoteClose(remote);
    if (!deleted)
        return false;
    // Reached only once the server has deleted the tag. If the cache cannot be opened, the result
    // is still true, and gTagCacheClose accepts the NULL.
    gTagCache *cache = gTagCacheOpen(repository);
    if (cache)
        gTagCacheRemove(cache, name);
    gTagCacheClose(cache);
    reportTag(notify, L"action.sUnshared", name);
    return true;
}
