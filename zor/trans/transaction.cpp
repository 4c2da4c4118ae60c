// Working-copy transactions over lock files that keep a copy of each guarded
// file.
#include "zor/transaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <new>
#include <string>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/checkoutjournal.h"
#include "objects/index.h"
#include "objects/writers.h"
#include "system/file.h"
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
    gVector logLengths;      // int64 per lock: its reference's log as taken
    int64_t headLog;         // HEAD's log as the lock of the branch HEAD names found it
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

// The length of a reference's log when its lock is taken, so that a
// rollback takes back the entries the transaction's moves appended along
// with the moves; kNoLog when there was none, kNotLogged for files that
// are not references.
const int64_t kNotLogged = -2, kNoLog = -1;

bool isReference(const wchar_t *name)
{
    return wcsncmp(name, L"refs/", 5) == 0 || wcscmp(name, L"HEAD") == 0;
}

bool logPath(std::string &log, gTransaction *transaction, const wchar_t *name)
{
    wchar_t path[G_PATH_MAX];
    const char *narrow = gPathBuild(path, gRepositoryPath(transaction->repository), L"logs", name, nullptr)
                             ? gStrtoutf8(path)
                             : nullptr;
    if (!narrow)
        return false;
    log = narrow;
    return true;
}

bool noteLogLength(int64_t &length, gTransaction *transaction, const wchar_t *name)
{
    std::string log;
    struct stat info;
    length = kNotLogged;
    if (!isReference(name))
        return true;
    if (!logPath(log, transaction, name))
        return false;
    length = stat(log.c_str(), &info) == 0 ? (int64_t)info.st_size : kNoLog;
    return true;
}

// The log as it was when the reference was locked: entries appended since
// go, and so does a log the transaction began.
bool restoreLog(gTransaction *transaction, const wchar_t *name, int64_t length)
{
    std::string log;
    struct stat info;
    if (length == kNotLogged)
        return true;
    if (!logPath(log, transaction, name))
        return false;
    if (stat(log.c_str(), &info) != 0 || info.st_size <= length)
        return true;
    if (length == kNoLog)
        return xIoUnlink(log.c_str()) == 0;
    int fd = xIoOpen(log.c_str(), O_WRONLY | O_CLOEXEC);
    bool cut = fd >= 0 && xIoTruncate(fd, (off_t)length) == 0;
    if (fd >= 0)
        close(fd);
    return cut;
}

// The name of a guarded file below the repository's folder.
const wchar_t *nameOf(gTransaction *transaction, gFlock *lock)
{
    const wchar_t *path = gFlockOrigPath(lock);
    size_t root = wcslen(gRepositoryPath(transaction->repository));
    if (wcslen(path) <= root)
        return path;
    return path[root] == L'/' ? path + root + 1 : path + root;
}

bool lockPath(gTransaction *transaction, const wchar_t *path, int64_t loggedLength)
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
    if (!gVectorPush(&transaction->logLengths, loggedLength)) {
        gFlockClose(lock);
        return false;
    }
    if (!gVectorPush(&transaction->locks, lock)) {
        gVectorPop(&transaction->logLengths, true);
        gFlockClose(lock);
        return false;
    }
    return true;
}

// Puts the guarded file back as locked, and a reference's log with it.
bool undo(gTransaction *transaction, size_t index)
{
    gFlock *lock = lockAt(transaction, index);
    int64_t length = kNotLogged;
    gVectorAt(&transaction->logLengths, index, &length);
    return gFlockUndo(lock) && restoreLog(transaction, nameOf(transaction, lock), length);
}

bool unlockPath(gTransaction *transaction, const wchar_t *path, int keep)
{
    int64_t found = findLock(transaction, path);
    if (found < 0) {
        gRaiseNotFound(L"%s", path);
        return false;
    }
    if (!keep)
        undo(transaction, (size_t)found);
    gVectorRemove(&transaction->logLengths, (uint64_t)found);
    return gVectorRemove(&transaction->locks, (uint64_t)found);
}

// Whether HEAD names the reference: libgit2 then logs each move of the
// reference in HEAD's log as well.
bool headNames(gTransaction *transaction, const wchar_t *name)
{
    wchar_t path[G_PATH_MAX];
    const char *narrow = guardedPath(path, transaction, L"HEAD") ? gStrtoutf8(path) : nullptr;
    std::ifstream head(narrow ? narrow : "");
    std::string line;
    std::getline(head, line);
    const char *target = gStrtoutf8(name);
    return target && line == std::string("ref: ") + target;
}

bool lockName(gTransaction *transaction, const wchar_t *name)
{
    wchar_t path[G_PATH_MAX];
    int64_t length;
    if (!guardedPath(path, transaction, name) || !noteLogLength(length, transaction, name) ||
        !lockPath(transaction, path, length))
        return false;
    if (transaction->headLog == kNotLogged && headNames(transaction, name))
        return noteLogLength(transaction->headLog, transaction, L"HEAD");
    return true;
}

bool unlockName(gTransaction *transaction, const wchar_t *name, int keep)
{
    wchar_t path[G_PATH_MAX];
    return guardedPath(path, transaction, name) && unlockPath(transaction, path, keep);
}

// A lock of the index left by a writer that died: the working files its
// checkout changed go back before the index does, while the left lock is
// held so that no other recovery replays the journals at the same time.
void replayJournalsOfLeftIndex(gRepository *repository, const wchar_t *index)
{
    gShare *left = xFlockOpenLeft(index);
    if (!left)
        return;
    xCheckoutJournalsReplay(repository);
    gShareClose(left);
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
    xCheckoutJournalsDiscard(repository);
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
    if (!transaction || !gVectorInitPtr(&transaction->locks, 8, nullptr, releaseLock) ||
        !gVectorInitPrim(&transaction->logLengths, gVectorTInt64, 8)) {
        if (transaction)
            gVectorDeinit(&transaction->locks);
        gFree(transaction);
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    transaction->repository = repository;
    transaction->headLog = kNotLogged;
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
    gVectorDeinit(&transaction->logLengths);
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

// Journals found once the index is locked belong to checkouts that ended:
// a checkout writes only under this lock, and a left lock replays them.
bool gTransactionLockIndex(gTransaction *transaction)
{
    wchar_t path[G_PATH_MAX];
    if (transaction && guardedPath(path, transaction, L"index"))
        replayJournalsOfLeftIndex(transaction->repository, path);
    if (transaction && !xIndexJournalFlush(transaction->repository))
        return false;
    if (!gTransactionLockReference(transaction, L"index"))
        return false;
    xCheckoutJournalsDiscard(transaction->repository);
    return true;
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
        if (!undo(transaction, i))
            return false;
    }
    return restoreLog(transaction, L"HEAD", transaction->headLog);
}

bool gTransactionRecover(gRepository *repository)
{
    const wchar_t *root = repository ? gRepositoryPath(repository) : nullptr;
    if (!root)
        return true;
    wchar_t path[G_PATH_MAX];
    // Taking the index's lock over a copy that could not be recovered would
    // overwrite that copy; a held one tells of a live writer.
    bool indexFree = gPathBuild(path, root, L"index", nullptr);
    if (indexFree)
        replayJournalsOfLeftIndex(repository, path);
    indexFree = indexFree && (gFlockRecover(path) || gErrorClass() == gErrNotFound);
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
