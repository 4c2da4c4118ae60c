// Commits: creation with one signature made from the user text, amendment,
// lookups, parts, ancestors, the walk of the main branch and origin commits.
#include "zor/commit.h"

#include <git2.h>

#include "objects/writers.h"
#include "common/failure.h"
#include "common/utf8.h"
#include "objects/narrow.h"
#include "objects/repository.h"
#include "zor/diff.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/reference.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"objects/commit";
// Git's well-known SHA-1 id of a tree without entries. gCommitIsOrigin compares against it, so it
// has to match the id that the empty tree builder in gCommitCreateOrigin yields.
const char kEmptyTree[] = "4b825dc642cb6eb9a060e54bf8d69288fbee4904";
const wchar_t kOriginUser[] = L"rerir";
const wchar_t kOriginMessage[] = L"Initialized empty branch";

// An unchecked cast. Handles of commits, trees and plain objects convert to one another here
// without a cast, so the compiler does not catch a tree handed in as a commit.
git_commit *gitCommit(gCommit *commit)
{
    return (git_commit *)commit->git;
}

// Takes over the libgit2 object, releasing it when no handle can be made.
gObject *wrap(git_object *git, gRepository *repository)
{
    gObject *object = gObjectNew(git, repository);
    if (!object)
        git_object_free(git);
    return object;
}

// One signature serves as author and committer; the user text is both its
// name and its e-mail, since the library never composes an address.
git_signature *signatureOf(const wchar_t *user, const gTime *time)
{
    git_signature *signature = nullptr;
    char *narrow = gStrduptoutf8(user);
    if (!narrow) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    // A given time is stored as whole seconds with offset 0, while the current time carries the
    // local offset of the machine. libgit2 refuses a name that is empty or holds angle brackets,
    // and the result is then null.
    int rc = time ? git_signature_new(&signature, narrow, narrow, (git_time_t)time->seconds, 0)
                  : git_signature_now(&signature, narrow, narrow);
    // libgit2 keeps its own copy of the strings, so the narrow text can go before the result is
    // checked, which covers both outcomes.
    gFree(narrow);
    if (xGitFailed(rc))
        return nullptr;
    return signature;
}

} // namespace

// Unlike wrap, this leaves the libgit2 commit with the caller when it returns null; only a
// successful call hands it over to the new handle.
gCommit *gCommitNew(git_commit *git, gRepository *repository)
{
    if (!git || !repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gObjectNew((git_object *)git, repository);
}

void gCommitFree(gCommit *commit)
{
    gObjectFree(commit);
}

// Writes a commit with at most one parent and returns it by looking up the new id. With a null
// reference the commit object is stored but no branch moves; with a null time the commit gets the
// current time.
gCommit *gCommitCreateEx(gRepository *repository, const wchar_t *reference, const wchar_t *user,
                         const wchar_t *message, const gTime *time, gTree *tree, gCommit *parent)
{
    if (!repository || !user || !message || !tree) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_signature *signature = signatureOf(user, time);
    if (!signature)
        return nullptr;
    char *narrowReference = reference ? gStrduptoutf8(reference) : nullptr;
    char *narrowMessage = gStrduptoutf8(message);
    gCommit *created = nullptr;
    // A null reference is legal, so a failed conversion shows only when a reference was given and
    // its narrow copy is missing.
    if ((reference && !narrowReference) || !narrowMessage) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
    } else {
        git_oid id;
        // Without a parent the count passed below is 0, so the null entry is not read.
        const git_commit *parents[] = {parent ? gitCommit(parent) : nullptr};
        // The hold lasts to the end of this block, so the write, the check that follows it and the
        // lookup of the new commit all happen under it.
        xWriterHold writer(repository);
        // When a reference is named, libgit2 demands that its current tip be the first parent and
        // fails otherwise. The null encoding stands for UTF-8, which is what the narrow message
        // holds.
        int rc = git_commit_create(&id, xRepositoryGit(repository), narrowReference, signature, signature, nullptr,
                                   narrowMessage, (const git_tree *)tree->git, parent ? 1 : 0, parents);
        if (!xGitFailed(rc) && (!narrowReference || xWriteSettled(repository, narrowReference)))
            created = gCommitByid(repository, (const gOid *)&id);
    }
    gFree(narrowReference);
    gFree(narrowMessage);
    git_signature_free(signature);
    return created;
}

