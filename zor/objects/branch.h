// The branch handle, shared by the sources of branches, branch lists and
// covering.
#ifndef ZOR_OBJECTS_BRANCH_H
#define ZOR_OBJECTS_BRANCH_H

#include "zor/branch.h"
#include "zor/transaction.h"

struct gBranch {
    gReference *reference;   // owned; for the name and kind only
    wchar_t *shortName;      // a remote-tracking branch's name, on first use
    gOid commitId;
    gOid treeId;
    gTransaction *lock;      // owned while the reference file is locked
};

extern const wchar_t kBranchSource[];

void xBranchInvalidArgs();
// The current language's text of a message key, formatted with the values.
const wchar_t *xBranchText(const wchar_t *key, ...);

#endif
