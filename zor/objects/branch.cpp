// Branch handles: names, lookup, creation and the branch's commit.
#include "objects/writers.h"
#include "objects/branch.h"

#include <git2.h>
#include <cerrno>
#include <string>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/message.h"
#include "objects/narrow.h"
#include "objects/reference.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/strings.h"
#include "zor/tree.h"

// Wraps a reference in a branch handle and offers lookup, creation, deletion and naming on top of
// it. The handle keeps the reference it was made with, but commit, tree and target are read afresh
// by name on each call, so they follow changes made elsewhere. Lookups pass from a git_reference
// through gBranchBygit to gBranchNew, and ownership moves along only on success. Creating and
// deleting take an xWriterHold before the change and report success only after xWriteSettled
// agrees.
const wchar_t kBranchSource[] = L"objects/branch";

namespace {

const wchar_t kMaster[] = L"master";
const wchar_t kMasterKey[] = L"refs.sDisplayNameOfMasterBranch";
// Counted in UTF-8 bytes, not characters, and itself already too long: 254 bytes pass and 255 do
// not.
const size_t kNameLimit = 255;

// The full name of a local branch; false when it does not fit.
bool localName(wchar_t *full, const wchar_t *name)
{
    // The result is the length the whole text needs, so a value of G_PATH_MAX or more means it was
    // cut off.
    return gSnprintfW(full, G_PATH_MAX, L"refs/heads/%s", name) < G_PATH_MAX;
}

// Looks the reference up again by name, since the one in the handle may hold an old target. The
// caller frees the result, which is null when the lookup fails.
gReference *freshReference(gBranch *branch)
{
    return gReferenceLookup(branch->reference->owner, branch->reference->name);
}

// The branch's current target, read afresh, peeled to the type.
gObject *peeledTarget(gBranch *branch, gOType type)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    gReference *reference = gBranchReference(branch);
    if (!reference)
        return nullptr;
    gObject *object = gReferencePeelTarget(reference, type);
    gReferenceFree(reference);
    return object;
}

} // namespace

// Takes over the reference only on success; on null it is still the caller's to free. The zeroed
// memory matters, as gBranchFree and gBranchName read lock and shortName before anything else may
// have set them.
gBranch *gBranchNew(gReference *reference)
{
    if (!reference) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    auto *branch = static_cast<gBranch *>(gCalloc(1, sizeof(gBranch)));
    if (!branch) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kBranchSource);
        return nullptr;
    }
    branch->reference = reference;
    return branch;
}

// On success the branch owns the libgit2 reference and gBranchFree ends it. On null the caller
// must free it, as gBranchCreate and gBranchLookup do.
gBranch *gBranchBygit(git_reference *git, gRepository *repository)
{
    if (!git || !repository) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    gReference *reference = gReferenceNew(git, repository);
    gBranch *branch = reference ? gBranchNew(reference) : nullptr;
    if (!branch) {
        // The libgit2 reference stays the caller's.
        if (reference) {
            // Detached first, so that freeing the wrapper does not take the libgit2 reference with
            // it.
            reference->git = nullptr;
            gReferenceFree(reference);
        }
        X_LOG_FAILURE(kBranchSource);
    }
    return branch;
}

// Not a plain copy: the reference is looked up again, so the new handle has the present target and
// fails if the branch is gone. The lock, the cached name and the stored ids are not carried over.
gBranch *gBranchDup(gBranch *branch)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    gReference *reference = freshReference(branch);
    gBranch *copy = reference ? gBranchNew(reference) : nullptr;
    if (!copy) {
        gReferenceFree(reference);
        X_LOG_FAILURE(kBranchSource);
    }
    return copy;
}

void gBranchFree(gBranch *branch)
{
    if (!branch)
        return;
    gTransactionFree(branch->lock);
    gReferenceFree(branch->reference);
    gFree(branch->shortName);
    gFree(branch);
}

