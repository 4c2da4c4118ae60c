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

// Whether the commit is a cover: made by the anonymous signature. Read
// without a conversion, which could fail and make a cover look real.
bool xCommitIsCover(gCommit *commit);

// Whether the failure just raised tells of a branch or reference that is
// not there, rather than of one that could not be read.
bool xBranchMissing();

#endif