// The parent is the commit the reference points to now, which is what gCommitCreateEx needs to
// move that reference. When the lookup finds nothing, the parent stays null and the commit becomes
// the first one of a new branch.
gCommit *gCommitCreate(gRepository *repository, const wchar_t *reference, const wchar_t *user,
                       const wchar_t *message, gTree *tree)
{
    gCommit *parent = nullptr;
    if (repository && reference) {
        gReference *current = gReferenceLookup(repository, reference);
        if (current)
            parent = gReferencePeelTarget(current, gOTypeCommit);
        gReferenceFree(current);
    }
    gCommit *created = gCommitCreateEx(repository, reference, user, message, nullptr, tree, parent);
    gCommitFree(parent);
    return created;
}

// Builds a new commit from the old one, taking each null argument from the original, and then
// moves the reference to it. The original commit object is not altered, since its content
// determines its id.
gCommit *gCommitAmend(gCommit *commit, const wchar_t *reference, const wchar_t *author, const wchar_t *message,
                      const gTime *time, gTree *tree, gCommit *parent)
{
    if (!commit) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gRepository *repository = commit->repository;
    gReference *resolved = nullptr;
    if (reference) {
        // The reference is looked up before anything is written, so a wrong name ends the call
        // without leaving a new commit behind.
        resolved = gReferenceLookupResolved(repository, reference);
        if (!resolved) {
            X_LOG_FAILURE(kSource);
            return nullptr;
        }
    }
    // The offset is already added to this time and signatureOf stores offset 0, so the replacement
    // shows the same clock time. For 1000 seconds at +120 minutes, 8200 is written with offset 0
    // and read back as 8200.
    gTime wallClock = gCommitTime(commit);
    gTree *ownTree = tree ? nullptr : gCommitTree(commit);
    // Only the first parent is carried over: a replaced merge becomes linear.
    gCommit *ownParent = (parent || !gCommitParentCount(commit)) ? nullptr : gCommitParent(commit);
    gCommit *replacement = nullptr;
    // A tree or parent that could not be loaded stops the amendment. Without the count test, a
    // failed parent lookup would look like a root commit and the replacement would lose its
    // history.
    if ((tree || ownTree) && (parent || ownParent || !gCommitParentCount(commit))) {
        // No reference is passed, because its tip is usually the commit being replaced and not the
        // parent of the replacement, which libgit2 would refuse. Converted author and message are
        // both in use during this one call, so neither conversion may overwrite the other.
        replacement = gCommitCreateEx(repository, nullptr, author ? author : gCommitAuthor(commit),
                                      message ? message : gCommitMessage(commit), time ? time : &wallClock,
                                      tree ? tree : ownTree, parent ? parent : ownParent);
    }
    if (!replacement)
        X_LOG_FAILURE(kSource);
    // Moving the reference is the last step. If it fails, the caller gets null and the handle is
    // freed, though the new commit object remains in the repository.
    if (replacement && resolved && !gReferenceSetTarget(resolved, gCommitId(replacement))) {
        X_LOG_FAILURE(kSource);
        gCommitFree(replacement);
        replacement = nullptr;
    }
    gObjectFree(ownTree);
    gCommitFree(ownParent);
    gReferenceFree(resolved);
    return replacement;
}

// Looks up an object of whatever type and peels it, so the id of an annotated tag leads to the
// commit it marks. The id of a blob or tree gives null.
gCommit *gCommitByid(gRepository *repository, const gOid *id)
{
    if (!repository || !id) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_object *object = nullptr;
    if (xGitFailed(git_object_lookup(&object, xRepositoryGit(repository), (const git_oid *)id, GIT_OBJECT_ANY)))
        return nullptr;
    git_object *peeled = nullptr;
    int rc = git_object_peel(&peeled, object, GIT_OBJECT_COMMIT);
    // Peeling returns an object of its own, even when the input already is a commit, so the first
    // one is released on success and failure alike.
    git_object_free(object);
    if (xGitFailed(rc))
        return nullptr;
    return wrap(peeled, repository);
}