// Checks in turn for an empty name, its length in UTF-8 and the form git asks of a reference name.
// Each refusal raises an error first and then sets the readable reason on it.
bool gBranchNameIsValid(const wchar_t *name)
{
    if (!gStrvalidW(name)) {
        gRaiseInvalidArgs(nullptr);
        gSetErrorReason(L"%s", xMessageFormat(L"odb.eBranchNameIsEmpty"));
        return false;
    }
    char *narrow = gStrduptoutf8(name);
    size_t length = narrow ? gStrlenA(narrow) : 0;
    gFree(narrow);
    if (!narrow) {
        gRaiseNoMemory(nullptr);
        return false;
    }
    if (length >= kNameLimit) {
        gRaiseStdErr(ENAMETOOLONG, nullptr);
        gSetErrorReason(L"%s", xMessageFormat(L"odb.eBranchNameTooLong"));
        return false;
    }
    wchar_t tag[G_PATH_MAX];
    // The prefix only makes a full name for the check; nothing is created under refs/tags. A name
    // too long for the buffer is refused as invalid.
    if (gSnprintfW(tag, G_PATH_MAX, L"refs/tags/%s", name) >= G_PATH_MAX || !gRefnameIsValid(tag)) {
        gRaiseInvalidArgs(nullptr);
        gSetErrorReason(L"%s", xMessageFormat(L"odb.eBranchNameInvalid_s", name));
        return false;
    }
    return true;
}

// With force an existing branch of that name is moved to the commit; without it libgit2 refuses.
gBranch *gBranchCreate(gRepository *repository, const wchar_t *name, gCommit *commit, bool force)
{
    if (!repository || !commit) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    if (!gBranchNameIsValid(name))
        return nullptr;
    git_reference *git = nullptr;
    // Held until the function returns, so it covers both the creation and the xWriteSettled check
    // after it.
    xWriterHold writer(repository);
    int rc = git_branch_create(&git, xRepositoryGit(repository), gStrtoutf8(name),
                               reinterpret_cast<const git_commit *>(commit->git), force);
    if (xGitFailed(rc))
        return nullptr;
    // A false here makes the whole call fail although libgit2 created the branch, and the
    // reference has no owner yet, so it is freed by hand.
    if (!xWriteSettled(repository, git_reference_name(git))) {
        git_reference_free(git);
        return nullptr;
    }
    gBranch *branch = gBranchBygit(git, repository);
    if (!branch)
        git_reference_free(git);
    return branch;
}

// Creates the origin commit first and points the new branch at it. The name is checked before
// that, so a bad name leaves no needless commit behind.
gBranch *gBranchInit(gRepository *repository, const wchar_t *name, bool force)
{
    if (!repository) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    if (!gBranchNameIsValid(name))
        return nullptr;
    gCommit *origin = gCommitCreateOrigin(repository);
    if (!origin) {
        X_LOG_FAILURE(kBranchSource);
        return nullptr;
    }
    gBranch *branch = gBranchCreate(repository, name, origin, force);
    gCommitFree(origin);
    if (!branch)
        X_LOG_FAILURE(kBranchSource);
    return branch;
}

bool gBranchDelete(gRepository *repository, const wchar_t *name)
{
    if (!repository || !gStrvalidW(name)) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    git_reference *git = nullptr;
    int rc = git_branch_lookup(&git, xRepositoryGit(repository), gStrtoutf8(name), GIT_BRANCH_LOCAL);
    if (xGitFailed(rc)) {
        // A branch that does not exist still gives false, but is not logged as a failure.
        if (rc != GIT_ENOTFOUND)
            xLogFailure(kBranchSource, __LINE__, gLogVcs);
        return false;
    }
    xWriterHold writer(repository);
    // Copied because the name lies inside the reference, which is freed before xWriteSettled needs
    // it.
    std::string full = git_reference_name(git);
    rc = git_branch_delete(git);
    git_reference_free(git);
    return !xGitFailed(rc) && xWriteSettled(repository, full.c_str(), true);
}

