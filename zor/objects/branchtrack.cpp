// The tracking configuration of local branches and their remote-tracking
// (upstream) branches.
#include "objects/writers.h"
#include "objects/branch.h"

#include <git2.h>

#include <string>
#include <cerrno>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/narrow.h"
#include "objects/reference.h"
#include "objects/repository.h"
#include "zor/config.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

// Reads and writes which remote branch a local branch follows, and finds, deletes and prunes
// remote-tracking branches. The tracking functions write the two configuration keys themselves,
// while the upstream functions leave that to libgit2 and work from a branch handle or a name.
// Results given as text go into a buffer of the caller's that must hold kNameSize characters. A
// missing upstream is raised but not logged, so that callers can tell it from a failed read.
const size_t kNameSize = 1024;

void loggedVcs(uint64_t line)
{
    xLogFailure(kBranchSource, line, gLogVcs);
}

// Both buffers must hold kNameSize characters. For dev the keys are branch.dev.remote and
// branch.dev.merge.
void trackingKeys(wchar_t *remoteKey, wchar_t *mergeKey, const wchar_t *name)
{
    gSnprintfW(remoteKey, kNameSize, L"branch.%s.remote", name);
    gSnprintfW(mergeKey, kNameSize, L"branch.%s.merge", name);
}

bool copyOut(wchar_t *destination, const char *text)
{
    const wchar_t *wide = gStrfromutf8(text);
    // The longest text accepted has 1023 characters, which leaves room for the terminator; 1024
    // are refused rather than cut.
    if (!wide || gStrlenW(wide) >= kNameSize) {
        gRaiseStdErr(ENAMETOOLONG, nullptr);
        return false;
    }
    gStrcpyW(destination, wide);
    return true;
}

// One of libgit2's upstream questions about a local branch, by name.
template <typename Ask>
bool askUpstream(wchar_t *destination, gRepository *repository, const wchar_t *name, Ask ask)
{
    if (!destination || !repository || !gStrvalidW(name)) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    wchar_t full[kNameSize];
    // libgit2 expects the full reference name here, so dev is asked about as refs/heads/dev.
    gSnprintfW(full, kNameSize, L"refs/heads/%s", name);
    const char *narrow = X_NARROW(full, kBranchSource);
    git_buf buffer = GIT_BUF_INIT;
    // Both questions share one signature, which is why the call can be passed in. A name that
    // could not be converted is never asked about.
    if (!narrow || xGitFailed(ask(&buffer, xRepositoryGit(repository), narrow)))
        return false;
    // The text lives in the buffer, so it is copied out before the buffer is disposed of.
    bool ok = copyOut(destination, buffer.ptr);
    git_buf_dispose(&buffer);
    return ok;
}

} // namespace

bool gBranchSetTracking(gRepository *repository, const wchar_t *name, const wchar_t *remote)
{
    if (!repository || !gStrvalidW(name) || !gStrvalidW(remote)) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    gConfig *config = gConfigRepo(repository);
    if (!config)
        return false;
    wchar_t remoteKey[kNameSize], mergeKey[kNameSize], merge[kNameSize];
    trackingKeys(remoteKey, mergeKey, name);
    // The merge key names the branch as the remote knows it, by its full reference. The same name
    // is used on both sides: dev follows refs/heads/dev of the remote.
    gSnprintfW(merge, kNameSize, L"refs/heads/%s", name);
    bool ok = gConfigSetString(config, remoteKey, remote) && gConfigSetString(config, mergeKey, merge);
    gConfigFree(config);
    return ok;
}

bool gBranchUnsetTracking(gRepository *repository, const wchar_t *name)
{
    if (!repository || !gStrvalidW(name)) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    gConfig *config = gConfigRepo(repository);
    if (!config)
        return false;
    wchar_t remoteKey[kNameSize], mergeKey[kNameSize];
    trackingKeys(remoteKey, mergeKey, name);
    // The results are kept apart so that the second key is removed even if removing the first
    // fails; joined in one condition, it would be skipped.
    bool removedRemote = gConfigRemove(config, remoteKey);
    bool removedMerge = gConfigRemove(config, mergeKey);
    gConfigFree(config);
    return removedRemote && removedMerge;
}

