// The facade's operations that write a revision into the working copy:
// update, single-file checkout of an old revision, reset and fetch.
#include <string>

#include "commands/adapter.h"
#include "commands/connection.h"
#include "objects/workdir.h"
#include "common/failure.h"
#include "zor/branch.h"
#include "zor/checkout.h"
#include "zor/command.h"
#include "zor/path.h"
#include "zor/remote.h"
#include "zor/shell.h"
#include "zor/tree.h"

namespace {

const wchar_t kSource[] = L"commands/checkout";

// The checkout-option flag of a fetch of one path.
const int32_t kSinglePath = 2;

// Checkout options carrying the caller's notify table through an adapter
// that lives as long as the options.
class Options {
public:
    explicit Options(gNotify *notify) : options_(gCheckoutOptsNew())
    {
        if (options_ && notify)
            gCheckoutOptsSetNotify(options_, xNotifyAdapterInit(&adapter_, notify));
    }
    ~Options() { gCheckoutOptsFree(options_); }
    Options(const Options &) = delete;
    Options &operator=(const Options &) = delete;

    gCheckoutOpts *get() const { return options_; }
    // An empty or missing path adds nothing.
    void addPath(const wchar_t *path)
    {
        if (options_ && path && *path)
            gCheckoutOptsAddPath(options_, path);
    }

private:
    xNotifyAdapter adapter_;
    gCheckoutOpts *options_;
};

// The commit's first parent, fetched from the server when the working copy
// lacks it (an update brings only the newest commit); NULL for a root.
gCommit *parentOf(gCommit *commit, gRemote *remote)
{
    if (!gCommitParentCount(commit))
        return nullptr;
    gCommit *parent = gCommitParent(commit);
    if (!parent && remote && gRemoteDownloadObject(remote, gCommitParentId(commit)))
        parent = gCommitParent(commit);
    return parent;
}

// The commit with that id on the first-parent line of the current branch's
// remote-tracking branch, or NULL.
gCommit *onTrackingLine(gRepository *repository, const gOid *id, gRemote *remote)
{
    gBranch *head = gBranchHead(repository);
    gBranch *tracking = head ? gBranchUpstream(head) : nullptr;
    gCommit *commit = tracking ? gBranchCommit(tracking) : nullptr;
    gBranchFree(tracking);
    gBranchFree(head);
    while (commit && !gOidIsEqual(gCommitId(commit), id)) {
        gCommit *parent = parentOf(commit, remote);
        gCommitFree(commit);
        commit = parent;
    }
    return commit;
}

// The selector's commit: HEAD's, its first parent, or the commit of that
// id on the tracking line.
gCommit *selectedCommit(gRepository *repository, const gOid *selector, gRemote *remote)
{
    if (selector != G_COMMAND_HEAD_REVISION && selector != G_COMMAND_PARENT_REVISION)
        return onTrackingLine(repository, selector, remote);
    gCommit *head = gCommitHead(repository);
    if (selector == G_COMMAND_HEAD_REVISION || !head)
        return head;
    gCommit *parent = parentOf(head, remote);
    gCommitFree(head);
    return parent;
}

// The commit's tree, fetched from the server when it is not here.
gTree *treeOf(gCommit *commit, gRemote *remote)
{
    gTree *tree = gCommitTree(commit);
    if (!tree && remote && gRemoteDownloadTree(remote, gCommitTreeId(commit), gOTypeTree, nullptr))
        tree = gCommitTree(commit);
    return tree;
}

// The blob at the path of the tree, fetched when it is not here.
gBlob *blobAt(gTree *tree, const wchar_t *path, gRemote *remote)
{
    gTreeEntry *entry = gTreeEntryBypath(tree, path);
    if (!entry)
        return nullptr;
    gRepository *repository = gTreeOwner(tree);
    gBlob *blob = gBlobByid(repository, gTreeEntryId(entry));
    if (!blob && remote && gRemoteDownloadObject(remote, gTreeEntryId(entry)))
        blob = gBlobByid(repository, gTreeEntryId(entry));
    gTreeEntryFree(entry);
    return blob;
}

// Writes the repository path of the selected revision to the target path
// of the working folder: 0, 1 when it cannot, -1 without the revision's tree.
int exportFile(gRepository *repository, const gOid *selector, const wchar_t *path, const wchar_t *target)
{
    gRemote *remote = gRemoteOpen(repository, nullptr);
    gCommit *commit = selectedCommit(repository, selector, remote);
    gTree *tree = commit ? treeOf(commit, remote) : nullptr;
    int result = commit ? -1 : 1;
    if (tree) {
        gBlob *blob = path ? blobAt(tree, path, remote) : nullptr;
        std::wstring full = std::wstring(gRepositoryWorkdir(repository)) + target;
        result = blob && full.size() < G_PATH_MAX && gBlobExport(blob, full.c_str(), L"wb+") ? 0 : 1;
        gBlobFree(blob);
        gTreeFree(tree);
    }
    gRemoteClose(remote);
    gCommitFree(commit);
    return result;
}

// A path given or none: a given one must stay inside the working copy.
bool insideOrNone(gCommandConnection *connection, const wchar_t *path)
{
    return !path || xWorkdirPathInside(connection->repository, path);
}

// Brings the working copy, or the path, to the revision by the shell's
// update or revert, with the caller's notify table; the status tree is
// reloaded after a success. 0, else 1.
int moveTo(gCommandConnection *connection, bool (*operation)(gRepository *, const gOid *, gCheckoutOpts *),
           const gOid *revision, const wchar_t *path, gNotify *notify)
{
    Options options(notify);
    options.addPath(path);
    if (!options.get() || !operation(connection->repository, revision, options.get()))
        return 1;
    xCommandReload(connection);
    return 0;
}

} // namespace

int gCommandCheckout(const wchar_t *workdir, const gOid *revision, const wchar_t *path, const wchar_t *target,
                     gNotify *notify)
{
    gCommandConnection *connection = xCommandLookup(workdir);
    if (!connection || !insideOrNone(connection, path) || !insideOrNone(connection, target))
        return 1;
    if (target && *target)
        return exportFile(connection->repository, revision, path, target);
    // The parent selector is no address: it names no revision to update to.
    if (revision == G_COMMAND_PARENT_REVISION) {
        X_INVALID_ARGS(kSource);
        return 1;
    }
    return moveTo(connection, gShellUpdate, revision, path, notify);
}

int gCommandReset(const wchar_t *workdir, const gOid *revision, const wchar_t *path, gNotify *notify)
{
    gCommandConnection *connection = xCommandLookup(workdir);
    return connection && insideOrNone(connection, path) ? moveTo(connection, gShellRevertToRevision, revision, path, notify)
                                                       : 1;
}

bool gCommandFetch(const wchar_t *workdir, const wchar_t *path, gNotify *notify)
{
    gCommandConnection *connection = xCommandLookup(workdir);
    if (!connection || !insideOrNone(connection, path))
        return false;
    Options options(notify);
    if (path && *path) {
        options.addPath(path);
        gCheckoutOptsSetOn(options.get(), kSinglePath);
    }
    return options.get() && gShellUpdate(connection->repository, nullptr, options.get());
}
