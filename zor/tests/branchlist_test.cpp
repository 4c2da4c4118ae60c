/*
 * Checks how the branch list joins local branches with their remote-tracking sides, how it filters
 * and orders them, and when a fetch prunes them. The fixture leaves the two sides of "a" on
 * different commits, so a test can tell which side a value came from. Lists are built from the
 * repository, read by index or name, and freed as a whole, while a duplicated entry is freed by
 * itself. The prune test points origin at a loopback HTTP server and rebuilds its branches each
 * round, because a successful fetch deletes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loopback_server.h"
#include "workcopy.h"
#include "zor/branchlist.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/oid.h"
#include "zor/remote.h"
#include "zor/strings.h"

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
        // The remote has to exist before "a" can track it. Names under .invalid are reserved and
        // never resolve, so a test that forgets to set its own URL cannot reach a real server.
        git_remote *remote = nullptr;
        ASSERT_EQ(git_remote_create(&remote, git(), "origin", "http://server.invalid/repo"), 0);
        git_remote_free(remote);
        // The tracking references stay on the first commit while the local branches below start at
        // the second, as if the local work had not been pushed.
        for (const char *name : {"refs/remotes/origin/a", "refs/remotes/origin/b"})
            reference(name, first);
        for (const wchar_t *name : {L"a", L"p1", L"p2", L"p3"})
            gBranchFree(gBranchCreate(repository, name, second, false));
        // Comes last because it ties together three things made above: the local branch, the
        // remote and origin/a.
        ASSERT_TRUE(gBranchSetTracking(repository, L"a", L"origin"));
    }
    // Undoes SetUp in reverse: the commits are freed before the base class ends the working copy
    // they were looked up in.
    void TearDown() override
    {
        gCommitFree(first);
        gCommitFree(second);
        WorkCopy::TearDown();
        gI18nDeinit();
    }
    // The 1 passed to git_reference_create forces an overwrite, so the prune test can call this
    // again for a reference that survived the last round. A failed assertion here leaves only this
    // helper, not the calling test.
    void reference(const char *name, gCommit *commit)
    {
        git_reference *git = nullptr;
        ASSERT_EQ(git_reference_create(&git, this->git(), name, (const git_oid *)gCommitId(commit), 1, nullptr), 0);
        git_reference_free(git);
    }
    // Keeps the list's order, which the order tests compare, and copies the names so that they
    // outlive the list.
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
    // Seven references give six entries: master, a, p1, p2 and p3 are local, origin/a and origin/b
    // are remote, and the two sides of "a" share one entry.
    EXPECT_EQ(gBranchListLength(list), 6u);

    // Lookup ignores case: "A" finds a, and "MASTER" below finds master.
    gBranchEntry *a = gBranchListLookup(list, L"A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(gBranchEntryIsPublic(a));
    ASSERT_NE(gBranchEntryTheris(a), nullptr);
    ASSERT_NE(gBranchEntryOurs(a), nullptr);
    EXPECT_STREQ(gBranchRefname(gBranchEntryTheris(a)), L"refs/remotes/origin/a");
    EXPECT_STREQ(gBranchRefname(gBranchEntryOurs(a)), L"refs/heads/a");
    // The server's side as last fetched, not the local commits.
    EXPECT_TRUE(gOidIsEqual(gBranchEntryCommitId(a), gCommitId(first)));

    // A remote side alone makes an entry public; its local side is then null.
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

    // The copy holds its own handle for the remote side, so freeing it leaves the listed entry
    // usable.
    gBranchEntry *copy = gBranchEntryDup(a);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(gBranchEntryName(copy), L"a");
    EXPECT_NE(gBranchEntryTheris(copy), gBranchEntryTheris(a));
    gBranchEntryFree(copy);

    // An unknown name is an ordinary answer and sets no error, while an index equal to the length
    // is out of range. Clearing first keeps an older error from being read here.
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
        // Inserting at the front reverses the order: master, p1, p2, p3 becomes p3, p2, p1,
        // master.
        if (gBranchEntryIsPrivate(gBranchListLookup(all, name.c_str())))
            privateNames.insert(privateNames.begin(), name);
    }
    gBranchList *privates = gBranchListPrivate(repository, nullptr, false);
    ASSERT_NE(privates, nullptr);
    EXPECT_EQ(names(privates), privateNames);
    EXPECT_EQ(names(privates), (std::vector<std::wstring>{L"p3", L"p2", L"p1", L"master"}));
    gBranchList *publics = gBranchListPublic(repository, nullptr, true);
    ASSERT_NE(publics, nullptr);
    // Only a and b have a remote side.
    EXPECT_EQ(gBranchListLength(publics), 2u);
    for (gBranchList *list : {all, privates, publics})
        gBranchListFree(list);
}

TEST_F(BranchLists, PathSpecMatchesNameOrDisplayName)
{
    // The spec holds the display name, yet the entry found still reports its real name, master.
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

// A fetch prunes the tracking branches (and their local branches) that
// the server's listing lacks; an entry whose name cannot be read may be
// one of them, so the fetch then fails and prunes nothing.
TEST_F(BranchLists, AListingEntryWithoutAReadableNameLeavesThePruneUndone)
{
    // Ends in two braces, one for the target and one for the entry, so a prefix such as
    // {"name":null, plus this text is one complete JSON object.
    std::string target = "\"target\":{\"type\":\"direct\",\"value\":\"" +
                         std::string(gStrtoutf8(gOidToStr(gCommitId(second)))) + "\"}}";
    std::string master = "{\"name\":\"master\"," + target;
    const struct Case {
        const char *what;
        std::string entry; // listed after master, when not empty
        // Expected both as the fetch's return value and as the fate of origin/a, origin/b and the
        // local a.
        bool pruned;
    } cases[] = {
        {"every name read", "", true},
        {"an entry without a name", "{" + target, false},
        {"a null name", "{\"name\":null," + target, false},
        {"an object for a name", "{\"name\":{}," + target, false},
        {"an empty name", "{\"name\":\"\"," + target, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The first round prunes all three branches, so every round puts them back before it
        // fetches.
        reference("refs/remotes/origin/a", first);
        reference("refs/remotes/origin/b", first);
        if (!gBranchExists(repository, L"a"))
            gBranchFree(gBranchCreate(repository, L"a", second, false));
        ASSERT_TRUE(gBranchSetTracking(repository, L"a", L"origin"));
        std::string body = "{\"data\":{\"entries\":[" + master + (c.entry.empty() ? "" : "," + c.entry) + "]}}";
        // The space in the searched text is the one that ends the path in an HTTP request line, so
        // a longer path or a query string gets the 404. The handler refers to body, which is
        // declared earlier and thus outlives the server.
        LoopbackServer server([&](const LoopbackRequest &request) {
            bool listing = request.head.find("/branches ") != std::string::npos;
            return LoopbackAnswer{listing ? LoopbackServer::Reply(200, body, "Content-Type: application/json\r\n")
                                          : LoopbackServer::Reply(404, "")};
        });
        std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/repos/ann/plan";
        ASSERT_EQ(git_remote_set_url(git(), "origin", url.c_str()), 0);
        gRemote *remote = gRemoteOpen(repository, nullptr);
        ASSERT_NE(remote, nullptr);
        EXPECT_EQ(gRemoteFetchBranches(remote, nullptr, true, true), c.pruned);
        gRemoteClose(remote);
        EXPECT_NE(gUpstreamExists(repository, L"origin", L"a"), c.pruned);
        EXPECT_NE(gUpstreamExists(repository, L"origin", L"b"), c.pruned);
        EXPECT_NE(gBranchExists(repository, L"a"), c.pruned);
        // No setup step makes origin/master: the first fetch creates it, and later rounds must not
        // lose it.
        EXPECT_TRUE(gUpstreamExists(repository, L"origin", L"master"));
    }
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
    // An entry needs at least one side; with neither, creation fails with an argument error.
    EXPECT_EQ(gBranchEntryNew(nullptr, nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_EQ(gBranchEntryType(nullptr), 0);
    gBranchListFree(list);
}

} // namespace