gBranch *gUpstreamLookup(gRepository *repository, const wchar_t *remote, const wchar_t *name)
{
    if (!repository || !gStrvalidW(remote) || !gStrvalidW(name)) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    wchar_t shortName[kNameSize];
    // Remote-tracking branches are looked up by a name that includes the remote, such as
    // origin/dev.
    gSnprintfW(shortName, kNameSize, L"%s/%s", remote, name);
    git_reference *git = nullptr;
    int rc = git_branch_lookup(&git, xRepositoryGit(repository), gStrtoutf8(shortName), GIT_BRANCH_REMOTE);
    if (xGitFailed(rc)) {
        // A branch that is not there is an ordinary answer, for instance to gUpstreamExists, and
        // stays out of the log.
        if (rc != GIT_ENOTFOUND)
            loggedVcs(__LINE__);
        return nullptr;
    }
    gBranch *branch = gBranchBygit(git, repository);
    if (!branch)
        git_reference_free(git);
    return branch;
}

// The pointer is compared only with null after the free. A branch that could not be read also
// answers false.
bool gUpstreamExists(gRepository *repository, const wchar_t *remote, const wchar_t *name)
{
    gBranch *branch = gUpstreamLookup(repository, remote, name);
    gBranchFree(branch);
    return branch != nullptr;
}

bool gUpstreamDelete(gRepository *repository, const wchar_t *remote, const wchar_t *name)
{
    gBranch *branch = gUpstreamLookup(repository, remote, name);
    if (!branch)
        return false;
    // Held until the function returns, so the deletion, its settling and the removal of the
    // tracking keys fall under one hold.
    xWriterHold writer(repository);
    // A copy, because the reference that owns the name is freed before xWriteSettled needs it.
    std::string full = git_reference_name(branch->reference->git);
    int rc = git_branch_delete(branch->reference->git);
    gBranchFree(branch);
    if (xGitFailed(rc) || !xWriteSettled(repository, full.c_str(), true))
        return false;
    // The result is ignored: the tracking branch is gone already, and a local branch of that name
    // need not exist or have the keys.
    gBranchUnsetTracking(repository, name);
    return true;
}

// Deletes the tracking branches of this remote that the pattern lets through, or all of them
// without a pattern. The server is not asked whether they still exist there.
bool gUpstreamPrune(gRepository *repository, const wchar_t *remote, gPathSpec *spec)
{
    if (!repository || !gStrvalidW(remote)) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    git_repository *git = xRepositoryGit(repository);
    git_branch_iterator *iterator = nullptr;
    if (xGitFailed(git_branch_iterator_new(&iterator, git, GIT_BRANCH_REMOTE))) {
        loggedVcs(__LINE__);
        return false;
    }
    git_reference *reference = nullptr;
    git_branch_t kind;
    while (git_branch_next(&reference, &kind, iterator) == 0) {
        const char *name = nullptr;
        git_buf owner = GIT_BUF_INIT;
        // The cheap tests come first, and owner is filled only if they pass. The pattern sees the
        // name with its remote, such as origin/dev.
        bool prune = !xRefnameIsHidden(git_reference_name(reference)) && git_branch_name(&name, reference) == 0 &&
                     git_branch_remote_name(&owner, git, git_reference_name(reference)) == 0 &&
                     gStrcasesameW(gStrfromutf8(owner.ptr), remote) &&
                     (!spec || gPathSpecMatched(spec, gStrfromutf8(name)));
        // Made afresh in each round and disposed of even when the chain stopped before filling it.
        git_buf_dispose(&owner);
        if (prune) {
            // The hold covers a single deletion, so other writers can get in between two branches.
            xWriterHold writer(repository);
            if (git_branch_delete(reference) == 0)
                xWriteSettled(repository, git_reference_name(reference), true);
        }
        // Freed last, since the name is still read from the reference after its deletion.
        git_reference_free(reference);
    }
    git_branch_iterator_free(iterator);
    return true;
}

