#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "workcopy.h"
#include "zor/error.h"
#include "zor/transaction.h"

namespace {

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

    std::string lockOf(const std::string &path)
    {
        std::filesystem::path p(path);
        return (p.parent_path() / ("." + p.filename().string() + ".glck")).string();
    }

    // What a crash inside a transaction leaves: the lock file with the old
    // bytes beside a file that was already changed.
    void crashAfterChanging(const std::string &path, const std::string &changed)
    {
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
    write(".git/refs/heads/team/feature", "created inside\n");
    write(".git/refs/remotes/origin/team/feature", "created inside\n");
    ASSERT_TRUE(gTransactionRollback(transaction));
    EXPECT_FALSE(exists(".git/refs/heads/team/feature"));
    EXPECT_FALSE(exists(".git/refs/remotes/origin/team/feature"));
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
    ASSERT_TRUE(gTransactionRecover(repository));
    EXPECT_EQ(read(".git/HEAD"), head);

    crashAfterChanging(".git/HEAD", "ref: refs/heads/other\n");
    crashAfterChanging(".git/refs/heads/master", "0000000000000000000000000000000000000000\n");
    ASSERT_TRUE(gTransactionRecover(repository));
    EXPECT_EQ(read(".git/HEAD"), head);
    EXPECT_EQ(read(".git/refs/heads/master"), master);
    EXPECT_TRUE(exists(lockOf(".git/HEAD")));
}

TEST_F(Transactions, TheNextLockRecoversACrashLeftLockFileFirst)
{
    std::string index = read(".git/index");
    std::string head = read(".git/HEAD");
    crashAfterChanging(".git/index", "half written");
    crashAfterChanging(".git/HEAD", "ref: refs/heads/half\n");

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

TEST_F(Transactions, ASecondProcessWaitsThenFailsLocked)
{
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        gTransaction *holder = gTransactionNew(repository);
        char byte = gTransactionLockIndex(holder) ? 1 : 0;
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 1);
    EXPECT_FALSE(gTransactionLockIndex(transaction));
    EXPECT_EQ(gErrorClass(), gErrLocked);
    char done = 0;
    (void)!::write(release[1], &done, 1);
    int status = 0;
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
    EXPECT_FALSE(gTransactionLockUpstream(nullptr, L"origin", L"x"));
    EXPECT_FALSE(gTransactionRollback(nullptr));
    EXPECT_TRUE(gTransactionRecover(nullptr));
}
