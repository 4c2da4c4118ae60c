/*
 * Drives the shell entry points (add, remove, status, commit, revert, refresh, checkout) against a
 * real working copy and checks the outcome through the index, HEAD and the last error. Each test
 * starts from one committed file, kept.dwg, so a change to it is a modification and other files
 * start untracked. Failed calls are followed by a look at the error class, which the next call may
 * replace, so that check comes directly after the call.
 */
#include <gtest/gtest.h>

#include <string>

#include "workcopy.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/index.h"
#include "zor/shell.h"

namespace {

class Shell : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        write("kept.dwg", "k");
        stage("kept.dwg");
        commitStaged("base");
    }
    bool staged(const wchar_t *path)
    {
        // The index is opened afresh for each question and freed before returning, so no handle of
        // the test is open during the next shell call.
        gIndex *index = gIndexHead(repository, false);
        bool found = gIndexEntryBypath(index, path) != nullptr;
        gIndexFree(index);
        return found;
    }
};

TEST_F(Shell, AddAndRemoveReachTheIndexFile)
{
    write("new.dwg", "n");
    gPathSpec *spec = gPathSpecNew(L"new.dwg", 0);
    ASSERT_TRUE(gShellAdd(repository, spec));
    EXPECT_TRUE(staged(L"new.dwg"));
    ASSERT_TRUE(gShellRm(repository, spec));
    EXPECT_FALSE(staged(L"new.dwg"));
    EXPECT_FALSE(exists(".git/.index.glck"));
    gPathSpecFree(spec);
}

TEST_F(Shell, StatusWithoutSpecListsUnchangedPathsToo)
{
    write("loose.dwg", "l");
    gStatusList *list = gShellStatus(repository, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(gStatusEntryStatus(gStatusListLookup(list, L"kept.dwg")), gStatusUnchanged);
    EXPECT_EQ(gStatusEntryStatus(gStatusListLookup(list, L"loose.dwg")), gStatusUntracked);
    gStatusListFree(list);
}

TEST_F(Shell, CommitWithoutServerGoesOnHead)
{
    // The message comparison below looks its text up in the current language, so a language has to
    // be set first.
    gI18nInit();
    gI18nSetCurrentLang(L"en-US");
    git_oid before = headId();
    write("kept.dwg", "changed");
    gPathSpec *spec = gPathSpecNew(L"kept.dwg", 0);
    ASSERT_TRUE(gShellCommit(repository, spec, L"tester", L"change")) << gErrorDetail();
    git_oid after = headId();
    EXPECT_FALSE(git_oid_equal(&before, &after));
    // The first commit took the change, so kept.dwg now equals HEAD and nothing is left to commit.
    EXPECT_FALSE(gShellCommit(repository, spec, L"tester", L"again"));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_STREQ(gErrorMsg(), gI18nTextLookup(gI18nCurrentLang(), L"odb.eNoChangesToCommit"));
    // There is still nothing to commit, yet the error is about the arguments: the missing author
    // is noticed first.
    EXPECT_FALSE(gShellCommit(repository, spec, nullptr, L"no author"));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gPathSpecFree(spec);
    gI18nDeinit();
}

TEST_F(Shell, AnotherHolderOfTheIndexKeepsEveryEntryPointOut)
{
    gIndex *held = gIndexHead(repository, true);
    gPathSpec *spec = gPathSpecNew(L"kept.dwg", 0);
    EXPECT_FALSE(gShellAdd(repository, spec));
    EXPECT_FALSE(gShellRevertChanges(repository, spec));
    EXPECT_EQ(gShellStatus(repository, spec), nullptr);
    gIndexFree(held);
    // The same spec works once the holder is freed, so the refusals above came from the held
    // index.
    EXPECT_TRUE(gShellRefresh(repository, spec));
    gPathSpecFree(spec);
}

TEST_F(Shell, CheckoutNeedsUrlAndPath)
{
    EXPECT_FALSE(gShellCheckout(nullptr, wfull("copy").c_str(), nullptr, nullptr, nullptr));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_FALSE(gShellCheckout(L"http://server.invalid/repo", nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_FALSE(exists("copy"));
}

} // namespace