// The digits count hexadecimal characters, not bytes. An ambiguous prefix fails, and as nothing is
// peeled here, the prefix of a tag object fails too, unlike in gCommitByid.
gCommit *gCommitByprefix(gRepository *repository, const gOid *id, size_t digits)
{
    if (!repository || !id) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_commit *git = nullptr;
    if (xGitFailed(git_commit_lookup_prefix(&git, xRepositoryGit(repository), (const git_oid *)id, digits)))
        return nullptr;
    return wrap((git_object *)git, repository);
}

gCommit *gCommitByref(gRepository *repository, const wchar_t *reference)
{
    if (!repository || !reference) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    const char *name = X_NARROW(reference, kSource);
    git_reference *git = nullptr;
    // Short names are tried in git's usual order, with tags before branches: "v1" finds
    // refs/tags/v1 even if a branch of that name exists.
    if (!name || xGitFailed(git_reference_dwim(&git, xRepositoryGit(repository), name)))
        return nullptr;
    git_object *peeled = nullptr;
    int rc = git_reference_peel(&peeled, git, GIT_OBJECT_COMMIT);
    git_reference_free(git);
    if (xGitFailed(rc))
        return nullptr;
    return wrap(peeled, repository);
}

// Gives null in a repository whose HEAD names a branch without commits.
gCommit *gCommitHead(gRepository *repository)
{
    return gCommitByref(repository, L"HEAD");
}

