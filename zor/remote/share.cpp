// Tags and branches exchanged with the server: fetching and pulling them
// into the working copy, and pushing them with the commits they need.
#include "remote/remote.h"

#include "common/failure.h"
#include "objects/message.h"
#include "zor/branch.h"
#include "zor/error.h"
#include "zor/pathspec.h"
#include "zor/tag.h"

namespace {

using xPathSpecPtr = xHeld<gPathSpec, gPathSpecFree>;

// Ends a failed step: the failure raised earlier is logged first, then the formatted text goes to
// the remote's error record. It returns false, so callers can write "step || oops(...)". A NULL
// name is shown as <NULL>, because the argument checks of fetch and pull come here with one. The
// text is passed through "%s", so a percent sign in a name is not taken for a format.
bool oops(gRemote *remote, uint64_t line, const wchar_t *key, const wchar_t *name)
{
    xLogFailure(kRemoteSource, line);
    gRemoteOops(remote, L"%s", xMessageFormat(key, name ? name : L"<NULL>"));
    return false;
}

// Returns false so that it can close an || chain or be returned directly. The name is formatted
// without a NULL check, so callers test it first.
bool refuseExisting(const wchar_t *key, const wchar_t *name)
{
    gRaiseAlreadyExists(L"%s", xMessageFormat(key, name));
    return false;
}

// The rights allow it, and unless forced the server lacks the reference.
bool mayPush(gRemote *remote, const wchar_t *name, bool force, int (*exists)(gRemote *, const wchar_t *),
             const wchar_t *existsKey)
{
    // The rights come first and force does not waive them; it waives the test for an existing
    // reference.
    if (!xRemoteMayProcessRefs(remote))
        return false;
    // With force the server is not asked at all. Without it, an answer of exactly 1 refuses the
    // push; any other value lets it go on to the create call.
    return force || exists(remote, name) != 1 || refuseExisting(existsKey, name);
}

// Local check, request, optional download, local store: the tag is stored last, so a step that
// fails before it leaves the working copy's tags as they were.
bool takeTag(gRemote *remote, const wchar_t *name, gPathSpec *spec, bool pull, bool force)
{
    if (!force && gTagExists(remote->repository, name))
        return refuseExisting(L"odb.eTagAlreadExists_s", name);
    xTagPtr tag(gRemoteGetTag(remote, name));
    if (!tag)
        return false;
    // A pull needs the tree of the tag's target as well. It is downloaded before the tag is
    // stored, so no new local tag appears when the download fails.
    if (pull && !gRemoteDownloadTree(remote, gTagTargetId(tag.get()), gOTypeAny, spec))
        return false;
    return gTagReborn(remote->repository, tag.get(), force);
}

} // namespace

bool gRemoteFetchTag(gRemote *remote, const wchar_t *name, bool force)
{
    if (!remote || !name) {
        X_INVALID_ARGS(kRemoteSource);
        return oops(remote, __LINE__, L"odb.eFailedToFetchTag_s", name);
    }
    // The NULL path spec is never read here, since pull is false and the download step is skipped.
    return takeTag(remote, name, nullptr, false, force) || oops(remote, __LINE__, L"odb.eFailedToFetchTag_s", name);
}

bool gRemotePullTag(gRemote *remote, const wchar_t *name, gPathSpec *spec, bool force)
{
    if (!remote || !name) {
        X_INVALID_ARGS(kRemoteSource);
        return oops(remote, __LINE__, L"odb.eFailedToFetchTag_s", name);
    }
    return takeTag(remote, name, spec, true, force) || oops(remote, __LINE__, L"odb.eFailedToFetchTag_s", name);
}

