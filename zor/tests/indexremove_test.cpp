/*
 * Checks removing and renaming paths, where the working folder and the index have to change
 * together. The fixture commits four files and opens the index without its lock. A NoticeLog
 * receives the notifications and supplies the answers to dialogs, so one test can play through
 * skip, retry and cancel.
 */
#include <gtest/gtest.h>

#include "notice_log.h"
#include "objects/index.h"
#include "workcopy.h"
#include "zor/error.h"
#include "zor/i18n.h"

namespace {

class IndexRemoval : public WorkCopy {
protected:
    void SetUp() override
    {
        // Loads the texts, since the log is checked for words such as "Deleted" rather than for
        // keys.
        gI18nInit();
        WorkCopy::SetUp();
        for (const char *path : {"a.txt", "b.txt", "docs/one.txt", "docs/two.txt"}) {
            write(path, path);
            stage(path);
        }
        commitStaged("base");
        index = gIndexHead(repository, false);
        ASSERT_NE(index, nullptr);
    }
    void TearDown() override
    {
        gIndexFree(index);
        WorkCopy::TearDown();
        gI18nDeinit();
    }
    bool tracked(const wchar_t *path)
    {
        gErrorClear();
        return gIndexEntryBypath(index, path) != nullptr;
    }

    gIndex *index = nullptr;
    NoticeLog log;
};

TEST_F(IndexRemoval, RemovedPathsGoToTheTrashAndLeaveTheIndex)
{
    gPathSpec *spec = gPathSpecNew(L"a.txt", gPathSpecExactPath);
    // Names the folder, not its files: it is reported once as docs, while the entries below it
    // leave the index.
    gPathSpecAdd(spec, L"docs");
    gPathSpecSetNotify(spec, log.notify());
    EXPECT_TRUE(gIndexRemove(index, spec));
    EXPECT_FALSE(exists("a.txt"));
    EXPECT_FALSE(exists("docs"));
    EXPECT_FALSE(tracked(L"a.txt"));
    EXPECT_FALSE(tracked(L"docs/one.txt"));
    EXPECT_TRUE(tracked(L"b.txt"));
    EXPECT_TRUE(log.has(L"action Deleted:a.txt"));
    EXPECT_TRUE(log.has(L"action Deleted:docs"));
    EXPECT_EQ(log.count(L"done"), 1u);
    gPathSpecFree(spec);
}

TEST_F(IndexRemoval, AnItemThatCannotMoveIsAskedAbout)
{
    // A file where the trash folder belongs makes every move fail.
    write(".git/trash", "in the way");
    // Each case lists the queued answers, the number of dialogs expected and the closing report.
    // With {1, 3} the retry of a.txt fails again, so a second dialog appears and its cancel ends
    // the run before b.txt.
    struct Case {
        std::deque<int> answers;
        size_t dialogs;
        const wchar_t *ending;
    } cases[] = {
        {{2, 2}, 2, L"done"},   // skip each path
        {{3}, 1, L"abort"},     // cancel ends the run
        {{1, 3}, 2, L"abort"},  // retry asks again
        {{}, 2, L"done"},       // nobody answers: skip
    };
    for (const Case &c : cases) {
        NoticeLog notices;
        notices.answers = c.answers;
        gPathSpec *spec = gPathSpecNew(L"a.txt", gPathSpecExactPath);
        gPathSpecAdd(spec, L"b.txt");
        gPathSpecSetNotify(spec, notices.notify());
        // True even after a cancel; only the closing report tells the endings apart.
        EXPECT_TRUE(gIndexRemove(index, spec));
        EXPECT_EQ(notices.dialogs.size(), c.dialogs);
        EXPECT_EQ(notices.dialogs[0], L"{A95B82F4-D6F8-4CA9-A411-9FC6C67EF8BD}");
        EXPECT_TRUE(notices.has(L"action Skipped:a.txt"));
        EXPECT_EQ(notices.count(c.ending), 1u);
        // Nothing was moved or unstaged, which also lets the next case use the same two files.
        EXPECT_TRUE(exists("a.txt") && exists("b.txt"));
        EXPECT_TRUE(tracked(L"a.txt") && tracked(L"b.txt"));
        gPathSpecFree(spec);
    }
}

TEST_F(IndexRemoval, RenameMovesFilesAndFoldersInBothPlaces)
{
    // The target folder does not exist yet, so the rename has to create it.
    EXPECT_TRUE(gIndexRename(index, L"a.txt", L"renamed/a.txt"));
    EXPECT_TRUE(exists("renamed/a.txt"));
    EXPECT_FALSE(tracked(L"a.txt"));
    EXPECT_TRUE(tracked(L"renamed/a.txt"));

    // Moves along with its folder on disk, but the rename must not start tracking it.
    write("docs/untracked.txt", "u");
    EXPECT_TRUE(gIndexRename(index, L"docs", L"papers"));
    EXPECT_TRUE(exists("papers/one.txt"));
    EXPECT_TRUE(exists("papers/untracked.txt"));
    EXPECT_TRUE(tracked(L"papers/one.txt"));
    EXPECT_TRUE(tracked(L"papers/two.txt"));
    EXPECT_FALSE(tracked(L"papers/untracked.txt"));
    EXPECT_FALSE(tracked(L"docs/one.txt"));

    // An existing target is not overwritten: the call fails and the source stays in place.
    EXPECT_FALSE(gIndexRename(index, L"b.txt", L"papers/one.txt"));
    EXPECT_TRUE(exists("b.txt"));
}

} // namespace
