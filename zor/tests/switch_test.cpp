/*
 * Runs gBranchCheckout against a real repository and compares HEAD, branch references, index,
 * configuration and working files with what they were. The fixture makes two commits on the
 * starting branch and hands the checkout options a notice log, so a test sees both the result and
 * the notices sent on the way. Results are read back through libgit2 or straight from disk.
 * Successful switches must move files and references together; failed or cancelled ones must leave
 * them as they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "notice_log.h"
#include "workcopy.h"
#include "zor/branch.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/i18n.h"
#include "zor/switch.h"

namespace {

// The commits differ in two ways: plan.dwg goes from "v1" to "v2", and extra.dwg is only in the
// second. Content and presence of files therefore tell which commit is checked out.
class Switching : public WorkCopy {
protected:
    void SetUp() override
    {
        // The base goes first, because the writes, stages and commits below need the repository it
        // sets up.
        WorkCopy::SetUp();
        // The branch family reports through the message tables.
        gI18nInit();
        gI18nSetCurrentLang(L"en-US");
        write("plan.dwg", "v1");
        write("same.dwg", "s");
        stage("plan.dwg");
        stage("same.dwg");
        // same.dwg is not written again in the setup, so a later edit of it clashes with neither
        // commit.
        first = commitStaged("first");
        write("plan.dwg", "v2");
        write("extra.dwg", "x");
        stage("plan.dwg");
        stage("extra.dwg");
        second = commitStaged("second");
        options = gCheckoutOptsNew();
        gCheckoutOptsSetNotify(options, log.notify());
    }
    void TearDown() override
    {
        // Undone in reverse order of SetUp: the options, the message tables, then the base.
        gCheckoutOptsFree(options);
        gI18nDeinit();
        WorkCopy::TearDown();
    }

    gOid id(const git_oid &oid)
    {
        // gOid and git_oid are separate types, so the 20 raw bytes of the id are copied across.
        gOid out;
        memcpy(out.id, oid.id, 20);
        return out;
    }
    std::string headRef() { return read(".git/HEAD"); }
    std::string branchTarget(const char *name)
    {
        git_oid target;
        std::string ref = std::string("refs/heads/") + name;
        // A missing branch gives an empty string, which lets a test assert that no branch was
        // created.
        if (git_reference_name_to_id(&target, git(), ref.c_str()) != 0)
            return "";
        return git_oid_tostr_s(&target);
    }
    // One of these found after a checkout means that some path out of it left a lock behind.
    bool lockFilesLeft()
    {
        for (const char *path : {".git/.HEAD.glck", ".git/.index.glck", ".git/.config.glck"}) {
            if (exists(path))
                return true;
        }
        return false;
    }

    git_oid first{}, second{};
    gCheckoutOpts *options = nullptr;
    NoticeLog log;
};

TEST_F(Switching, RedoingTheCurrentBranchKeepsHead)
{
    std::string head = headRef();
    // With neither name nor revision the checkout redoes the branch that HEAD is on.
    ASSERT_TRUE(gBranchCheckout(repository, nullptr, nullptr, options)) << gErrorDetail();
    EXPECT_EQ(headRef(), head);
    EXPECT_EQ(read("plan.dwg"), "v2");
    EXPECT_EQ(log.count(L"start:"), 1u);
    // Five characters are the length of "done:"; the text after the prefix is left open.
    EXPECT_EQ(log.lines.back().substr(0, 5), L"done:");
    EXPECT_FALSE(lockFilesLeft());
}

TEST_F(Switching, ANewBranchAtARevisionAndBackToTheOldOne)
{
    gOid at = id(first);
    ASSERT_TRUE(gBranchCheckout(repository, L"feature", &at, options)) << gErrorDetail();
    EXPECT_EQ(headRef(), "ref: refs/heads/feature\n");
    EXPECT_EQ(read("plan.dwg"), "v1");
    // The first commit has no extra.dwg, so switching to it must delete the file, not just rewrite
    // plan.dwg.
    EXPECT_FALSE(exists("extra.dwg"));
    EXPECT_EQ(branchTarget("feature"), git_oid_tostr_s(&first));
    // master, a private branch, points at its last real commit again.
    EXPECT_EQ(branchTarget("master"), git_oid_tostr_s(&second));

    // A name without a revision switches to an existing branch; with a revision, as above, a new
    // name is created there.
    ASSERT_TRUE(gBranchCheckout(repository, L"master", nullptr, options)) << gErrorDetail();
    EXPECT_EQ(headRef(), "ref: refs/heads/master\n");
    EXPECT_EQ(read("plan.dwg"), "v2");
    EXPECT_EQ(branchTarget("feature"), git_oid_tostr_s(&first));
    EXPECT_FALSE(lockFilesLeft());
}

TEST_F(Switching, LocalChangesTravelAsTheCoverOfTheTarget)
{
    gOid at = id(second);
    write("notes.dwg", "local");
    // The file is staged but not committed, and the target is the commit already checked out, so
    // this addition is the only thing to carry over.
    stage("notes.dwg");
    ASSERT_TRUE(gBranchCheckout(repository, L"feature", &at, options)) << gErrorDetail();
    EXPECT_EQ(read("notes.dwg"), "local");
    git_index *index = nullptr;
    ASSERT_EQ(git_repository_index(&index, git()), 0);
    // libgit2 caches the index object per repository, so the forced read is needed to see what is
    // on disk now.
    ASSERT_EQ(git_index_read(index, true), 0);
    // Stage 0 is the normal entry of a file without conflict.
    EXPECT_NE(git_index_get_bypath(index, "notes.dwg", 0), nullptr);
    git_index_free(index);
    EXPECT_EQ(branchTarget("master"), git_oid_tostr_s(&second));
}

// Local changes become a cover on top of the target's last real commit;
// the commit itself stays in the branch's history.
TEST_F(Switching, ACoverKeepsTheTargetCommitInHistory)
{
    gOid at = id(first);
    ASSERT_TRUE(gBranchCheckout(repository, L"feature", &at, options)) << gErrorDetail();
    write("same.dwg", "local");
    ASSERT_TRUE(gBranchCheckout(repository, L"master", nullptr, options)) << gErrorDetail();
    EXPECT_EQ(read("same.dwg"), "local");
    EXPECT_EQ(read("plan.dwg"), "v2");
    git_oid tip;
    ASSERT_EQ(git_reference_name_to_id(&tip, git(), "refs/heads/master"), 0);
    // libgit2 does not count a commit as its own descendant, so equality is tested apart. A
    // negative result is an error, hence the comparison with 1.
    EXPECT_TRUE(git_oid_equal(&tip, &second) || git_graph_descendant_of(git(), &tip, &second) == 1);
}

TEST_F(Switching, APublicBranchLeftGoesBackToItsUpstream)
{
    git_reference *tracking = nullptr;
    // The upstream is made by hand: this tracking reference at the first commit and the two
    // configuration entries below.
    ASSERT_EQ(git_reference_create(&tracking, git(), "refs/remotes/origin/master", &first, 1, nullptr), 0);
    git_reference_free(tracking);
    git_config *config = nullptr;
    ASSERT_EQ(git_repository_config(&config, git()), 0);
    git_config_set_string(config, "branch.master.remote", "origin");
    git_config_set_string(config, "branch.master.merge", "refs/heads/master");
    git_config_free(config);
    gOid at = id(second);
    ASSERT_TRUE(gBranchCheckout(repository, L"feature", &at, options)) << gErrorDetail();
    // Without an upstream master would stay at the second commit; here it returns to the first,
    // while the new branch takes the second.
    EXPECT_EQ(branchTarget("master"), git_oid_tostr_s(&first));
    EXPECT_EQ(branchTarget("feature"), git_oid_tostr_s(&second));
}

TEST_F(Switching, AFailedSwitchLeavesEverythingAsBefore)
{
    std::string head = headRef(), index = read(".git/index"), config = read(".git/config");
    // No branch of that name and no revision.
    EXPECT_FALSE(gBranchCheckout(repository, L"nowhere", nullptr, options));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_EQ(log.lines.back().substr(0, 6), L"abort:");
    // An invalid name.
    EXPECT_FALSE(gBranchCheckout(repository, L"bad..name", nullptr, options));
    // Another holder of HEAD.
    gFlock *held = gFlockOpen(wfull(".git/HEAD").c_str(), true);
    gOid at = id(first);
    EXPECT_FALSE(gBranchCheckout(repository, L"feature", &at, options));
    // Released before the next case, which would otherwise fail on the lock and not on its unknown
    // revision.
    gFlockClose(held);
    // A revision that is not a commit of this repository.
    gOid unknown = {};
    // One byte set makes the id non-zero, so it stands for a commit that cannot be found, not for
    // no id at all.
    unknown.id[0] = 1;
    EXPECT_FALSE(gBranchCheckout(repository, L"feature", &unknown, options));

    // Checked once after all four failures, so a trace left by one of them shows here.
    EXPECT_EQ(headRef(), head);
    EXPECT_EQ(read(".git/index"), index);
    EXPECT_EQ(read(".git/config"), config);
    EXPECT_EQ(branchTarget("feature"), "");
    EXPECT_EQ(read("plan.dwg"), "v2");
    EXPECT_FALSE(lockFilesLeft());
}

TEST_F(Switching, ACancelRollsBackAndReportsOneCancel)
{
    std::string head = headRef(), index = read(".git/index");
    gOid at = id(first);
    // Set before the call, so the wish to stop is already there when the checkout begins.
    log.usrbrk = true;
    EXPECT_FALSE(gBranchCheckout(repository, L"feature", &at, options));
    EXPECT_EQ(gErrorClass(), gErrCanceled);
    EXPECT_EQ(log.count(L"cancel:"), 1u);
    // A cancel takes the place of the abort notice; the two must not both appear.
    EXPECT_EQ(log.count(L"abort:"), 0u);
    EXPECT_EQ(log.count(L"done:"), 0u);
    EXPECT_EQ(headRef(), head);
    EXPECT_EQ(read(".git/index"), index);
    // The target holds "v1" and no extra.dwg, so either of those would mean that files had been
    // switched and not restored.
    EXPECT_EQ(read("plan.dwg"), "v2");
    EXPECT_TRUE(exists("extra.dwg"));
    EXPECT_EQ(branchTarget("feature"), "");
}

} // namespace