bool gRemotePushTag(gRemote *remote, const wchar_t *name, bool squash, bool force)
{
    // Missing arguments end here without oops, unlike in fetch and pull.
    if (!remote || !name)
        return X_INVALID_ARGS(kRemoteSource);
    if (!mayPush(remote, name, force, gRemoteTagExists, L"odb.eTagAlreadyExists_s"))
        return oops(remote, __LINE__, L"odb.eFailedToPushTag_s", name);
    xTagPtr local(gTagLookup(remote->repository, name));
    if (!local) {
        gRaiseNotFound(L"%s", xMessageFormat(L"odb.eTagNotFound_s", name));
        return oops(remote, __LINE__, L"odb.eFailedToPushTag_s", name);
    }
    // xRemotePushChain follows a line of commits, so a tag on another kind of object is turned
    // away before anything is sent.
    if (gTagTargetType(local.get()) != gOTypeCommit) {
        gRaiseNotFound(L"%s", xMessageFormat(L"odb.eFailedToResolveCommit_s", name));
        return oops(remote, __LINE__, L"odb.eFailedToPushTag_s", name);
    }
    // The commits go to the server before the tag that names them. The tag is then made on the id
    // of the published commit, not on the local target's id; when nothing was published, created
    // stays empty and the push fails below.
    xObjectPtr published(xRemotePushChain(remote, gTagTargetId(local.get()), squash));
    gTime time = gTagTime(local.get());
    xTagPtr created(published ? gRemoteCreateTag(remote, name, gCommitId(published.get()), gTagTagger(local.get()),
                                                  gTagMessage(local.get()), &time, force)
                               : nullptr);
    // The local tag is replaced by the one the server returned. Force is true here whatever the
    // caller passed, because the lookup above has shown that a local tag of this name exists.
    if (!created || !gTagReborn(remote->repository, created.get(), true))
        return oops(remote, __LINE__, L"odb.eFailedToPushTag_s", name);
    return true;
}

bool gRemotePullBranch(gRemote *remote, const wchar_t *name, gPathSpec *spec, bool force)
{
    if (!remote || !name)
        return X_INVALID_ARGS(kRemoteSource);
    // Checked against the tracking branch before any request, so a refused pull costs no exchange
    // with the server.
    if (!force && gUpstreamExists(remote->repository, remote->name, name)) {
        refuseExisting(L"odb.eBranchAlreadExists_s", name);
        return oops(remote, __LINE__, L"odb.eFailedToFetchBranch_s", name);
    }
    // An exact path keeps the fetch to this one branch, instead of treating the name as a pattern.
    xPathSpecPtr exact(gPathSpecNew(name, gPathSpecExactPath));
    if (!exact || !gRemoteFetchBranches(remote, exact.get(), true, force))
        return oops(remote, __LINE__, L"odb.eFailedToFetchBranch_s", name);
    // Looked up after the fetch, so that the commit pulled is the one the tracking branch names
    // now. The branch stays held while the commit id taken from it is in use.
    xBranchPtr tracking(gUpstreamLookup(remote->repository, remote->name, name));
    const gOid *commit = tracking ? gBranchCommitId(tracking.get()) : nullptr;
    if (!commit || !gRemotePullCommit(remote, commit, spec))
        return oops(remote, __LINE__, L"odb.eFailedToFetchBranch_s", name);
    return true;
}

bool gRemotePushBranch(gRemote *remote, const wchar_t *name, bool squash, bool force)
{
    if (!remote || !name)
        return X_INVALID_ARGS(kRemoteSource);
    if (!mayPush(remote, name, force, gRemoteBranchExists, L"odb.eBranchAlreadyExists_s"))
        return oops(remote, __LINE__, L"odb.eFailedToPushBranch_s", name);
    // The commit to push is read from the tracking branch kept for this remote, so a name without
    // one fails as not found.
    xBranchPtr tracking(gUpstreamLookup(remote->repository, remote->name, name));
    const gOid *commit = tracking ? gBranchCommitId(tracking.get()) : nullptr;
    if (!commit) {
        gRaiseNotFound(L"%s", xMessageFormat(L"odb.eBranchNotFound_s", name));
        return oops(remote, __LINE__, L"odb.eFailedToPushBranch_s", name);
    }
    xObjectPtr published(xRemotePushChain(remote, commit, squash));
    // Force is fixed to true here: mayPush has already refused an existing branch when the caller
    // did not force.
    if (!published || !gRemoteCreateBranch(remote, name, gCommitId(published.get()), true))
        return oops(remote, __LINE__, L"odb.eFailedToPushBranch_s", name);
    return true;
}
