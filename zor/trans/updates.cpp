// The list of updates: what the upstream has that differs from the current
// branch, limited to what the user may read.
#include "common/failure.h"
#include "objects/diff.h"
#include "objects/message.h"
#include "trans/update.h"
#include "zor/authdb.h"
#include "zor/error.h"
#include "zor/tree.h"

namespace {

// Lists the differences between the current branch's tree and its upstream's without changing the
// working files. It borrows the update's prepare, summary and fetch steps, so it takes the same
// locks, and fetching is optional. The difference comes from the cache or a direct diff, and is
// then copied entry by entry through the authdb's read check.
const int kListTimeout = 500;

#define FAIL(...) (X_CHAIN_FAIL(kUpdateSource, __VA_ARGS__), false)

gDiffList *computeList(xUpdate &update, gPathSpec *spec)
{
    gTree *ours = gBranchTree(update.head);
    gTree *theirs = gBranchTree(update.upstream);
    gDiffList *list = nullptr;
    // One missing tree is still compared, as null. With both missing the answer is an empty list,
    // unless the spec insists on a match, which leaves null.
    if (ours || theirs) {
        list = xUpdatesCached(update.repository, ours, theirs, spec);
        // The cache is only a shortcut: when it gives null, the same diff is made directly with
        // the spec applied.
        if (!list)
            list = gDiffTreeToTree(ours, theirs, spec, nullptr);
    } else if (!gPathSpecIsOn(spec, gPathSpecMustMatch)) {
        list = xDiffListNew(0);
    }
    gTreeFree(ours);
    gTreeFree(theirs);
    return list;
}

// A new list of copies of the entries whose new path the user may read.
gDiffList *readableOnly(gRepository *repository, gDiffList *list)
{
    if (!list) {
        X_INVALID_ARGS(kUpdateSource);
        return nullptr;
    }
    gAuthdb *rights = gAuthdbOpen(repository);
    if (!rights) {
        FAIL(L"odb.eFailedToOpenAuthz");
        return nullptr;
    }
    gDiffList *kept = xDiffListNew(gDiffListLength(list));
    // Testing kept in the condition ends the loop once a copy fails, so the caller gets null and
    // not a shortened list.
    for (size_t i = 0; kept && i < gDiffListLength(list); ++i) {
        gDiffEntry *entry = gDiffListEntry(list, i);
        if (!gAuthdbEntryReadable(rights, gDiffEntryNewPath(entry)))
            continue;
        // Copied because the caller frees the source list while the kept one lives on.
        gDiffEntry *copy = xDiffEntryDup(entry);
        if (!copy || !xDiffListPush(kept, copy)) {
            gDiffListFree(kept);
            kept = nullptr;
        }
    }
    gAuthdbFree(rights);
    return kept;
}

} // namespace

gDiffList *gRepositoryListUpdates(gRepository *repository, gPathSpec *spec, int fetch)
{
    if (!repository) {
        X_INVALID_ARGS(kUpdateSource);
        return nullptr;
    }
    xUpdate update;
    update.repository = repository;
    update.notify = gPathSpecNotify(spec);
    gCheckoutOpts *options = gCheckoutOptsNew();
    // These options only carry the spec's paths into xUpdatePrepare, which makes its own copy, so
    // they can be freed right after.
    bool ready = options && gCheckoutOptsSetPaths(options, spec) && xUpdatePrepare(update, options);
    gCheckoutOptsFree(options);
    if (ready && update.remote)
        gRemoteSetTimeout(update.remote, kListTimeout);
    gNotifyStart(update.notify, xMessageText(L"action.sCommand"), L"%s", xMessageText(L"action.sCheckForUpdates"));
    gDiffList *list = nullptr;
    // Without fetch the comparison uses the tracking branch as it stands locally. With it, the
    // fetch asks for gOTypeTree, as a list compares trees.
    if (ready && (!fetch || (xUpdateSummary(update) && xUpdateFetch(update, gOTypeTree)))) {
        gDiffList *all = computeList(update, gCheckoutOptsPaths(update.options));
        list = readableOnly(repository, all);
        gDiffListFree(all);
    }
    // Only null means failure; an empty list is a successful answer that nothing readable differs.
    if (list) {
        gNotifyDone(update.notify, L"%s", xMessageText(L"action.sDone"));
    } else {
        gNotifyError(update.notify, L"%s", gErrorDetail());
        gNotifyAbort(update.notify, L"%s", xMessageText(L"action.sAborted"));
    }
    // The tracking references fetched stay: the transaction is never rolled
    // back here.
    xUpdateFree(update);
    return list;
}