// Finds local branches only. HEAD, in any case, is first replaced by the name of the branch it
// points to, so the result is that branch and an error message names it too.
gBranch *gBranchLookup(gRepository *repository, const wchar_t *name)
{
    if (!repository || !gStrvalidW(name)) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    // Declared outside the block below, so that a name taken from it stays valid to the end of the
    // function.
    wchar_t head[G_PATH_MAX];
    wchar_t wanted[G_PATH_MAX];
    if (gStrcasesameW(name, L"HEAD")) {
        if (!gRefnameHead(head, repository)) {
            X_LOG_FAILURE(kBranchSource);
            return nullptr;
        }
        name = gRefnameShorthand(head);
    }
    if (!gRefnameNormalize(wanted, name)) {
        X_LOG_FAILURE(kBranchSource);
        return nullptr;
    }
    const char *narrow = X_NARROW(wanted, kBranchSource);
    if (!narrow)
        return nullptr;
    git_reference *git = nullptr;
    int rc = git_branch_lookup(&git, xRepositoryGit(repository), narrow, GIT_BRANCH_LOCAL);
    if (xGitFailed(rc)) {
        if (rc == GIT_ENOTFOUND)
            gSetErrorReason(L"%s", xMessageFormat(L"odb.eBranchNotFound_s", name));
        return nullptr;
    }
    gBranch *branch = gBranchBygit(git, repository);
    if (!branch)
        git_reference_free(git);
    return branch;
}

// False also when the lookup failed for another reason; xBranchMissing, asked right afterwards,
// tells the two apart.
bool gBranchExists(gRepository *repository, const wchar_t *name)
{
    gBranch *branch = gBranchLookup(repository, name);
    gBranchFree(branch);
    return branch != nullptr;
}

// Reads the last raised error, so it must be asked directly after the failed lookup. A missing
// branch can show as the general not-found class or as a git error with GIT_ENOTFOUND.
bool xBranchMissing()
{
    return gErrorClass() == gErrNotFound || (gErrorClass() == gErrGit && gErrorCode() == GIT_ENOTFOUND);
}

gBranch *gBranchHead(gRepository *repository)
{
    return gBranchLookup(repository, L"HEAD");
}

// True when HEAD's branch is missing or its tree is empty. Other failures are logged and give
// false, so false alone does not prove that there is content.
bool gBranchHeadUnborn(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kBranchSource);
        return true;
    }
    gBranch *head = gBranchHead(repository);
    if (!head) {
        if (xBranchMissing())
            return true;
        X_LOG_FAILURE(kBranchSource);
        return false;
    }
    bool unborn = gBranchIsUnborn(head);
    gBranchFree(head);
    return unborn;
}

// Takes the short name: "dev" becomes refs/heads/dev, while a full name would get the prefix
// twice.
bool gBranchSetHead(gRepository *repository, const wchar_t *name)
{
    wchar_t full[G_PATH_MAX];
    if (!repository || !gStrvalidW(name) || !localName(full, name)) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    return gReferenceSetHead(repository, full);
}

gRepository *gBranchOwner(gBranch *branch)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    return branch->reference->owner;
}

// Gives the name without its remote: for refs/remotes/origin/topic, libgit2 yields "origin/topic"
// and the remote "origin", so 6 + 1 characters are skipped and "topic" remains. That result is
// cached in the handle and freed with it, so callers must neither free it nor keep it longer than
// the branch.
const wchar_t *gBranchName(gBranch *branch)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    if (!gReferenceIsRemote(branch->reference))
        return gReferenceShorthand(branch->reference);
    if (branch->shortName)
        return branch->shortName;
    const char *name = nullptr;
    if (xGitFailed(git_branch_name(&name, branch->reference->git)))
        return nullptr;
    git_buf remote = GIT_BUF_INIT;
    // Asks libgit2 for the remote and does not cut at the first slash, because a remote's name may
    // contain slashes itself.
    if (xGitFailed(git_branch_remote_name(&remote, xRepositoryGit(branch->reference->owner),
                                         git_reference_name(branch->reference->git))))
        return nullptr;
    size_t skip = remote.size + 1;
    git_buf_dispose(&remote);
    // Keeps the pointer below from passing the end of the name.
    if (gStrlenA(name) < skip) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    branch->shortName = gStrdupfromutf8(name + skip);
    if (!branch->shortName) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kBranchSource);
    }
    return branch->shortName;
}

