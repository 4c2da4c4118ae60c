// Helpers of the working-copy operation chains.
#include "trans/chain.h"

#include "common/failure.h"
#include "objects/message.h"
#include "zor/branch.h"
#include "zor/error.h"
#include "zor/reference.h"
#include "zor/transaction.h"
#include "zor/recycle.h"
#include "zor/strings.h"

// Gives the working-copy operations their shared steps for reporting a failure, opening the
// optional remote, locking a branch and naming a revision. The steps that open and lock only
// return false, so the caller words the failure message.
void xChainFail(const wchar_t *source, uint64_t line, const wchar_t *key, const wchar_t *value)
{
    gSetErrorMsg(xMessageText(key), value ? value : L"");
    xLogFailure(source, line);
}

bool xChainOpenRemote(gRepository *repository, gNotify *notify, gRemote **remote)
{
    *remote = nullptr;
    if (!gRepositoryHasRemote(repository))
        return true;
    *remote = gRemoteOpen(repository, notify);
    // Not found counts as success too, so a caller must test *remote itself.
    return *remote || gErrorClass() == gErrNotFound;
}

void xChainCloseRemote(gRemote *remote)
{
    gRemoteClose(remote);
}

bool xChainLockBranch(gTransaction *transaction, gBranch *branch, std::wstring &name)
{
    gReference *reference = gBranchReference(branch);
    const wchar_t *full = reference ? gReferenceName(reference) : nullptr;
    // The name is copied while the reference is still held, and it is set on success as well.
    name = full ? full : gStrsafeW(gBranchDisplayName(branch));
    bool locked = full && gTransactionLockReference(transaction, full);
    gReferenceFree(reference);
    return locked;
}

const wchar_t *xChainShortRevision(const gOid *id)
{
    if (!id)
        return L"HEAD";
    // The buffer belongs to the recycle ring, so the caller does not free it.
    wchar_t *digits = gStrnewW(8);
    if (!digits || !gGlobalRecyclePut(digits, nullptr) || !gOidNFormat(digits, 8, id))
        return L"HEAD";
    return digits;
}
