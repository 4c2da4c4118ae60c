// Working-copy transactions over lock files that keep a copy of each guarded
// file.
#include "zor/transaction.h"

#include <sys/stat.h>

#include <new>
#include <string>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/writers.h"
#include "trans/reflogs.h"
#include "system/io.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/strings.h"
#include "zor/vector.h"

struct gTransaction {
    gRepository *repository; // borrowed
    gVector locks;           // owned gFlock pointers, in the order taken
    xWriterHold *writer;     // owned: a transaction writes from start to end
};

namespace {

const wchar_t kSource[] = L"trans/transaction";

void releaseLock(void *lock)
{
    gFlockClose((gFlock *)lock);
}

gFlock *lockAt(gTransaction *transaction, size_t index)
{
    gFlock *lock = nullptr;
    gVectorAt(&transaction->locks, index, &lock);
    return lock;
}

// The position of the lock on the same place as path, or -1.
int64_t findLock(gTransaction *transaction, const wchar_t *path)
{
    size_t count = gVectorSize(&transaction->locks);
    for (size_t i = 0; i < count; ++i) {
        if (gPathIsSame(gFlockOrigPath(lockAt(transaction, i)), path))
            return (int64_t)i;
    }
    return -1;
}

bool guardedPath(wchar_t *path, gTransaction *transaction, const wchar_t *name)
{
    return gPathBuild(path, gRepositoryPath(transaction->repository), name, nullptr);
}

// A lock file left by a crash holds the only copy of the file as it was
// before the interrupted change; taking the lock would overwrite that copy,
// so the file is put back first, as a recovery would. A lock file held by
// a live owner is left for the lock attempt to wait on, and one that is gone
// (never there, or released meanwhile) leaves nothing to recover.
bool recoverLeftLock(const wchar_t *guarded)
{
    if (gFlockRecover(guarded))
        return true;
    if (gErrorClass() == gErrLocked || gErrorClass() == gErrNotFound) {
        gErrorClear();
        return true;
    }
    X_LOG_FAILURE(kSource);
    return false;
}

bool lockPath(gTransaction *transaction, const wchar_t *path)
{
    wchar_t folder[G_PATH_MAX];
    if (!gPathRemoveName(folder, path) || !gDirMake(folder, true))
        return false;
    if (findLock(transaction, path) >= 0)
        return true;
    if (!recoverLeftLock(path))
        return false;
    gFlock *lock = gFlockOpen(path, true);
    if (!lock)
        return false;
    if (!gVectorPush(&transaction->locks, lock)) {
        gFlockClose(lock);
        return false;
    }
    return true;
}

bool unlockPath(gTransaction *transaction, const wchar_t *path, int keep)
{
    int64_t found = findLock(transaction, path);
    if (found < 0) {
        gRaiseNotFound(L"%s", path);
        return false;
    }
    if (!keep)
        gFlockUndo(lockAt(transaction, (size_t)found));
    return gVectorRemove(&transaction->locks, (uint64_t)found);
}

bool lockName(gTransaction *transaction, const wchar_t *name)
{
    wchar_t path[G_PATH_MAX];
    return guardedPath(path, transaction, name) && lockPath(transaction, path);
}

bool unlockName(gTransaction *transaction, const wchar_t *name, int keep)
{
    wchar_t path[G_PATH_MAX];
    return guardedPath(path, transaction, name) && unlockPath(transaction, path, keep);
}

// Reference names made of a prefix and one or two parts.
std::wstring joined(const wchar_t *prefix, const wchar_t *first, const wchar_t *second = nullptr)
{
    std::wstring name = std::wstring(prefix) + first;
    if (second)
        name += std::wstring(L"/") + second;
    return name;
}

bool endsWith(const std::wstring &text, const wchar_t *suffix)
{
    size_t n = wcslen(suffix);
    return text.size() > n && text.compare(text.size() - n, n, suffix) == 0;
}

// Recovers the file guarded by a lock file ".<name>.glck" found beside it,
// whether or not the guarded file exists now.
int recoverByLockFile(const wchar_t *path, gDirent *entry, void *)
{
    std::wstring name = gDirentName(entry);
    if (!gDirentIsFile(entry) || name[0] != L'.' || !endsWith(name, L".glck"))
        return 0;
    std::wstring full = path;
    std::wstring guarded = full.substr(0, full.size() - name.size()) + name.substr(1, name.size() - 6);
    gFlockRecover(guarded.c_str());
    return 0;
}

int removeGitLock(const wchar_t *path, gDirent *entry, void *)
{
    if (gDirentIsFile(entry) && endsWith(gDirentName(entry), L".lock"))
        xIoUnlink(gStrtoutf8(path));
    return 0;
}

// libgit2 writes a file through "<name>.lock" beside it; a process killed
// in the middle leaves that file, and every later write of the file fails
// as locked. The files go only when neither the index's own lock nor the
// writer lock (objects/writers.h) tells of a live writer; so do the log
// entries a killed writer left naming what the copy lacks.
void removeGitLocks(gRepository *repository, const wchar_t *root)
{
    wchar_t path[G_PATH_MAX];
    if (!gPathBuild(path, root, L"index", nullptr))
        return;
    int alone = xWritersExclusive(root);
    gFlock *writers = alone >= 0 ? gFlockOpen(path, false) : nullptr;
    if (!writers) {
        xWritersRelease(alone);
        return;
    }
    for (const wchar_t *name : {L"index.lock", L"HEAD.lock", L"config.lock", L"packed-refs.lock"}) {
        if (gPathBuild(path, root, name, nullptr))
            xIoUnlink(gStrtoutf8(path));
    }
    if (gPathBuild(path, root, L"refs", nullptr))
        gDirForeach(path, true, removeGitLock, nullptr);
    xReflogsDropMissing(repository);
    gFlockClose(writers);
    xWritersRelease(alone);
}

} // namespace