const wchar_t *gBranchDisplayName(gBranch *branch)
{
    const wchar_t *name = gBranchName(branch);
    if (!name) {
        X_LOG_FAILURE(kBranchSource);
        return nullptr;
    }
    if (!gStrcasesameW(name, kMaster))
        return name;
    const wchar_t *text = xMessageText(kMasterKey);
    // A text equal to its own key means there is no display name, so the plain name is shown.
    return gStrsameW(text, kMasterKey) ? kMaster : text;
}

// Translates only the master branch, in either direction. Other names come back as the very
// pointer passed in, so the result may live no longer than the argument.
const wchar_t *gBranchXlateName(const wchar_t *name, bool toDisplay)
{
    if (!name)
        return name;
    const wchar_t *display = xMessageText(kMasterKey);
    if (toDisplay)
        return gStrcasesameW(name, kMaster) ? display : name;
    return gStrcasesameW(name, display) ? kMaster : name;
}

const wchar_t *gBranchRefname(gBranch *branch)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    return gReferenceName(branch->reference);
}

// The caller owns the result and frees it; the handle's own reference is neither returned nor
// changed.
gReference *gBranchReference(gBranch *branch)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    gReference *reference = freshReference(branch);
    if (!reference)
        X_LOG_FAILURE(kBranchSource);
    return reference;
}

bool gBranchIsLocal(gBranch *branch)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    return gReferenceIsBranch(branch->reference);
}

bool gBranchIsRemote(gBranch *branch)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    return gReferenceIsRemote(branch->reference);
}

bool gBranchIsHead(gBranch *branch)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    return gReferenceIsHead(branch->reference);
}

// Compares the name without its remote and without case, so a remote's master branch counts as
// well.
bool gBranchIsMaster(gBranch *branch)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    const wchar_t *name = gBranchName(branch);
    return name && gStrcasesameW(name, kMaster);
}

gCommit *gBranchCommit(gBranch *branch)
{
    return peeledTarget(branch, gOTypeCommit);
}

// The id is copied into the handle because the commit is freed here. The pointer stays valid until
// gBranchFree, but the next call on the same branch overwrites what it points to.
const gOid *gBranchCommitId(gBranch *branch)
{
    gCommit *commit = gBranchCommit(branch);
    if (!commit) {
        X_LOG_FAILURE(kBranchSource);
        return nullptr;
    }
    gOidCopy(&branch->commitId, gCommitId(commit));
    gCommitFree(commit);
    return &branch->commitId;
}

gTree *gBranchTree(gBranch *branch)
{
    return peeledTarget(branch, gOTypeTree);
}

// Works like gBranchCommitId but with a field of its own, so both ids can be held at once.
const gOid *gBranchTreeId(gBranch *branch)
{
    gTree *tree = gBranchTree(branch);
    if (!tree)
        return nullptr;
    gOidCopy(&branch->treeId, gTreeId(tree));
    gTreeFree(tree);
    return &branch->treeId;
}

// Moves a freshly read reference, not the one in the handle. gBranchCommit still sees the new
// commit afterwards, because it reads by name again.
bool gBranchSetCommit(gBranch *branch, gCommit *commit)
{
    if (!branch || !commit) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    gReference *reference = gBranchReference(branch);
    bool moved = reference && gReferenceSetTarget(reference, gCommitId(commit));
    gReferenceFree(reference);
    if (!moved)
        X_LOG_FAILURE(kBranchSource);
    return moved;
}

// Here unborn means that the branch exists but its tree is empty. A null branch counts as unborn,
// while a tree that cannot be read is logged and gives false.
bool gBranchIsUnborn(gBranch *branch)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return true;
    }
    gTree *tree = gBranchTree(branch);
    if (!tree) {
        X_LOG_FAILURE(kBranchSource);
        return false;
    }
    bool unborn = gTreeIsEmpty(tree);
    gTreeFree(tree);
    return unborn;
}
