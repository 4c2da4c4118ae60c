/*
 * Checks how updates from a server's branch are listed and fetched, without any network. SetUp
 * commits two files, and makeUpstream() then plants a tracking branch one commit ahead and puts
 * master back on the base commit. The listing tests compare the returned paths with the JSON cache
 * kept under .git/tmp, which some of them edit by hand between two calls. The remaining tests
 * leave out the remote or the upstream setting and expect an abort notice.
 */
#include <gtest/gtest.h>

#include <string>

#include "notice_log.h"
#include "workcopy.h"
#include "zor/branch.h"
#include "zor/diff.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/json.h"
#include "zor/switch.h"

namespace {

class Updates : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        gI18nInit();
        // Pins the language so that message texts don't depend on the machine running the tests.
        gI18nSetCurrentLang(L"en-US");
        write("shared.dwg", "v1");
        write("secret/plan.dwg", "s1");
        stage("shared.dwg");
        stage("secret/plan.dwg");
        base = commitStaged("base");
    }
    void TearDown() override
    {
        gI18nDeinit();
        WorkCopy::TearDown();
    }

    // An origin whose master is one commit ahead, made locally.
    void makeUpstream()
    {
        git_remote *remote = nullptr;
        // The remote only has to exist in the configuration. Its host lies under a top-level name
        // reserved never to resolve, so no server can be reached by accident.
        ASSERT_EQ(git_remote_create(&remote, git(), "origin", "http://server.invalid/repo"), 0);
        git_remote_free(remote);
        write("shared.dwg", "v2");
        write("secret/plan.dwg", "s2");
        stage("shared.dwg");
        stage("secret/plan.dwg");
        git_oid ahead = commitStaged("ahead");
        git_reference *ref = nullptr;
        ASSERT_EQ(git_reference_create(&ref, git(), "refs/remotes/origin/master", &ahead, 1, nullptr), 0);
        git_reference_free(ref);
        // Forces master back to the base commit, leaving the newer commit reachable through the
        // tracking branch. Only the reference moves: the index and the files on disk still hold v2
        // and s2.
        ASSERT_EQ(git_reference_create(&ref, git(), "refs/heads/master", &base, 1, nullptr), 0);
        git_reference_free(ref);
        git_config *config = nullptr;
        ASSERT_EQ(git_repository_config(&config, git()), 0);
        // Git needs both settings to map master to refs/remotes/origin/master; with either one
        // missing the branch has no upstream.
        git_config_set_string(config, "branch.master.remote", "origin");
        git_config_set_string(config, "branch.master.merge", "refs/heads/master");
        git_config_free(config);
    }

    // Keeps the order of the list, so the comparisons check the sorting as well as the content.
    std::vector<std::wstring> paths(gDiffList *list)
    {
        std::vector<std::wstring> found;
        for (size_t i = 0; i < gDiffListLength(list); ++i)
            found.push_back(gDiffEntryNewPath(gDiffListEntry(list, i)));
        return found;
    }

    std::wstring cacheFile() { return wfull(".git/tmp/updates.json"); }

    git_oid base{};
};

// Walks through two refusals in turn. With no remote the error class is not-found; with a remote
// but no upstream setting, the message has to name the branch. Each attempt logs one abort, hence
// two at the end.
TEST_F(Updates, UpdatingNeedsAServerAndAPublicBranch)
{
    NoticeLog log;
    gCheckoutOpts *options = gCheckoutOptsNew();
    gCheckoutOptsSetNotify(options, log.notify());
    EXPECT_FALSE(gRepositoryUpdate(repository, nullptr, options));
    EXPECT_EQ(log.lines.back().substr(0, 6), L"abort:");
    EXPECT_EQ(gErrorClass(), gErrNotFound);

    git_remote *remote = nullptr;
    ASSERT_EQ(git_remote_create(&remote, git(), "origin", "http://server.invalid/repo"), 0);
    git_remote_free(remote);
    EXPECT_FALSE(gRepositoryUpdate(repository, nullptr, options));
    EXPECT_NE(std::wstring(gErrorMsg()).find(L"master"), std::wstring::npos) << gErrorMsg();
    EXPECT_EQ(log.count(L"abort:"), 2u);
    gCheckoutOptsFree(options);
}