gTransaction *gTransactionNew(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gTransaction *transaction = (gTransaction *)gCalloc(1, sizeof(gTransaction));
    if (!transaction || !gVectorInitPtr(&transaction->locks, 8, nullptr, releaseLock)) {
        gFree(transaction);
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    transaction->repository = repository;
    transaction->writer = new (std::nothrow) xWriterHold(repository);
    if (!transaction->writer) {
        gTransactionFree(transaction);
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    return transaction;
}

void gTransactionFree(gTransaction *transaction)
{
    if (!transaction)
        return;
    gVectorDeinit(&transaction->locks);
    delete transaction->writer;
    gFree(transaction);
}

bool gTransactionLockReference(gTransaction *transaction, const wchar_t *name)
{
    if (!transaction || !name) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return lockName(transaction, name);
}

bool gTransactionUnlockReference(gTransaction *transaction, const wchar_t *name, int keep)
{
    if (!transaction || !name) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return unlockName(transaction, name, keep);
}

bool gTransactionLockHead(gTransaction *transaction)
{
    bool locked = gTransactionLockReference(transaction, L"HEAD");
    if (!locked && transaction)
        X_LOG_FAILURE(kSource);
    return locked;
}

bool gTransactionUnlockHead(gTransaction *transaction, int keep)
{
    return gTransactionUnlockReference(transaction, L"HEAD", keep);
}

bool gTransactionLockBranch(gTransaction *transaction, const wchar_t *branch)
{
    if (!transaction || !branch) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return lockName(transaction, joined(L"refs/heads/", branch).c_str());
}

bool gTransactionUnlockBranch(gTransaction *transaction, const wchar_t *branch, int keep)
{
    if (!transaction || !branch) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return unlockName(transaction, joined(L"refs/heads/", branch).c_str(), keep);
}

bool gTransactionLockUpstream(gTransaction *transaction, const wchar_t *remote, const wchar_t *branch)
{
    if (!transaction || !remote || !branch) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return lockName(transaction, joined(L"refs/remotes/", remote, branch).c_str());
}

bool gTransactionUnlockUpstream(gTransaction *transaction, const wchar_t *remote, const wchar_t *branch, int keep)
{
    if (!transaction || !remote || !branch) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return unlockName(transaction, joined(L"refs/remotes/", remote, branch).c_str(), keep);
}

bool gTransactionLockIndex(gTransaction *transaction)
{
    return gTransactionLockReference(transaction, L"index");
}

bool gTransactionUnlockIndex(gTransaction *transaction, int keep)
{
    return gTransactionUnlockReference(transaction, L"index", keep);
}

bool gTransactionLockConfig(gTransaction *transaction)
{
    return gTransactionLockReference(transaction, L"config");
}

bool gTransactionUnlockConfig(gTransaction *transaction, int keep)
{
    return gTransactionUnlockReference(transaction, L"config", keep);
}

bool gTransactionRollback(gTransaction *transaction)
{
    if (!transaction) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    size_t count = gVectorSize(&transaction->locks);
    for (size_t i = 0; i < count; ++i) {
        if (!gFlockUndo(lockAt(transaction, i)))
            return false;
    }
    return true;
}

bool gTransactionRecover(gRepository *repository)
{
    const wchar_t *root = repository ? gRepositoryPath(repository) : nullptr;
    if (!root)
        return true;
    wchar_t path[G_PATH_MAX];
    // Taking the index's lock over a copy that could not be recovered would
    // overwrite that copy; a held one tells of a live writer.
    bool indexFree = gPathBuild(path, root, L"index", nullptr) &&
                     (gFlockRecover(path) || gErrorClass() == gErrNotFound);
    for (const wchar_t *name : {L"config", L"HEAD"}) {
        if (gPathBuild(path, root, name, nullptr))
            gFlockRecover(path);
    }
    if (gPathBuild(path, root, L"refs", nullptr))
        gDirForeach(path, true, recoverByLockFile, nullptr);
    if (indexFree)
        removeGitLocks(repository, root);
    gErrorClear();
    return true;
}