gCommit *gCommitCreateOrigin(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // libgit2 knows the empty tree without storing it, git does not: the
    // tree is written, so that git finds every tree a commit names.
    git_oid emptyId;
    git_object *empty = nullptr;
    git_treebuilder *builder = nullptr;
    int rc = git_treebuilder_new(&builder, xRepositoryGit(repository), nullptr);
    // emptyId is filled only if this write succeeds; the check below short-circuits, so the lookup
    // does not read it after a failure.
    if (rc >= 0)
        rc = git_treebuilder_write(&emptyId, builder);
    git_treebuilder_free(builder);
    if (xGitFailed(rc) ||
        xGitFailed(git_object_lookup(&empty, xRepositoryGit(repository), &emptyId, GIT_OBJECT_TREE))) {
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    gTree *tree = wrap(empty, repository);
    // With neither reference nor parent this is a root commit that no branch points to yet;
    // attaching it is up to the caller. It carries the current time, so calls made in different
    // seconds give different ids.
    gCommit *origin = tree ? gCommitCreateEx(repository, nullptr, kOriginUser, kOriginMessage, nullptr, tree, nullptr)
                           : nullptr;
    gObjectFree(tree);
    if (!origin)
        X_LOG_FAILURE(kSource);
    return origin;
}

// Tests the shape alone: no parents and the empty tree. User and message are not compared, so a
// root commit without files made by other means counts as well.
bool gCommitIsOrigin(gCommit *commit)
{
    if (!commit) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    if (git_commit_parentcount(gitCommit(commit)))
        return false;
    git_oid emptyId;
    git_oid_fromstr(&emptyId, kEmptyTree);
    return git_oid_equal(git_commit_tree_id(gitCommit(commit)), &emptyId);
}

// The id lies inside the libgit2 commit and is valid only while the handle lives; copy it to keep
// it longer. The cast relies on gOid and git_oid having the same layout.
const gOid *gCommitId(gCommit *commit)
{
    if (!commit) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return (const gOid *)git_commit_id(gitCommit(commit));
}

gCommit *gCommitPeeled(gObject *object)
{
    return gObjectPeel(object, gOTypeCommit);
}

gRepository *gCommitOwner(gCommit *commit)
{
    if (!commit) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return commit->repository;
}

gTree *gCommitTree(gCommit *commit)
{
    if (!commit) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_tree *tree = nullptr;
    if (xGitFailed(git_commit_tree(&tree, gitCommit(commit))))
        return nullptr;
    return wrap((git_object *)tree, commit->repository);
}

const gOid *gCommitTreeId(gCommit *commit)
{
    if (!commit) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return (const gOid *)git_commit_tree_id(gitCommit(commit));
}

const wchar_t *gCommitAuthor(gCommit *commit)
{
    if (!commit) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gStrfromutf8(git_commit_author(gitCommit(commit))->name);
}

const wchar_t *gCommitMessage(gCommit *commit)
{
    if (!commit) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gStrfromutf8(git_commit_message(gitCommit(commit)));
}

gTime gCommitTime(gCommit *commit)
{
    if (!commit) {
        gTime zero;
        X_INVALID_ARGS(kSource);
        return *gTimeZero(&zero);
    }
    git_time_t seconds = git_commit_time(gitCommit(commit));
    int offset = git_commit_time_offset(gitCommit(commit));
    // libgit2 gives the offset in minutes, hence the factor 60. The result is the clock time at
    // the place of the commit: 10000 seconds at -120 minutes become 2800.
    return gTimeMake(seconds + (int64_t)offset * 60, 0);
}

gCommit *gCommitParent(gCommit *commit)
{
    return gCommitParenByindex(commit, 0);
}

// Reads the id stored in the commit without loading the parent. A root commit gives null.
const gOid *gCommitParentId(gCommit *commit)
{
    if (!commit) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return (const gOid *)git_commit_parent_id(gitCommit(commit), 0);
}

// Follows first parents only. Generation 0 gives a new handle to the same commit, and going past
// the root gives null.
gCommit *gCommitAncestor(gCommit *commit, unsigned int generation)
{
    if (!commit) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_commit *git = nullptr;
    if (xGitFailed(git_commit_nth_gen_ancestor(&git, gitCommit(commit), generation)))
        return nullptr;
    return wrap((git_object *)git, commit->repository);
}

unsigned int gCommitParentCount(gCommit *commit)
{
    if (!commit) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return git_commit_parentcount(gitCommit(commit));
}

// An index at or beyond the parent count gives null, just as a failed load does. Callers that must
// tell a root commit from an error check gCommitParentCount first.
gCommit *gCommitParenByindex(gCommit *commit, unsigned int index)
{
    if (!commit) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_commit *git = nullptr;
    if (xGitFailed(git_commit_parent(&git, gitCommit(commit), index)))
        return nullptr;
    return wrap((git_object *)git, commit->repository);
}

bool gCommitWalk(gRepository *repository, gCommitWalkFn callback, intptr_t user)
{
    if (!repository || !callback) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    git_repository *git = xRepositoryGit(repository);
    git_oid id;
    git_revwalk *walk = nullptr;
    // The walk starts at the master branch whatever HEAD points to. If that branch does not exist,
    // the result is false and the callback is not called.
    if (xGitFailed(git_reference_name_to_id(&id, git, "refs/heads/master")) ||
        xGitFailed(git_revwalk_new(&walk, git)))
        return false;
    bool ok = !xGitFailed(git_revwalk_push(walk, &id));
    while (ok && git_revwalk_next(&id, walk) == 0) {
        git_commit *found = nullptr;
        if (xGitFailed(git_commit_lookup(&found, git, &id))) {
            ok = false;
            break;
        }
        gCommit *commit = wrap((git_object *)found, repository);
        if (!commit) {
            X_LOG_FAILURE(kSource);
            ok = false;
            break;
        }
        // The handle is not freed after the call, so it belongs to the callback from here on. A
        // nonzero answer ends the walk early but still counts as success.
        if (callback(commit, user))
            break;
    }
    git_revwalk_free(walk);
    return ok;
}

gDiffList *gCommitChanges(gCommit *commit, gPathSpec *spec, gDiffCancelFn cancel)
{
    if (!commit) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gCommit *parent = nullptr;
    // A root commit has no parent and is compared with nothing, but a parent that fails to load
    // must not be treated that way, or the whole tree would appear as added. A merge is compared
    // with its first parent only.
    if (gCommitParentCount(commit) && !(parent = gCommitParent(commit)))
        return nullptr;
    gDiffList *changes = gCommitDiff(parent, commit, spec, cancel);
    gCommitFree(parent);
    return changes;
}

gDiffList *gCommitDiff(gCommit *oldCommit, gCommit *newCommit, gPathSpec *spec, gDiffCancelFn cancel)
{
    if (!oldCommit && !newCommit) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gTree *oldTree = oldCommit ? gCommitTree(oldCommit) : nullptr;
    gTree *newTree = newCommit ? gCommitTree(newCommit) : nullptr;
    gDiffList *diff = nullptr;
    // A null tree is passed on only for a side that has no commit. If a commit is there but its
    // tree cannot be loaded, no diff is made.
    if ((!oldCommit || oldTree) && (!newCommit || newTree))
        diff = gDiffTreeToTree(oldTree, newTree, spec, cancel);
    gObjectFree(oldTree);
    gObjectFree(newTree);
    return diff;
}