gBranch *gBranchUpstream(gBranch *branch)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    git_reference *upstream = nullptr;
    int rc = git_branch_upstream(&upstream, branch->reference->git);
    if (rc < 0) {
        // Raised for a missing upstream too, because pairOf asks xBranchMissing about this error
        // to tell a purely local branch from a failed read.
        gRaiseGitErr(rc, nullptr);
        if (rc != GIT_ENOTFOUND)
            loggedVcs(__LINE__);
        return nullptr;
    }
    // The new handle takes over the reference and shares the owner of the branch it came from.
    gBranch *result = gBranchBygit(upstream, branch->reference->owner);
    if (!result)
        git_reference_free(upstream);
    return result;
}

// Gives the full name of the tracking reference, such as refs/remotes/origin/dev, and not the
// branch's name on the server.
bool gBranchUpstreamRefname(wchar_t *destination, gRepository *repository, const wchar_t *name)
{
    return askUpstream(destination, repository, name, git_branch_upstream_name);
}

bool gBranchUpstreamRemote(wchar_t *destination, gRepository *repository, const wchar_t *name)
{
    return askUpstream(destination, repository, name, git_branch_upstream_remote);
}

bool gBranchUpstreamName(wchar_t *destination, gRepository *repository, const wchar_t *name)
{
    wchar_t full[kNameSize], remote[kNameSize];
    if (!gBranchUpstreamRefname(full, repository, name) || !gBranchUpstreamRemote(remote, repository, name))
        return false;
    wchar_t prefix[kNameSize];
    // A prefix of 1023 characters or more is refused, since it may have been cut short and would
    // then match wrongly.
    if (gSnprintfW(prefix, kNameSize, L"refs/remotes/%s/", remote) >= static_cast<int>(kNameSize) - 1) {
        gRaiseStdErr(ENAMETOOLONG, nullptr);
        return false;
    }
    size_t skip = gStrlenW(prefix);
    // The configured upstream may lie outside the remote's usual namespace, and then there is no
    // short name to give.
    if (!gStrnsameW(full, prefix, skip)) {
        gRaiseNotFound(nullptr);
        return false;
    }
    // For refs/remotes/origin/dev and the remote origin the prefix has 20 characters, and dev is
    // left. The destination is written only here, so a failure leaves it untouched.
    gStrcpyW(destination, full + skip);
    return true;
}

bool gBranchHasUpstream(gRepository *repository, const wchar_t *name)
{
    wchar_t full[kNameSize];
    if (gBranchUpstreamRefname(full, repository, name))
        return true;
    // A failed read counts as having an upstream; only a clear not-found answers false.
    return !xBranchMissing();
}

bool gBranchSetUpstream(gBranch *branch, const wchar_t *remote, const wchar_t *name)
{
    if (!branch || !gStrvalidW(remote) || !gStrvalidW(name)) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    gReference *reference = gBranchReference(branch);
    if (!reference) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    wchar_t upstream[kNameSize];
    gSnprintfW(upstream, kNameSize, L"%s/%s", remote, name);
    // libgit2 reads a NULL name as unsetting the upstream.
    const char *narrow = X_NARROW(upstream, kBranchSource);
    // The 0 merely fills rc when the conversion failed; that case returns after the reference is
    // freed, before rc is looked at.
    int rc = narrow ? git_branch_set_upstream(reference->git, narrow) : 0;
    gReferenceFree(reference);
    if (!narrow)
        return false;
    if (xGitFailed(rc)) {
        loggedVcs(__LINE__);
        return false;
    }
    return true;
}

bool gBranchUnsetUpstream(gBranch *branch)
{
    // A remote-tracking branch has no upstream of its own, so it is refused in the same way as a
    // null branch.
    gReference *reference = branch && gBranchIsLocal(branch) ? gBranchReference(branch) : nullptr;
    if (!reference) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    // A null name makes libgit2 remove the branch's remote and merge settings.
    int rc = git_branch_set_upstream(reference->git, nullptr);
    gReferenceFree(reference);
    if (xGitFailed(rc)) {
        loggedVcs(__LINE__);
        return false;
    }
    return true;
}

// The name is that of the local branch; the answer is the remote it follows, such as origin.
bool gBranchRemoteName(wchar_t *destination, gRepository *repository, const wchar_t *name)
{
    return gBranchUpstreamRemote(destination, repository, name);
}
