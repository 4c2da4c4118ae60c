/*
 * Checks gRepositoryRevert without a target commit, which discards local changes after asking. The
 * fixture commits five files, and a NoticeLog attached to the checkout options plays the user: it
 * supplies the answers, can cancel, and records dialogs and log lines. The tests then compare
 * those records with the files, the index and the branch, so that both the wording and the absence
 * of side effects are fixed.
 */
#include <gtest/gtest.h>

#include <string>

#include "notice_log.h"
#include "workcopy.h"
#include "zor/checkout.h"
#include "zor/error.h"
#include "zor/i18n.h"

namespace {

class RevertTo : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        // The branch family reports through the message tables.
        gI18nInit();
        // The tests compare whole English sentences, so the language must not depend on the
        // machine.
        gI18nSetCurrentLang(L"en-US");
        for (const char *name : {"a.dwg", "b.dwg", "c.dwg", "d.dwg", "e.dwg"}) {
            write(name, "head");
            stage(name);
        }
        commit = commitStaged("base");
        options = gCheckoutOptsNew();
        gCheckoutOptsSetNotify(options, log.notify());
    }
    void TearDown() override
    {
        // The options refer to the log and go first; the message tables follow, and the repository
        // is torn down last.
        gCheckoutOptsFree(options);
        gI18nDeinit();
        WorkCopy::TearDown();
    }
    std::string master()
    {
        git_oid id;
        EXPECT_EQ(git_reference_name_to_id(&id, git(), "refs/heads/master"), 0);
        // git_oid_tostr_s writes to a buffer that later calls reuse, so the text is returned as a
        // string of its own.
        return git_oid_tostr_s(&id);
    }

    git_oid commit{};
    gCheckoutOpts *options = nullptr;
    NoticeLog log;
};

TEST_F(RevertTo, AskingListsThreeChangesAndForcing)
{
    for (const char *name : {"a.dwg", "b.dwg", "c.dwg", "d.dwg", "e.dwg"})
        write(name, "local");
    log.answers = {1};
    ASSERT_TRUE(gRepositoryRevert(repository, nullptr, options)) << gErrorDetail();
    ASSERT_EQ(log.dialogs.size(), 1u);
    EXPECT_EQ(log.dialogs[0], L"{2A97D5AD-BC1A-40E8-BB15-B8BEC1AB3D58}");
    // The count covers all five files, but only the first three are named and "..." stands for the
    // rest.
    EXPECT_EQ(log.contents[0], L"5 items have local changes:\n\nModified: a.dwg\nModified: b.dwg\nModified: c.dwg\n"
                               L"...\n\nDo you want to discard these changes?");
    for (const char *name : {"a.dwg", "b.dwg", "c.dwg", "d.dwg", "e.dwg"})
        EXPECT_EQ(read(name), "head") << name;
    EXPECT_EQ(master(), git_oid_tostr_s(&commit));
    EXPECT_EQ(log.lines.back().substr(0, 5), L"done:");
}

TEST_F(RevertTo, OneChangeAndNobodyToAsk)
{
    write("a.dwg", "local");
    // An untracked file is not a local change: the message still counts one item.
    write("new.dwg", "untracked");
    gCheckoutOptsAddPath(options, L"a.dwg");
    // No answer was queued, and that is taken as a refusal: the call fails, logs one cancel and no
    // abort, and releases its index lock.
    EXPECT_FALSE(gRepositoryRevert(repository, nullptr, options));
    ASSERT_EQ(log.contents.size(), 1u);
    EXPECT_EQ(log.contents[0], L"1 items have local changes:\n\nModified: a.dwg\n\n"
                               L"Do you want to discard this change?");
    EXPECT_EQ(log.count(L"cancel:"), 1u);
    EXPECT_EQ(log.count(L"abort:"), 0u);
    EXPECT_EQ(read("a.dwg"), "local");
    EXPECT_EQ(read("new.dwg"), "untracked");
    EXPECT_FALSE(exists(".git/.index.glck"));
}

TEST_F(RevertTo, WithoutLocalChangesNothingIsAsked)
{
    ASSERT_TRUE(gRepositoryRevert(repository, nullptr, options)) << gErrorDetail();
    EXPECT_TRUE(log.dialogs.empty());
    EXPECT_EQ(master(), git_oid_tostr_s(&commit));
}

TEST_F(RevertTo, ACancelDuringTheCheckoutRollsBack)
{
    write("a.dwg", "local");
    // Read before the revert, so that the index can be compared byte for byte after the rollback.
    std::string index = read(".git/index");
    // The question is answered with yes, so the cancel strikes later, during the checkout.
    log.answers = {1};
    log.usrbrk = true;
    EXPECT_FALSE(gRepositoryRevert(repository, nullptr, options));
    EXPECT_EQ(gErrorClass(), gErrCanceled);
    EXPECT_EQ(log.count(L"cancel:"), 1u);
    EXPECT_EQ(log.count(L"abort:") + log.count(L"done:"), 0u);
    EXPECT_EQ(read(".git/index"), index);
    EXPECT_EQ(master(), git_oid_tostr_s(&commit));
    EXPECT_FALSE(exists(".git/.index.glck"));
}

} // namespace
