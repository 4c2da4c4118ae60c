/*
 * These tests check that a transaction can undo changes to a repository's index, config, HEAD and
 * references. A lock saves the file's bytes in a lock file beside it; a rollback writes them back,
 * and a free drops the lock files and keeps the current content. Recovery does the same for lock
 * files that a dead process left, either when called directly or as part of the next lock. Crashes
 * are imitated by writing such files by hand, and results are read back as raw bytes or through
 * libgit2.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "workcopy.h"
#include "zor/checkout.h"
#include "zor/error.h"
#include "zor/index.h"
#include "zor/shell.h"
#include "zor/transaction.h"

namespace {

// Each test starts with one commit on master and an open transaction. TearDown() frees whatever
// the member holds, so a test that frees it early must set it to null or to a new transaction.
class Transactions : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        write("a.txt", "a");
        stage("a.txt");
        commitStaged("base");
        transaction = gTransactionNew(repository);
        ASSERT_NE(transaction, nullptr);
    }
    void TearDown() override
    {
        gTransactionFree(transaction);
        WorkCopy::TearDown();
    }

    // The lock file sits in the same folder under a dotted name: ".git/HEAD" gives
    // ".git/.HEAD.glck".
    std::string lockOf(const std::string &path)
    {
        std::filesystem::path p(path);
        return (p.parent_path() / ("." + p.filename().string() + ".glck")).string();
    }

    // What a crash inside a transaction leaves: the lock file with the old
    // bytes beside a file that was already changed.
    void crashAfterChanging(const std::string &path, const std::string &changed)
    {
        // The copy has to be written first, while the file still has its old bytes; the other way
        // round it would save the changed ones.
        write(lockOf(path), read(path));
        write(path, changed);
    }

    size_t lockFiles()
    {
        size_t count = 0;
        for (auto &entry : std::filesystem::recursive_directory_iterator(full(".git")))
            count += entry.path().extension() == ".glck";
        return count;
    }

    gTransaction *transaction = nullptr;
};

} // namespace

TEST_F(Transactions, SamePlaceIsLockedOnceAndReleasedOnce)
{
    ASSERT_TRUE(gTransactionLockBranch(transaction, L"master"));
    // The branch and its full reference name lead to the same file, so this lock succeeds without
    // adding a second one. One unlock then releases it, and the next finds nothing to release.
    ASSERT_TRUE(gTransactionLockReference(transaction, L"refs/heads/master"));
    EXPECT_TRUE(exists(lockOf(".git/refs/heads/master")));
    EXPECT_TRUE(gTransactionUnlockBranch(transaction, L"master", 1));
    EXPECT_FALSE(exists(lockOf(".git/refs/heads/master")));
    EXPECT_FALSE(gTransactionUnlockReference(transaction, L"refs/heads/master", 1));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_FALSE(gTransactionUnlockBranch(transaction, L"never", 0));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
}

TEST_F(Transactions, LockingMakesMissingFoldersAndRollbackDeletesNewFiles)
{
    ASSERT_TRUE(gTransactionLockBranch(transaction, L"team/feature"));
    ASSERT_TRUE(gTransactionLockUpstream(transaction, L"origin", L"team/feature"));
    EXPECT_TRUE(exists(lockOf(".git/refs/heads/team/feature")));
    // Neither file existed when it was locked, so undoing these writes means deleting the files
    // rather than restoring bytes.
    write(".git/refs/heads/team/feature", "created inside\n");
    write(".git/refs/remotes/origin/team/feature", "created inside\n");
    ASSERT_TRUE(gTransactionRollback(transaction));
    EXPECT_FALSE(exists(".git/refs/heads/team/feature"));
    EXPECT_FALSE(exists(".git/refs/remotes/origin/team/feature"));
    // A rollback restores content but keeps holding both locks; only the free removes their files.
    EXPECT_EQ(lockFiles(), 2u);
    gTransactionFree(transaction);
    transaction = nullptr;
    EXPECT_EQ(lockFiles(), 0u);
}

TEST_F(Transactions, RollbackRestoresExactBytesAndFreeKeepsNewOnes)
{
    std::string index = read(".git/index");
    std::string head = read(".git/HEAD");
    std::string config = read(".git/config");
    ASSERT_TRUE(gTransactionLockIndex(transaction));
    ASSERT_TRUE(gTransactionLockConfig(transaction));
    ASSERT_TRUE(gTransactionLockHead(transaction));
    write(".git/index", "garbage");
    write(".git/HEAD", "ref: refs/heads/other\n");
    write(".git/config", "[core]\n");
    ASSERT_TRUE(gTransactionRollback(transaction));
    EXPECT_EQ(read(".git/index"), index);
    EXPECT_EQ(read(".git/HEAD"), head);
    EXPECT_EQ(read(".git/config"), config);
    gTransactionFree(transaction);
    EXPECT_EQ(lockFiles(), 0u);

    transaction = gTransactionNew(repository);
    ASSERT_TRUE(gTransactionLockHead(transaction));
    write(".git/HEAD", "ref: refs/heads/other\n");
    // Without a rollback the free lets the new content stand.
    gTransactionFree(transaction);
    transaction = nullptr;
    EXPECT_EQ(read(".git/HEAD"), "ref: refs/heads/other\n");
    EXPECT_EQ(lockFiles(), 0u);
}

TEST_F(Transactions, UnlockRestoresOnlyWithoutKeep)
{
    std::string index = read(".git/index");
    ASSERT_TRUE(gTransactionLockIndex(transaction));
    write(".git/index", "changed");
    // The last argument says whether to keep the changes: 0 puts the saved bytes back, 1 leaves
    // the file as it is now.
    ASSERT_TRUE(gTransactionUnlockIndex(transaction, 0));
    EXPECT_EQ(read(".git/index"), index);
    ASSERT_TRUE(gTransactionLockIndex(transaction));
    write(".git/index", "changed");
    ASSERT_TRUE(gTransactionUnlockIndex(transaction, 1));
    EXPECT_EQ(read(".git/index"), "changed");
    EXPECT_EQ(lockFiles(), 0u);
}

TEST_F(Transactions, RecoverPutsBackWhatACrashLeft)
{
    std::string head = read(".git/HEAD");
    std::string master = read(".git/refs/heads/master");
    // With no lock file left behind, recovery succeeds and changes nothing.
    ASSERT_TRUE(gTransactionRecover(repository));
    EXPECT_EQ(read(".git/HEAD"), head);

    crashAfterChanging(".git/HEAD", "ref: refs/heads/other\n");
    crashAfterChanging(".git/refs/heads/master", "0000000000000000000000000000000000000000\n");
    ASSERT_TRUE(gTransactionRecover(repository));
    EXPECT_EQ(read(".git/HEAD"), head);
    EXPECT_EQ(read(".git/refs/heads/master"), master);
    EXPECT_EQ(lockFiles(), 0u);
}

TEST_F(Transactions, TheNextLockRecoversACrashLeftLockFileFirst)
{
    std::string index = read(".git/index");
    std::string head = read(".git/HEAD");
    crashAfterChanging(".git/index", "half written");
    crashAfterChanging(".git/HEAD", "ref: refs/heads/half\n");

    // Each lock first puts back the bytes it finds in the old lock file, and only then saves its
    // own copy. Saving first would make the half-written content the state to return to.
    ASSERT_TRUE(gTransactionLockIndex(transaction));
    ASSERT_TRUE(gTransactionLockHead(transaction));
    EXPECT_EQ(read(".git/index"), index);
    EXPECT_EQ(read(".git/HEAD"), head);
    // The fresh copies are the recovered bytes, so a rollback keeps them.
    write(".git/HEAD", "ref: refs/heads/again\n");
    ASSERT_TRUE(gTransactionRollback(transaction));
    EXPECT_EQ(read(".git/HEAD"), head);
    gTransactionFree(transaction);
    transaction = nullptr;
    EXPECT_EQ(lockFiles(), 0u);
}

// The two pipes fix the order: the child reports once it holds the lock, the parent tries and
// fails, and then the child is told to exit.
TEST_F(Transactions, ASecondProcessWaitsThenFailsLocked)
{
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens its own transaction, so the lock is contested between two processes.
        gTransaction *holder = gTransactionNew(repository);
        char byte = gTransactionLockIndex(holder) ? 1 : 0;
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
        // Leaving this way skips the test framework and TearDown() in the child, so the holder is
        // never freed and its lock ends with the process.
        _exit(0);
    }
    char held = 0;
    // This blocks until the child has reported, so the attempt below cannot come too early.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 1);
    EXPECT_FALSE(gTransactionLockIndex(transaction));
    EXPECT_EQ(gErrorClass(), gErrLocked);
    char done = 0;
    (void)!::write(release[1], &done, 1);
    int status = 0;
    // Waiting for the child's end makes sure that its lock is gone before the parent tries again.
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
    EXPECT_TRUE(gTransactionLockIndex(transaction));
}

TEST(Transaction, ArgumentsAreChecked)
{
    gTransactionFree(nullptr);
    EXPECT_EQ(gTransactionNew(nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    // A null transaction is refused, while recovery without a repository counts as success because
    // there is nothing to recover.
    EXPECT_FALSE(gTransactionLockUpstream(nullptr, L"origin", L"x"));
    EXPECT_FALSE(gTransactionRollback(nullptr));
    EXPECT_TRUE(gTransactionRecover(nullptr));
}

namespace {

// The string belongs to the snapshot, so it is copied before the snapshot is freed. A missing key
// and a failed read both give an empty result.
std::string configValue(git_repository *git, const char *key)
{
    git_config *config = nullptr, *snapshot = nullptr;
    const char *value = nullptr;
    std::string found;
    if (git_repository_config(&config, git) == 0 && git_config_snapshot(&snapshot, config) == 0 &&
        git_config_get_string(&value, snapshot, key) == 0)
        found = value;
    git_config_free(snapshot);
    git_config_free(config);
    return found;
}

void setConfigValue(git_repository *git, const char *key, const char *value)
{
    git_config *config = nullptr;
    ASSERT_EQ(git_repository_config(&config, git), 0);
    ASSERT_EQ(git_config_set_string(config, key, value), 0);
    git_config_free(config);
}

// A move of the branch HEAD names is logged twice by libgit2, in the
// branch's log and in HEAD's: a rollback takes back both entries, whether
// or not HEAD itself was locked.
TEST_F(Transactions, ARollbackTakesBackTheLogEntriesOfItsMoves)
{
    // The first pass locks only the branch, the second HEAD as well; both must end with the same
    // two logs.
    for (bool lockHead : {false, true}) {
        std::string branchLog = read(".git/logs/refs/heads/master"), headLog = read(".git/logs/HEAD");
        ASSERT_FALSE(headLog.empty());
        ASSERT_TRUE(gTransactionLockBranch(transaction, L"master"));
        ASSERT_TRUE(!lockHead || gTransactionLockHead(transaction));
        // Different bytes in each pass give each commit a real change.
        write("a.txt", lockHead ? "second" : "first");
        stage("a.txt");
        commitStaged("moved");
        // This proves that the commit was logged; otherwise the comparisons after the rollback
        // would hold without any work done.
        ASSERT_NE(read(".git/logs/HEAD"), headLog);
        ASSERT_TRUE(gTransactionRollback(transaction));
        EXPECT_EQ(read(".git/logs/refs/heads/master"), branchLog) << "HEAD locked: " << lockHead;
        EXPECT_EQ(read(".git/logs/HEAD"), headLog) << "HEAD locked: " << lockHead;
        // Freeing releases the locks, so the next pass starts with a transaction that holds none.
        gTransactionFree(transaction);
        transaction = gTransactionNew(repository);
    }
}

// An update killed after it moved a tracking reference but before it stored
// the commit's tree leaves a log entry naming that commit: recovery drops
// the entry, keeps the others, and git's gc passes again.
TEST_F(Transactions, RecoveryDropsLogEntriesNamingWhatTheCopyLacks)
{
    gTransactionFree(transaction); // no writer lives
    transaction = nullptr;
    write("a.txt", "kept");
    stage("a.txt");
    commitStaged("kept");
    git_oid kept{}, lacking{}, blob{}, tree{};
    ASSERT_EQ(git_reference_name_to_id(&kept, git(), "HEAD"), 0);
    ASSERT_EQ(git_blob_create_from_buffer(&blob, git(), "lost", 4), 0);
    git_treebuilder *builder = nullptr;
    ASSERT_EQ(git_treebuilder_new(&builder, git(), nullptr), 0);
    ASSERT_EQ(git_treebuilder_insert(nullptr, builder, "lost.txt", &blob, GIT_FILEMODE_BLOB), 0);
    ASSERT_EQ(git_treebuilder_write(&tree, builder), 0);
    git_treebuilder_free(builder);
    git_tree *treeObject = nullptr;
    git_signature *who = nullptr;
    git_tree_lookup(&treeObject, git(), &tree);
    git_signature_new(&who, "server", "server", 1700000000, 0);
    // No reference name is passed, so the commit is stored without moving a branch or writing a
    // log entry.
    ASSERT_EQ(git_commit_create(&lacking, git(), nullptr, who, who, nullptr, "fetched", treeObject, 0, nullptr), 0);
    git_signature_free(who);
    git_tree_free(treeObject);
    std::string hex = git_oid_tostr_s(&tree);
    // A loose object lies in a folder named by its first two hex digits, in a file named by the
    // rest. It is removed only now because the commit had to be built from an existing tree.
    std::filesystem::remove(full(".git/objects/" + hex.substr(0, 2) + "/" + hex.substr(2)));
    // git_oid_tostr_s() reuses one buffer per thread, so each result is copied into a string at
    // once.
    std::string zero(GIT_OID_HEXSZ, '0'), keptHex = git_oid_tostr_s(&kept), lackingHex = git_oid_tostr_s(&lacking);
    // An entry holds the old id, the new id, the writer, the time and, after a tab, the message.
    // An old id of all zeros marks the creation of the reference.
    const std::string first = zero + " " + keptHex + " a <a> 1700000000 +0000\tfetch\n";
    // The second entry moves from the kept commit to the one without a tree, so recovery must
    // leave exactly the first.
    write(".git/logs/refs/remotes/origin/master", first + keptHex + " " + lackingHex + " a <a> 1700000001 +0000\tfetch\n");

    ASSERT_TRUE(gTransactionRecover(repository));
    std::ifstream log(full(".git/logs/refs/remotes/origin/master"));
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str(), first);
    // Garbage collection follows the ids in the logs and would fail on a commit whose tree is
    // absent.
    EXPECT_EQ(std::system(("git -C '" + full("") + "' gc --quiet 2>/dev/null").c_str()), 0);
}

} // namespace

// Recovery puts a crash-left copy back once; work done after it must survive
// the next lock of the same file, whichever way the recovery ran.
TEST_F(Transactions, ARecoveredCopyIsNeverAppliedAgain)
{
    gCleanupOpts *keepTheFolder = gCleanupOptsNew();
    gCleanupOptsSetOn(keepTheFolder, gCleanupSkipUntracked);
    for (bool byCleanup : {false, true}) {
        // The changed config stays readable, with one extra key in front that shows whether the
        // old bytes came back.
        crashAfterChanging(".git/config", "[crash]\n\tleft = 1\n" + read(".git/config"));
        crashAfterChanging(".git/HEAD", "ref: refs/heads/half\n");
        crashAfterChanging(".git/refs/heads/master", "0000000000000000000000000000000000000000\n");
        ASSERT_TRUE(byCleanup ? gRepositoryCleanup(repository, keepTheFolder) : gTransactionRecover(repository));
        EXPECT_EQ(configValue(git(), "crash.left"), "");

        // From here on master, the config and HEAD each get content that differs from the crash
        // copies, so applying a copy again would show.
        write("a.txt", byCleanup ? "newer by cleanup" : "newer by recovery");
        stage("a.txt");
        git_oid newer = commitStaged("after the recovery");
        setConfigValue(git(), "user.later", "kept");
        // No such branch exists yet; HEAD may name it all the same, and only its bytes matter
        // here.
        ASSERT_EQ(git_repository_set_head(git(), "refs/heads/later"), 0);
        std::string head = read(".git/HEAD");

        // These locks cover all three files that had crash copies, and each would apply a copy
        // still lying there.
        gTransaction *next = gTransactionNew(repository);
        ASSERT_TRUE(gTransactionLockIndex(next));
        ASSERT_TRUE(gTransactionLockConfig(next));
        ASSERT_TRUE(gTransactionLockHead(next));
        ASSERT_TRUE(gTransactionLockBranch(next, L"master"));
        gTransactionFree(next);

        git_oid master{};
        ASSERT_EQ(git_reference_name_to_id(&master, git(), "refs/heads/master"), 0);
        EXPECT_TRUE(git_oid_equal(&master, &newer)) << byCleanup;
        EXPECT_EQ(configValue(git(), "user.later"), "kept") << byCleanup;
        EXPECT_EQ(read(".git/HEAD"), head) << byCleanup;
        // HEAD goes back to master so that the commit of the next pass moves that branch again.
        ASSERT_EQ(git_repository_set_head(git(), "refs/heads/master"), 0);
    }
    gCleanupOptsFree(keepTheFolder);
}

// A copy that is empty says the file did not exist before the crashed
// transaction: recovery and the next lock both remove what it made.
TEST_F(Transactions, AnEmptyCopyRemovesTheReferenceOnBothPaths)
{
    std::string master = read(".git/refs/heads/master");
    for (bool byRecovery : {true, false}) {
        write(lockOf(".git/refs/heads/feature"), "");
        write(".git/refs/heads/feature", master);
        if (byRecovery) {
            ASSERT_TRUE(gTransactionRecover(repository));
        } else {
            ASSERT_TRUE(gTransactionLockBranch(transaction, L"feature"));
            // Keeping the changes means that the unlock itself restores nothing, so the missing
            // file is the work of the lock before it.
            ASSERT_TRUE(gTransactionUnlockBranch(transaction, L"feature", 1));
        }
        EXPECT_FALSE(exists(".git/refs/heads/feature")) << byRecovery;
        EXPECT_EQ(lockFiles(), 0u) << byRecovery;
    }
}

// libgit2's own "<name>.lock" files left by a kill block every later write
// of the file; recovery removes them unless a live writer holds the
// working copy's lock.
TEST_F(Transactions, GitLockFilesLeftByAKillGoUnlessAWriterLives)
{
    gTransactionFree(transaction); // the writer this test starts are its own
    transaction = nullptr;
    for (const char *path : {".git/index.lock", ".git/refs/heads/master.lock", ".git/HEAD.lock"})
        write(path, "left by a kill");
    // While this index is open for writing it holds the working copy's lock, so recovery reports
    // success but leaves the git lock files alone.
    gIndex *writer = gIndexHead(repository, true);
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(gTransactionRecover(repository));
    EXPECT_TRUE(exists(".git/index.lock"));
    EXPECT_TRUE(exists(".git/refs/heads/master.lock"));
    gIndexFree(writer);

    // A branch lock writes its reference without the index's lock.
    gTransaction *branchWriter = gTransactionNew(repository);
    // With the index closed, the branch lock alone has to count as a live writer.
    ASSERT_TRUE(gTransactionLockBranch(branchWriter, L"master"));
    ASSERT_TRUE(gTransactionRecover(repository));
    EXPECT_TRUE(exists(".git/refs/heads/master.lock"));
    gTransactionFree(branchWriter);

    // No writer is left now, so the same call removes all three files.
    ASSERT_TRUE(gTransactionRecover(repository));
    for (const char *path : {".git/index.lock", ".git/refs/heads/master.lock", ".git/HEAD.lock"})
        EXPECT_FALSE(exists(path)) << path;
    write("a.txt", "after the kill");
    // The commit writes the index and the branch, which a remaining git lock file would have
    // blocked.
    EXPECT_TRUE(gShellCommit(repository, nullptr, L"user", L"after the kill"));
    EXPECT_EQ(lockFiles(), 0u);
}
