/*
 * Tests Git references: their names, the handles to them and their translation between local and
 * remote-tracking form. The name tests need no repository, while the others run on a fresh working
 * copy whose HEAD points to refs/heads/master. Several tests create references to an object that
 * does not exist, which libgit2 permits only while its strict creation switch is off. As that
 * switch is global to the process, one test checks that it ends up on and another that threads do
 * not disturb each other through it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "workcopy.h"
#include "zor/error.h"
#include "zor/global.h"
#include "zor/reference.h"
#include "zor/remote.h"

namespace {

// The cast requires gOid to have the same layout as git_oid.
gOid idOf(const char *hex)
{
    gOid id;
    git_oid_fromstr((git_oid *)&id, hex);
    return id;
}

// A well-formed id for which no object is stored, used to show that a reference may be created
// ahead of its target.
const char kMissing[] = "0123456789abcdef0123456789abcdef01234567";

using References = WorkCopy;

} // namespace

TEST(Refname, ShortensNormalizesAndValidates)
{
    struct Shorthand {
        const wchar_t *name, *shorthand;
    } shorthands[] = {
        {L"refs/remotes/origin/master", L"origin/master"},
        {L"refs/notes/commits", L"notes/commits"},
        {L"refs/heads/team/x", L"team/x"},
        {L"refs/tags/v1", L"v1"},
        {L"HEAD", L"HEAD"},
    };
    for (const Shorthand &c : shorthands)
        EXPECT_STREQ(gRefnameShorthand(c.name), c.shorthand);

    wchar_t normalized[1024];
    ASSERT_TRUE(gRefnameNormalize(normalized, L"//refs/heads/master"));
    EXPECT_STREQ(normalized, L"refs/heads/master");
    ASSERT_TRUE(gRefnameNormalize(normalized, L"master"));
    EXPECT_STREQ(normalized, L"master");
    EXPECT_FALSE(gRefnameNormalize(normalized, L"refs/heads/a..b"));

    struct Validity {
        const wchar_t *name;
        bool valid;
    } validities[] = {
        {L"refs/heads/feature", true}, {L"HEAD", true},       {L"a#b", false},
        {L"50%", false},               {L"refs/heads/a..b", false}, {L"", false},
        {nullptr, false},
    };
    for (const Validity &c : validities)
        EXPECT_EQ(gRefnameIsValid(c.name), c.valid) << (c.name ? c.name : L"(null)");

    EXPECT_TRUE(gRefnameIsBranch(L"refs/heads/x"));
    // The prefix is compared with case, so "Refs/" is not a branch.
    EXPECT_FALSE(gRefnameIsBranch(L"Refs/heads/x"));
    EXPECT_TRUE(gRefnameIsRemote(L"refs/remotes/origin/x"));
    EXPECT_TRUE(gRefnameIsTag(L"refs/tags/x"));
    EXPECT_TRUE(gRefnameIsNote(L"refs/notes/x"));
    EXPECT_STREQ(gReftypeName(0), L"<unknown>");
    // 3 is the union of direct (1) and symbolic (2).
    EXPECT_STREQ(gReftypeName(3), L"any");
    EXPECT_STREQ(gReftypeName(2), L"symbolic");
}

TEST_F(References, ResolveFollowsAtMostSixteenSymbolicSteps)
{
    wchar_t name[1024];
    ASSERT_TRUE(gRefnameHead(name, repository));
    EXPECT_STREQ(name, L"refs/heads/master");
    EXPECT_TRUE(gRefnameIsHead(repository, L"refs/heads/master"));

    // Builds a chain s1, s2 and so on up to s15, which points to master, and then s16, which
    // points back to s1. Each link is made before the one it names exists, so symbolic references
    // to missing targets must be allowed.
    for (int i = 1; i <= 16; ++i) {
        std::wstring link = L"refs/links/s" + std::to_wstring(i);
        std::wstring next = i == 15 ? L"refs/heads/master" : L"refs/links/s" + std::to_wstring(i + 1);
        if (i == 16)
            next = L"refs/links/s1";
        gReferenceFree(gReferenceSymlink(repository, link.c_str(), next.c_str(), true));
    }
    // From s1 it takes 15 hops to reach master, and the name resolves. Starting at s16 adds one
    // hop, and that walk ends with ELOOP.
    ASSERT_TRUE(gRefnameResolve(name, repository, L"refs/links/s1"));
    EXPECT_STREQ(name, L"refs/heads/master");
    EXPECT_FALSE(gRefnameResolve(name, repository, L"refs/links/s16"));
    EXPECT_EQ(gErrorClass(), gErrStd);
    EXPECT_EQ(gErrorCode(), ELOOP);

    gReferenceFree(gReferenceSymlink(repository, L"HEAD", L"refs/heads/unborn", true));
    // A branch without commits still has a name, so asking for HEAD's branch works even though
    // nothing exists under it.
    ASSERT_TRUE(gRefnameHead(name, repository));
    EXPECT_STREQ(name, L"refs/heads/unborn");
    EXPECT_FALSE(gRefnameResolve(name, repository, L"nothing"));
}

TEST_F(References, CreateNamesObjectsNotYetStoredAndLeavesStrictCreationOn)
{
    gOid missing = idOf(kMissing);
    // Switched off beforehand so that the direct libgit2 call further down proves something: it
    // can fail only if gReferenceCreate has turned strict creation on.
    git_libgit2_opts(GIT_OPT_ENABLE_STRICT_OBJECT_CREATION, 0);
    gReference *created = gReferenceCreate(repository, L"refs/remotes/origin/early", &missing, false);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(gOidIsEqual(gReferenceTarget(created), &missing));
    EXPECT_TRUE(gReferenceIsRemote(created));
    EXPECT_STREQ(gReferenceShorthand(created), L"origin/early");
    gReferenceFree(created);

    git_reference *direct = nullptr;
    EXPECT_LT(git_reference_create(&direct, git(), "refs/heads/strict", (const git_oid *)&missing, 0, ""), 0);

    // Without force an existing name is refused, even though the target is the same.
    EXPECT_EQ(gReferenceCreate(repository, L"refs/remotes/origin/early", &missing, false), nullptr);
    EXPECT_EQ(gErrorClass(), gErrAlreadyExists);
    gReference *forced = gReferenceCreate(repository, L"refs/remotes/origin/early", &missing, true);
    EXPECT_NE(forced, nullptr);
    gReferenceFree(forced);

    EXPECT_FALSE(gReferenceDelete(repository, L"refs/heads/never"));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_TRUE(gReferenceDelete(repository, L"refs/remotes/origin/early"));
    EXPECT_FALSE(gReferenceExists(repository, L"refs/remotes/origin/early"));
}

TEST_F(References, ConcurrentCreationsNeverSeeAnotherThreadsSwitch)
{
    gOid missing = idOf(kMissing);
    std::vector<std::thread> threads;
    // One counter for each thread, so they can be written without a lock. The vector is read only
    // after all threads have been joined.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 60; ++i) {
                std::wstring name = L"refs/remotes/origin/t" + std::to_wstring(t) + L"-" + std::to_wstring(i);
                // Should one thread switch strict creation back on while another is creating, that
                // creation would fail on the missing object. Four threads with 60 names each give
                // 240 chances for such an overlap.
                gReference *reference = gReferenceCreate(repository, name.c_str(), &missing, false);
                failures[t] += reference == nullptr;
                gReferenceFree(reference);
            }
            gThreadCleanup();
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST_F(References, HandlesReadTargetsAndMove)
{
    gReference *head = gReferenceLookup(repository, L"HEAD");
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(gReferenceIsSymbolic(head));
    EXPECT_STREQ(gReferenceSymbolic(head), L"refs/heads/master");
    // A symbolic reference has no id of its own, so this is an invalid argument;
    // gReferenceResolveTarget follows the link to master's id instead.
    EXPECT_EQ(gReferenceTarget(head), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    git_oid master = headId();
    EXPECT_TRUE(gOidIsEqual(gReferenceResolveTarget(head), (const gOid *)&master));
    EXPECT_STREQ(gReferencePath(head), (wfull(".git/HEAD")).c_str());
    gReferenceFree(head);

    // Yields the branch that HEAD points to and not HEAD itself, which is why the handle is
    // direct.
    gReference *branch = gReferenceHead(repository);
    ASSERT_NE(branch, nullptr);
    EXPECT_STREQ(gReferenceName(branch), L"refs/heads/master");
    EXPECT_TRUE(gReferenceIsBranch(branch));
    EXPECT_TRUE(gReferenceIsHead(branch));
    EXPECT_EQ(gReferenceSymbolic(branch), nullptr);
    gObject *commit = gReferencePeelTarget(branch, gOTypeCommit);
    ASSERT_NE(commit, nullptr);
    EXPECT_TRUE(gObjectIsCommit(commit));
    gObjectFree(commit);

    gOid missing = idOf(kMissing);
    gReference *copy = gReferenceDup(branch);
    gReference *other = gReferenceCreate(repository, L"refs/heads/other", &missing, false);
    // The handle must show the new target at once, without another lookup.
    ASSERT_TRUE(gReferenceSetTarget(other, (const gOid *)&master));
    EXPECT_TRUE(gOidIsEqual(gReferenceTarget(other), (const gOid *)&master));
    gReference *resolved = gReferenceLookupResolved(repository, L"HEAD");
    EXPECT_STREQ(gReferenceName(resolved), L"refs/heads/master");
    gReference *dwim = gReferenceDwim(repository, L"other");
    EXPECT_STREQ(gReferenceName(dwim), L"refs/heads/other");
    EXPECT_TRUE(gReferenceSetHead(repository, L"refs/heads/other"));
    // The copy was made while master was HEAD. The answer follows the repository's present HEAD
    // and not the state at the time of copying.
    EXPECT_FALSE(gReferenceIsHead(copy));
    for (gReference *r : {branch, copy, other, resolved, dwim})
        gReferenceFree(r);
}

TEST_F(References, ForeachStopsWhenTheCallbackSaysSo)
{
    gOid missing = idOf(kMissing);
    gReferenceFree(gReferenceCreate(repository, L"refs/tags/a", &missing, false));
    gReferenceFree(gReferenceCreate(repository, L"refs/tags/b", &missing, false));
    int visited = 0;
    // Returning true continues the walk, the reverse of the pack builder's callback, where 0
    // continues.
    auto all = [](gReference *, void *user) { return ++*(int *)user > 0; };
    EXPECT_TRUE(gReferenceForeach(repository, all, &visited));
    // The two tags made above plus one reference that the working copy already had.
    EXPECT_EQ(visited, 3);
    visited = 0;
    // The counter goes to 1 and is compared with 0, so the very first call returns false and ends
    // the walk.
    auto first = [](gReference *, void *user) { return ++*(int *)user == 0; };
    EXPECT_FALSE(gReferenceForeach(repository, first, &visited));
    EXPECT_EQ(visited, 1);
}

TEST_F(References, NamesTranslateThroughTheRemotesRefspecs)
{
    gRemote *remote = gRemoteCreate(repository, L"http://127.0.0.1:9/repos/ann/plan");
    ASSERT_NE(remote, nullptr) << gErrorDetail();
    struct Case {
        const wchar_t *name, *translated;
    } cases[] = {
        {L"refs/heads/master", L"refs/remotes/origin/master"},
        {L"refs/heads/team/x", L"refs/remotes/origin/team/x"},
        {L"refs/remotes/origin/dev", L"refs/heads/dev"},
        {L"refs/tags/base", L"refs/tags/base"},
    };
    wchar_t translated[1024];
    for (const Case &c : cases) {
        ASSERT_TRUE(gRefnameXform(translated, remote, c.name)) << c.name;
        EXPECT_STREQ(translated, c.translated);
    }
    // A tracking name of some other remote fits no refspec of this one and fails. The one-way
    // functions are stricter than gRefnameXform and also refuse a tag or a name that is already on
    // the wanted side.
    EXPECT_FALSE(gRefnameXform(translated, remote, L"refs/remotes/elsewhere/dev"));
    EXPECT_FALSE(gRefnameToRemote(translated, remote, L"refs/tags/base"));
    EXPECT_FALSE(gRefnameToBranch(translated, remote, L"refs/heads/master"));

    // The tracking reference is found once it exists, and leads back.
    git_oid head = headId();
    gReference *branch = gReferenceLookup(repository, L"refs/heads/master");
    ASSERT_NE(branch, nullptr);
    // Translating a name is not enough here: the tracking reference has to exist, so the first
    // attempt ends in gErrNotFound and the same call succeeds after the creation below.
    EXPECT_EQ(gReferenceRemote(remote, branch), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    gReferenceFree(gReferenceCreate(repository, L"refs/remotes/origin/master", (const gOid *)&head, false));
    gReference *tracking = gReferenceRemote(remote, branch);
    ASSERT_NE(tracking, nullptr);
    EXPECT_STREQ(gReferenceName(tracking), L"refs/remotes/origin/master");
    gReference *back = gReferenceBranch(remote, tracking);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(gReferenceName(back), L"refs/heads/master");
    EXPECT_EQ(gReferenceBranch(remote, branch), nullptr) << "a local branch is no tracking branch";
    gReferenceFree(back);
    gReferenceFree(tracking);
    gReferenceFree(branch);
    gRemoteClose(remote);
}
