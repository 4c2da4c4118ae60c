// The context of one tree checkout and the per-path operations of its merge.
#ifndef ZOR_OBJECTS_TREECHECKOUT_H
#define ZOR_OBJECTS_TREECHECKOUT_H

#include <string>

#include "objects/checkoutjournal.h"
#include "zor/authdb.h"
#include "zor/branch.h"
#include "zor/checkout.h"
#include "zor/diff.h"
#include "zor/path.h"
#include "zor/transaction.h"
#include "zor/tree.h"

// One side of the merge: base (the branch), work (the working index) or
// target (the commit checked out).
struct CheckoutState {
    gIndex *index = nullptr;
    gCommit *commit = nullptr;
    gTree *tree = nullptr;
    gDiffList *diff = nullptr;
};

struct TreeCheckout {
    TreeCheckout(gRepository *repository, CheckoutJournal &journal) : repository(repository), journal(journal) {}

    gRepository *repository;
    bool upToDate = false;
    bool canceled = false;
    // A path could not be brought in: the disk or the memory failed, which
    // fails the whole checkout (a file another program holds is skipped).
    bool failed = false;
    gTransaction *transaction = nullptr;
    gBranch *branch = nullptr;
    gObject *target = nullptr;
    gCheckoutOpts *options = nullptr;
    gPathSpec *spec = nullptr; // the options' own path spec
    bool force = false;
    gNotify *notify = nullptr;
    CheckoutState work, incoming, base;
    gTreeBuilder *builder = nullptr;
    gAuthdb *rights = nullptr;
    CheckoutJournal &journal;
};

// What the working folder holds at an item's path.
enum class WorkState { Missing, Inaccessible, Unreadable, Folder, File, Other };

struct CheckoutItem {
    std::wstring path;
    const gDiffEntry *change = nullptr; // incoming
    const gDiffEntry *local = nullptr;
    bool conflict = false;
    wchar_t full[G_PATH_MAX];
    std::string narrow; // the full path as the system calls take it
    WorkState state = WorkState::Missing;
    bool written = false; // the working file holds the incoming blob, just written
};

// gTreeCheckout keeping what it changes in the working folder in the
// caller's journal, for an operation whose later steps may still fail: the
// caller then restores the journal along with its transaction. A failed
// checkout restores the journal itself.
bool xTreeCheckoutJournaled(gRepository *repository, const gOid *id, gCheckoutOpts *options,
                            CheckoutJournal &journal);

// Reports a failure of the checkout itself: the message of the key and an
// error notice with the detail. Always false.
bool xCheckoutFail(TreeCheckout &checkout, const wchar_t *key, ...);

void xCheckoutAdd(TreeCheckout &checkout, CheckoutItem &item);
void xCheckoutUpdate(TreeCheckout &checkout, CheckoutItem &item);
void xCheckoutDelete(TreeCheckout &checkout, CheckoutItem &item);
void xCheckoutRevert(TreeCheckout &checkout, CheckoutItem &item);
void xCheckoutRestore(TreeCheckout &checkout, CheckoutItem &item);
// Fills an item for a path, its state read from the working folder.
bool xCheckoutItem(TreeCheckout &checkout, CheckoutItem &item, const wchar_t *path, const gDiffEntry *change);

#endif
