// The context and the shared steps of the update and the list of updates.
#ifndef ZOR_TRANS_UPDATE_H
#define ZOR_TRANS_UPDATE_H

#include "trans/chain.h"
#include "zor/branch.h"
#include "zor/switch.h"
#include "zor/transaction.h"

struct xUpdate {
    gRepository *repository = nullptr;
    const gOid *target = nullptr;
    bool userBreak = false;
    gRemote *remote = nullptr;
    gCheckoutOpts *options = nullptr; // owned copy
    gTransaction *transaction = nullptr;
    gBranch *head = nullptr;
    gBranch *upstream = nullptr;
    gNotify *notify = nullptr;
};

extern const wchar_t kUpdateSource[];

// Copies the options, opens the remote and both branches, and locks the
// index and the two branch references.
bool xUpdatePrepare(xUpdate &update, const gCheckoutOpts *options);
bool xUpdateSummary(xUpdate &update);
// Refreshes the tracking branches and makes the upstream's commit and its
// tree (objects of the given type) present locally.
bool xUpdateFetch(xUpdate &update, gOType type);
void xUpdateFree(xUpdate &update);

// The diff from ours to theirs through tmp/updates.json, filtered by the
// spec; NULL when the cache cannot serve it.
gDiffList *xUpdatesCached(gRepository *repository, gTree *ours, gTree *theirs, gPathSpec *spec);

#endif
