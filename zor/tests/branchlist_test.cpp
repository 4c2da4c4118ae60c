#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workcopy.h"
#include "zor/branchlist.h"
#include "zor/error.h"
#include "zor/i18n.h"

namespace {

// master, "a" tracking origin/a, origin/b without a local branch, and the
// private branches p1, p2, p3.
class BranchLists : public WorkCopy {
protected:
    void SetUp() override
    {
        gI18nInit();
        WorkCopy::SetUp();
        write("f.txt", "1");
        stage("f.txt");
        git_oid id = commitStaged("first");
        first = gCommitByid(repository, (const gOid *)&id);
        write("f.txt", "2");
        stage("f.txt");
        git_oid next = commitStaged("second");
        second = gCommitByid(repository, (const gOid *)&next);
        git_remote *remote = nullptr;
        ASSERT_EQ(git_remote_create(&remote, git(), "origin", "http://server.invalid/repo"), 0);
        git_remote_free(remote);
        for (const char *name : {"refs/remotes/origin/a", "refs/remotes/origin/b"})
            reference(name, first);
        for (const wchar_t *name : {L"a", L"p1", L"p2", L"p3"})
            gBranchFree(gBranchCreate(repository, name, second, false));
        ASSERT_TRUE(gBranchSetTracking(repository, L"a", L"origin"));
    }
    void TearDown() override
    {
        gCommitFree(first);
        gCommitFree(second);
        WorkCopy::TearDown();
        gI18nDeinit();
    }
    void reference(const char *name, gCommit *commit)
    {
        git_reference *git = nullptr;
        ASSERT_EQ(git_reference_create(&git, this->git(), name, (const git_oid *)gCommitId(commit), 1, nullptr), 0);
        git_reference_free(git);
    }
    static std::vector<std::wstring> names(const gBranchList *list)
    {
        std::vector<std::wstring> found;
        for (size_t i = 0; i < gBranchListLength(list); ++i)
            found.push_back(gBranchEntryName(gBranchListEntry(list, i)));
        return found;
    }

    gCommit *first = nullptr;
    gCommit *second = nullptr;
};

TEST_F(BranchLists, PairsLocalAndRemoteTrackingSides)
{
    gBranchList *list = gBranchListBuild(repository, nullptr, false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(gBranchListLength(list), 6u);

    gBranchEntry *a = gBranchListLookup(list, L"A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(gBranchEntryIsPublic(a));
    ASSERT_NE(gBranchEntryTheris(a), nullptr);
    ASSERT_NE(gBranchEntryOurs(a), nullptr);
    EXPECT_STREQ(gBranchRefname(gBranchEntryTheris(a)), L"refs/remotes/origin/a");
    EXPECT_STREQ(gBranchRefname(gBranchEntryOurs(a)), L"refs/heads/a");
    // The server's side as last fetched, not the local commits.
    EXPECT_TRUE(gOidIsEqual(gBranchEntryCommitId(a), gCommitId(first)));

    gBranchEntry *b = gBranchListLookup(list, L"b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(gBranchEntryType(b), gBranchTypePublic);
    EXPECT_EQ(gBranchEntryOurs(b), nullptr);

    gBranchEntry *p1 = gBranchListLookup(list, L"p1");
    ASSERT_NE(p1, nullptr);
    EXPECT_TRUE(gBranchEntryIsPrivate(p1));
    EXPECT_EQ(gBranchEntryTheris(p1), nullptr);

    gBranchEntry *master = gBranchListLookup(list, L"MASTER");
    ASSERT_NE(master, nullptr);
    EXPECT_STREQ(gBranchEntryDisplayName(master), L"Main");

    gBranchEntry *copy = gBranchEntryDup(a);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(gBranchEntryName(copy), L"a");
    EXPECT_NE(gBranchEntryTheris(copy), gBranchEntryTheris(a));
    gBranchEntryFree(copy);

    gErrorClear();
    EXPECT_EQ(gBranchListLookup(list, L"nothing"), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNone);
    EXPECT_EQ(gBranchListEntry(list, gBranchListLength(list)), nullptr);
    EXPECT_EQ(gErrorClass(), gErrOutOfRange);
    gBranchListFree(list);
}

TEST_F(BranchLists, PrivateAndPublicListsReverseTheFullOrder)
{
    gBranchList *all = gBranchListBuild(repository, nullptr, false);
    std::vector<std::wstring> privateNames;
    for (const std::wstring &name : names(all)) {
        if (gBranchEntryIsPrivate(gBranchListLookup(all, name.c_str())))
            privateNames.insert(privateNames.begin(), name);
    }
    gBranchList *privates = gBranchListPrivate(repository, nullptr, false);
    ASSERT_NE(privates, nullptr);
    EXPECT_EQ(names(privates), privateNames);
    EXPECT_EQ(names(privates), (std::vector<std::wstring>{L"p3", L"p2", L"p1", L"master"}));
    gBranchList *publics = gBranchListPublic(repository, nullptr, true);
    ASSERT_NE(publics, nullptr);
    EXPECT_EQ(gBranchListLength(publics), 2u);
    for (gBranchList *list : {all, privates, publics})
        gBranchListFree(list);
}

TEST_F(BranchLists, PathSpecMatchesNameOrDisplayName)
{
    gPathSpec *spec = gPathSpecNew(L"Main", gPathSpecExactPath);
    gBranchList *list = gBranchListBuild(repository, spec, false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(names(list), std::vector<std::wstring>{L"master"});
    gBranchListFree(list);
    gPathSpecFree(spec);

    spec = gPathSpecNew(L"p*", 0);
    list = gBranchListBuild(repository, spec, false);
    EXPECT_EQ(gBranchListLength(list), 3u);
    gBranchListFree(list);
    gPathSpecFree(spec);
}

TEST(BranchListContainer, PopAndEntryOutOfRange)
{
    gBranchList *list = gBranchListNew();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(gBranchListIsEmpty(list));
    gErrorClear();
    EXPECT_EQ(gBranchListPop(list), nullptr);
    EXPECT_EQ(gErrorClass(), gErrOutOfRange);
    EXPECT_EQ(gBranchListEntry(list, 0), nullptr);
    EXPECT_EQ(gErrorClass(), gErrOutOfRange);
    EXPECT_EQ(gBranchEntryNew(nullptr, nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_EQ(gBranchEntryType(nullptr), 0);
    gBranchListFree(list);
}

} // namespace
