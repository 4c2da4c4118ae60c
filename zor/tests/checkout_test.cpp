/*
 * Checks the option objects of checkout and cleanup, then runs cleanup on a working copy with one
 * tracked and one untracked file. Options carry flags, paths and a notification table; passing
 * none to cleanup differs from passing fresh ones, which keep removed files recoverable. The
 * cleanup tests read the outcome from three places: the files left on disk, the trash, and the
 * closing notice in the log, which is done, abort or cancel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "notice_log.h"
#include "workcopy.h"
#include "zor/checkout.h"
#include "zor/error.h"
#include "zor/index.h"
#include "zor/trash.h"

namespace {

TEST(CheckoutOpts, PathsAndFlags)
{
    gCheckoutOpts *options = gCheckoutOptsNew();
    ASSERT_NE(options, nullptr);
    // The path spec sits at the very start of the options, so both share one address; moving it
    // inside the struct would break this.
    EXPECT_EQ((void *)gCheckoutOptsPaths(options), (void *)options);
    // An empty mask counts as on for real options, but null options have nothing on, whatever the
    // mask.
    EXPECT_TRUE(gCheckoutOptsIsOn(options, 0));
    EXPECT_FALSE(gCheckoutOptsIsOn(nullptr, gCheckoutForce));
    EXPECT_EQ(gCheckoutOptsFlags(nullptr), 0);
    EXPECT_TRUE(gCheckoutOptsSetOn(options, gCheckoutForce | gCheckoutLocked));
    EXPECT_TRUE(gCheckoutOptsSetOff(options, gCheckoutForce));
    EXPECT_EQ(gCheckoutOptsFlags(options), gCheckoutLocked);
    EXPECT_TRUE(gCheckoutOptsAddPath(options, L"a/*"));
    NoticeLog log;
    gCheckoutOptsSetNotify(options, log.notify());
    gPathSpecSetOn(gCheckoutOptsPaths(options), gPathSpecMustMatch);

    // The copy has paths and path flags of its own but points at the same notification table.
    gCheckoutOpts *copy = gCheckoutOptsDup(options);
    EXPECT_EQ(gCheckoutOptsFlags(copy), gCheckoutLocked);
    EXPECT_EQ(gCheckoutOptsNotify(copy), log.notify());
    EXPECT_EQ(gPathSpecCount(gCheckoutOptsPaths(copy)), 1u);
    EXPECT_TRUE(gPathSpecIsOn(gCheckoutOptsPaths(copy), gPathSpecMustMatch));

    // Taking over replaces the paths; NULL also drops the notification table.
    gPathSpec *other = gPathSpecNew(L"b", 0);
    EXPECT_TRUE(gCheckoutOptsSetPaths(copy, other));
    EXPECT_EQ(gPathSpecCount(gCheckoutOptsPaths(copy)), 1u);
    EXPECT_STREQ(gPathSpecEntry(gCheckoutOptsPaths(copy), 0), L"b");
    EXPECT_TRUE(gCheckoutOptsSetPaths(options, nullptr));
    EXPECT_EQ(gCheckoutOptsNotify(options), nullptr);
    EXPECT_EQ(gPathSpecCount(gCheckoutOptsPaths(options)), 0u);
    // Handing over the paths does not hand over the spec object, which the caller still frees.
    gPathSpecFree(other);
    gCheckoutOptsFree(copy);
    gCheckoutOptsFree(options);
    EXPECT_FALSE(gCheckoutOptsSetFlags(nullptr, 1));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST(CleanupOpts, DefaultsAndPaths)
{
    gCleanupOpts *options = gCleanupOptsNew();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(gCleanupOptsFlags(options), gCleanupKeepRecoverable);
    // Null reads as the default flags here, yet the on and off queries below treat null as having
    // no flag set.
    EXPECT_EQ(gCleanupOptsFlags(nullptr), gCleanupKeepRecoverable);
    EXPECT_TRUE(gCleanupOptsIsOff(nullptr, gCleanupKeepRecoverable));
    EXPECT_FALSE(gCleanupOptsIsOn(nullptr, 0));
    EXPECT_EQ(gPathSpecOptions(gCleanupOptsPaths(options)), 0xFF7F0000u);
    // An empty path is refused and leaves the count at zero.
    EXPECT_FALSE(gCleanupOptsAddPath(options, L""));
    EXPECT_FALSE(gCleanupOptsAddPath(nullptr, L"a"));
    EXPECT_EQ(gCleanupOptsPathCount(options), 0u);
    EXPECT_TRUE(gCleanupOptsAddPath(options, L"a"));
    EXPECT_STREQ(gCleanupOptsPathEntry(options, 0), L"a");
    gCleanupOptsFree(options);
}

class Cleanup : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        write("kept.dwg", "tracked");
        stage("kept.dwg");
        commitStaged("base");
        write("loose/stray.dwg", "untracked");
    }
    bool trashExists()
    {
        // Narrows the path one character at a time, which fits ASCII paths only.
        std::wstring trash = gRepositoryTrash(repository);
        return std::filesystem::exists(std::string(trash.begin(), trash.end()));
    }
};

TEST_F(Cleanup, DefaultOptionsMoveUntrackedFilesToTheTrash)
{
    gCleanupOpts *options = gCleanupOptsNew();
    NoticeLog log;
    gCleanupOptsSetNotify(options, log.notify());
    ASSERT_TRUE(gRepositoryCleanup(repository, options));
    // The folder goes too once its only file has been moved out.
    EXPECT_FALSE(exists("loose"));
    EXPECT_EQ(read("kept.dwg"), "tracked");
    EXPECT_TRUE(log.has(L"action action.sDeleted:loose/stray.dwg"));
    EXPECT_EQ(log.lines.back(), L"done:action.sDone");
    // Finding the file in the trash shows that it was moved, not deleted.
    gTrashFind *find = gTrashFindNew(repository, nullptr, L"stray", false);
    EXPECT_TRUE(gTrashFindFirst(find));
    gTrashFindFree(find);
    gCleanupOptsFree(options);
}

TEST_F(Cleanup, WithoutOptionsEverythingGoesForGood)
{
    write("old.dwg", "o");
    // Fills the trash first, so that its absence at the end proves the cleanup removed it.
    ASSERT_TRUE(gTrashMoveInto(repository, L"old.dwg"));
    // An interrupted transaction left HEAD changed beside its lock file.
    std::string head = read(".git/HEAD");
    // The lock file holds the content HEAD had before the change, and cleanup is expected to copy
    // it back.
    write(".git/.HEAD.glck", head);
    write(".git/HEAD", "ref: refs/heads/elsewhere\n");
    ASSERT_TRUE(gRepositoryCleanup(repository, nullptr));
    EXPECT_EQ(read(".git/HEAD"), head);
    // The lock file served its purpose: kept, it would undo later changes
    // at the next recovery.
    EXPECT_FALSE(exists(".git/.HEAD.glck"));
    // With the lock file gone, a second cleanup must leave this new HEAD alone.
    write(".git/HEAD", "ref: refs/heads/later\n");
    ASSERT_TRUE(gRepositoryCleanup(repository, nullptr));
    EXPECT_EQ(read(".git/HEAD"), "ref: refs/heads/later\n");
    write(".git/HEAD", head);
    EXPECT_FALSE(exists("loose"));
    EXPECT_FALSE(trashExists());
}

TEST_F(Cleanup, FlagsSkipSteps)
{
    write("old.dwg", "o");
    ASSERT_TRUE(gTrashMoveInto(repository, L"old.dwg"));
    gCleanupOpts *options = gCleanupOptsNew();
    // Setting the flags replaces the whole set, so the default that keeps files recoverable is
    // dropped as well: the trash is emptied although the untracked file stays.
    gCleanupOptsSetFlags(options, gCleanupSkipUntracked | gCleanupSkipRecover);
    ASSERT_TRUE(gRepositoryCleanup(repository, options));
    EXPECT_TRUE(exists("loose/stray.dwg"));
    EXPECT_FALSE(trashExists());
    gCleanupOptsFree(options);
}

TEST_F(Cleanup, AnotherHolderOfTheIndexAbortsIt)
{
    // Holds the index lock for the whole cleanup, which must then give up before it touches any
    // file.
    gIndex *held = gIndexHead(repository, true);
    NoticeLog log;
    gCleanupOpts *options = gCleanupOptsNew();
    gCleanupOptsSetNotify(options, log.notify());
    EXPECT_FALSE(gRepositoryCleanup(repository, options));
    EXPECT_EQ(log.lines.back(), L"abort:action.sAborted");
    EXPECT_TRUE(exists("loose/stray.dwg"));
    gIndexFree(held);
    gCleanupOptsFree(options);
}

TEST_F(Cleanup, AUserBreakStopsWithOneCancel)
{
    gCleanupOpts *options = gCleanupOptsNew();
    NoticeLog log;
    // The log answers every break query with yes, so the cleanup must stop with a single cancel
    // and neither an abort nor a done.
    log.usrbrk = true;
    gCleanupOptsSetNotify(options, log.notify());
    EXPECT_FALSE(gRepositoryCleanup(repository, options));
    EXPECT_EQ(gErrorClass(), gErrCanceled);
    EXPECT_EQ(log.count(L"cancel:"), 1u);
    EXPECT_EQ(log.count(L"abort:") + log.count(L"done:"), 0u);
    EXPECT_TRUE(exists("loose/stray.dwg"));
    gCleanupOptsFree(options);
}

} // namespace