TEST_F(Updates, TheListIsCachedByBothTrees)
{
    makeUpstream();
    NoticeLog log;
    gPathSpec *spec = gPathSpecNewMulti(0, nullptr, 0);
    gPathSpecSetNotify(spec, log.notify());
    gDiffList *list = gRepositoryListUpdates(repository, spec, 0);
    ASSERT_NE(list, nullptr) << gErrorDetail();
    EXPECT_EQ(paths(list), (std::vector<std::wstring>{L"secret/plan.dwg", L"shared.dwg"}));
    gDiffListFree(list);
    EXPECT_EQ(log.lines.back().substr(0, 5), L"done:");

    // A second listing reads the cache: an emptied diff shows through.
    gJson *cache = gJsonReadFile(cacheFile().c_str());
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(gJsonIsArray(gJsonPathGet(cache, L"diff")));
    // Entry 0 is secret/plan.dwg, so the edited cache holds shared.dwg alone. Getting that single
    // path back proves that the answer came from the file and not from a new comparison.
    gJson *emptied = gJsonDup(cache);
    gJsonArrayRemove(gJsonPathGet(emptied, L"diff"), 0);
    gJsonWriteFile(emptied, cacheFile().c_str());
    list = gRepositoryListUpdates(repository, spec, 0);
    EXPECT_EQ(paths(list), (std::vector<std::wstring>{L"shared.dwg"}));
    gDiffListFree(list);

    // A cache of other trees, or without an array, is ignored and rewritten.
    for (const wchar_t *member : {L"head.our", L"diff"}) {
        // Each pass starts from the one-entry copy, so two paths can only come from a fresh
        // comparison.
        gJson *stale = gJsonDup(emptied);
        // For head.our this puts in an id that doesn't match the current tree; for diff it
        // replaces the array with a string.
        gJsonPathSetString(stale, member, L"0000000000000000000000000000000000000001");
        gJsonWriteFile(stale, cacheFile().c_str());
        gJsonFree(stale);
        list = gRepositoryListUpdates(repository, spec, 0);
        EXPECT_EQ(paths(list).size(), 2u);
        gDiffListFree(list);
        gJson *rewritten = gJsonReadFile(cacheFile().c_str());
        EXPECT_EQ(gJsonArraySize(gJsonPathGet(rewritten, L"diff")), 2u);
        gJsonFree(rewritten);
    }
    gJsonFree(emptied);
    gJsonFree(cache);
    gPathSpecFree(spec);
}

// The rights filter the returned list but not the cache. One path comes back while the file stores
// both, so the cached data doesn't depend on what this user may read.
TEST_F(Updates, EntriesTheUserMayNotReadAreLeftOut)
{
    makeUpstream();
    write(".git/AUTHZ", R"({"settings":{"default":112,"refop":true,"entries":[)"
                        R"({"setting":{"path":"/secret","privilege":0}}]}})");
    gDiffList *list = gRepositoryListUpdates(repository, nullptr, 0);
    ASSERT_NE(list, nullptr) << gErrorDetail();
    EXPECT_EQ(paths(list), (std::vector<std::wstring>{L"shared.dwg"}));
    gDiffListFree(list);
    gJson *cache = gJsonReadFile(cacheFile().c_str());
    EXPECT_EQ(gJsonArraySize(gJsonPathGet(cache, L"diff")), 2u);
    gJsonFree(cache);
}

// The remote exists but master has no upstream, so the listing returns null after an abort notice.
// The lock file must be gone even on this failing path, or later work on the index would be
// blocked.
TEST_F(Updates, ListingLocksOutOthersAndAPrivateBranchHasNone)
{
    git_remote *remote = nullptr;
    ASSERT_EQ(git_remote_create(&remote, git(), "origin", "http://server.invalid/repo"), 0);
    git_remote_free(remote);
    NoticeLog log;
    gPathSpec *spec = gPathSpecNewMulti(0, nullptr, 0);
    gPathSpecSetNotify(spec, log.notify());
    EXPECT_EQ(gRepositoryListUpdates(repository, spec, 0), nullptr);
    EXPECT_EQ(log.lines.back().substr(0, 6), L"abort:");
    EXPECT_FALSE(exists(".git/.index.glck"));
    gPathSpecFree(spec);
}

} // namespace
