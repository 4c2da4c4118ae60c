/*
 * Makes, looks up, amends, walks and compares commits in a working copy, and reads the results
 * back through the wrappers and, where needed, through libgit2 itself. A test stages files with
 * the WorkCopy helpers, has the fixture turn the index into a tree, and passes that tree to the
 * commit calls, with a null reference name when no branch should move. The wrappers the calls
 * return are owned by the test, which frees them at its end. Refusals show as a null or false
 * result, in several places checked together with the error class.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "workcopy.h"
#include "zor/commit.h"
#include "zor/diff.h"
#include "zor/error.h"
#include "zor/reference.h"

namespace {

class Commits : public WorkCopy {
protected:
    // Writes the index out as a tree object and wraps it, so that a commit can be made from what
    // is staged without going through commitStaged. The caller frees the wrapper with gObjectFree.
    gTree *stagedTree()
    {
        git_index *index = nullptr;
        git_oid id;
        git_repository_index(&index, git());
        git_index_write_tree(&id, index);
        // The tree is in the object database by now, so the index is no longer needed for the
        // lookup.
        git_index_free(index);
        git_object *tree = nullptr;
        git_object_lookup(&tree, git(), &id, GIT_OBJECT_TREE);
        return gObjectNew(tree, repository);
    }
};

} // namespace

TEST_F(Commits, SignatureTimeAndPartsReadBack)
{
    write("a.txt", "a");
    stage("a.txt");
    gTree *tree = stagedTree();
    gCommit *head = gCommitHead(repository);
    // Only the seconds are compared below, since git stores a commit's time in whole seconds.
    gTime when = gTimeMake(1700000000, 999);
    gCommit *commit = gCommitCreateEx(repository, L"HEAD", L"anna", L"first\n", &when, tree, head);
    ASSERT_NE(commit, nullptr);
    EXPECT_EQ(gCommitTime(commit).seconds, 1700000000);
    EXPECT_STREQ(gCommitAuthor(commit), L"anna");
    EXPECT_STREQ(gCommitMessage(commit), L"first\n");
    // The call takes a name and no email, and the same text has to fill both parts of the
    // signature.
    EXPECT_STREQ(git_commit_author((git_commit *)commit->git)->email, "anna");
    EXPECT_TRUE(gOidIsEqual(gCommitParentId(commit), gCommitId(head)));
    EXPECT_TRUE(gOidIsEqual(gCommitTreeId(commit), gObjectId(tree)));
    EXPECT_EQ(gCommitParentCount(commit), 1u);
    // HEAD was named as the reference, so the branch behind it must now be at the new commit.
    git_oid moved = headId();
    EXPECT_TRUE(gOidIsEqual(gCommitId(commit), (const gOid *)&moved));

    // Generation 0 is the commit itself, but in a second wrapper that has to be freed on its own.
    gCommit *self = gCommitAncestor(commit, 0);
    ASSERT_NE(self, nullptr);
    EXPECT_NE(self, commit);
    EXPECT_TRUE(gOidIsEqual(gCommitId(self), gCommitId(commit)));
    // The history is two commits long, this one and the head it was made on, so generation 1 is
    // the last one and 2 is not found.
    EXPECT_EQ(gCommitAncestor(commit, 2), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);

    gCommit *byPrefix = gCommitByprefix(repository, gCommitId(commit), 10);
    ASSERT_NE(byPrefix, nullptr);
    EXPECT_TRUE(gOidIsEqual(gCommitId(byPrefix), gCommitId(commit)));
    // The id exists in the repository but belongs to a tree, so a lookup for a commit must fail.
    EXPECT_EQ(gCommitByid(repository, gObjectId(tree)), nullptr);

    // Stale parent: libgit2 refuses to move the reference.
    EXPECT_EQ(gCommitCreateEx(repository, L"HEAD", L"anna", L"again", nullptr, tree, head), nullptr);
    for (gCommit *c : {self, byPrefix, commit, head})
        gCommitFree(c);
    gObjectFree(tree);
}

TEST_F(Commits, TimeWithoutValueIsTheLocalWallClock)
{
    const char *saved = getenv("TZ");
    // Copied before setenv, because the pointer from getenv may not stay valid once the variable
    // changes.
    std::string restore = saved ? saved : "";
    // POSIX reverses the sign, so UTC-8 lies eight hours east of Greenwich. Without a time the
    // commit takes the local wall clock counted as seconds, which is 8 * 3600 = 28800 ahead of
    // time(). The tolerance of 60 covers the clock moving on between the two reads.
    setenv("TZ", "UTC-8", 1);
    tzset();
    gTree *tree = stagedTree();
    gCommit *commit = gCommitCreateEx(repository, nullptr, L"anna", L"now", nullptr, tree, nullptr);
    ASSERT_NE(commit, nullptr);
    int64_t shift = gCommitTime(commit).seconds - (int64_t)time(nullptr);
    EXPECT_NEAR((double)shift, 28800.0, 60.0);
    if (saved)
        setenv("TZ", restore.c_str(), 1);
    else
        unsetenv("TZ");
    // Makes the C library take up the restored zone; otherwise later tests in this process would
    // go on eight hours ahead.
    tzset();
    gCommitFree(commit);
    gObjectFree(tree);
}

TEST_F(Commits, CreateOnAMissingReferenceMakesARootCommit)
{
    write("a.txt", "a");
    stage("a.txt");
    gTree *tree = stagedTree();
    // The reference does not exist yet, so there is no commit to take as the parent and the result
    // is a root. The second call below finds the reference and makes its commit the parent.
    gCommit *root = gCommitCreate(repository, L"refs/heads/fresh", L"anna", L"root", tree);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(gCommitParentCount(root), 0u);
    EXPECT_EQ(gCommitParentId(root), nullptr);
    EXPECT_EQ(gCommitParent(root), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    // A short branch name is resolved to the full refs/heads/fresh.
    gCommit *byName = gCommitByref(repository, L"fresh");
    ASSERT_NE(byName, nullptr);
    EXPECT_TRUE(gOidIsEqual(gCommitId(byName), gCommitId(root)));

    gCommit *next = gCommitCreate(repository, L"refs/heads/fresh", L"anna", L"next", tree);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(gOidIsEqual(gCommitParentId(next), gCommitId(root)));
    for (gCommit *c : {root, byName, next})
        gCommitFree(c);
    gObjectFree(tree);
}

TEST_F(Commits, OriginCommitsAreRootsWithTheEmptyTree)
{
    gCommit *origin = gCommitCreateOrigin(repository);
    ASSERT_NE(origin, nullptr);
    EXPECT_TRUE(gCommitIsOrigin(origin));
    EXPECT_STREQ(gCommitAuthor(origin), L"rerir");
    EXPECT_STREQ(gCommitMessage(origin), L"Initialized empty branch");

    // Made by libgit2 when the repository was created, not by this function.
    gCommit *master = gCommitByref(repository, L"refs/heads/master");
    EXPECT_TRUE(gCommitIsOrigin(master));

    gTree *empty = gCommitTree(origin);
    // The empty tree alone does not make an origin commit, as this one has a parent. The root made
    // below is the opposite case, without a parent but with a file in its tree.
    gCommit *child = gCommitCreateEx(repository, nullptr, L"anna", L"empty child", nullptr, empty, origin);
    EXPECT_FALSE(gCommitIsOrigin(child));

    write("a.txt", "a");
    stage("a.txt");
    gTree *full = stagedTree();
    gCommit *root = gCommitCreateEx(repository, nullptr, L"anna", L"root", nullptr, full, nullptr);
    EXPECT_FALSE(gCommitIsOrigin(root));
    for (gCommit *c : {origin, master, child, root})
        gCommitFree(c);
    gObjectFree(empty);
    gObjectFree(full);
}

TEST_F(Commits, AmendKeepsTheFirstParentAndMovesTheResolvedReference)
{
    gTree *tree = stagedTree();
    gCommit *first = gCommitHead(repository);
    gCommit *second = gCommitCreateEx(repository, nullptr, L"anna", L"side", nullptr, tree, first);
    git_signature *who = nullptr;
    // The offset is 120 minutes. The wrapper reports local time, so it gives 1600000000 + 120 *
    // 60, as checked below.
    git_signature_new(&who, "bob", "bob@x", 1600000000, 120);
    const git_commit *parents[] = {(git_commit *)first->git, (git_commit *)second->git};
    git_oid mergeId;
    // Made directly with libgit2 to get two parents, and without a reference, so the branch stays
    // at the first commit.
    ASSERT_EQ(git_commit_create(&mergeId, git(), nullptr, who, who, nullptr, "merge", (git_tree *)tree->git, 2,
                                parents),
              0);
    git_signature_free(who);
    gCommit *merge = gCommitByid(repository, (const gOid *)&mergeId);

    // The null author and time are taken from the merge, while its second parent is dropped. The
    // branch still stands at the first commit, the only parent of the new one, so libgit2 accepts
    // the move.
    gCommit *amended = gCommitAmend(merge, L"HEAD", nullptr, L"amended", nullptr, nullptr, nullptr);
    ASSERT_NE(amended, nullptr);
    EXPECT_EQ(gCommitParentCount(amended), 1u);
    EXPECT_TRUE(gOidIsEqual(gCommitParentId(amended), gCommitId(first)));
    EXPECT_STREQ(gCommitAuthor(amended), L"bob");
    EXPECT_STREQ(gCommitMessage(amended), L"amended");
    EXPECT_EQ(gCommitTime(amended).seconds, gCommitTime(merge).seconds);
    EXPECT_EQ(gCommitTime(amended).seconds, 1600000000 + 7200);
    git_oid master = headId();
    EXPECT_TRUE(gOidIsEqual(gCommitId(amended), (const gOid *)&master));

    // Amending needs a reference that exists, unlike gCommitCreate, which starts a new history on
    // a missing one.
    EXPECT_EQ(gCommitAmend(merge, L"refs/heads/none", nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    for (gCommit *c : {first, second, merge, amended})
        gCommitFree(c);
    gObjectFree(tree);
}

TEST_F(Commits, WalkFollowsMasterOnly)
{
    gTree *tree = stagedTree();
    gCommit *head = gCommitHead(repository);
    gCommit *next = gCommitCreateEx(repository, L"refs/heads/master", L"anna", L"next", nullptr, tree, head);
    int seen = 0;
    // The callback owns the commit it is given and must free it. Zero goes on to the next commit;
    // any other value, as in the second callback, ends the walk, which still counts as success.
    auto count = [](gCommit *commit, intptr_t user) {
        ++*(int *)user;
        gCommitFree(commit);
        return 0;
    };
    EXPECT_TRUE(gCommitWalk(repository, count, (intptr_t)&seen));
    EXPECT_EQ(seen, 2);
    seen = 0;
    auto stop = [](gCommit *commit, intptr_t user) {
        ++*(int *)user;
        gCommitFree(commit);
        return 1;
    };
    EXPECT_TRUE(gCommitWalk(repository, stop, (intptr_t)&seen));
    EXPECT_EQ(seen, 1);

    gReference *other = gReferenceCreate(repository, L"refs/heads/other", gCommitId(next), false);
    // HEAD now reaches the same commits through another branch. The walk must fail all the same
    // once master is gone, because it starts from that name and not from HEAD.
    gReferenceFree(gReferenceSymlink(repository, L"HEAD", L"refs/heads/other", true));
    EXPECT_TRUE(gReferenceDelete(repository, L"refs/heads/master"));
    EXPECT_FALSE(gCommitWalk(repository, count, (intptr_t)&seen));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    gReferenceFree(other);
    gCommitFree(head);
    gCommitFree(next);
    gObjectFree(tree);
}

TEST_F(Commits, ChangesAgainstTheFirstParent)
{
    write("a.txt", "a");
    stage("a.txt");
    git_oid firstId = commitStaged("first");
    write("a.txt", "changed");
    write("b.txt", "b");
    stage("a.txt");
    stage("b.txt");
    git_oid secondId = commitStaged("second");
    gCommit *second = gCommitByid(repository, (const gOid *)&secondId);
    gCommit *first = gCommitByid(repository, (const gOid *)&firstId);
    gCommit *origin = gCommitParent(first);
    ASSERT_TRUE(gCommitIsOrigin(origin));

    // Each commit is compared with its first parent. The second one changes a.txt and adds b.txt,
    // the first adds a.txt, and the origin, with no parent and no files, gives an empty list and
    // not null.
    struct Case {
        gCommit *commit;
        std::vector<int> statuses;
    } cases[] = {{second, {gStatusModified, gStatusAdded}}, {first, {gStatusAdded}}, {origin, {}}};
    for (const Case &c : cases) {
        gDiffList *changes = gCommitChanges(c.commit, nullptr, nullptr);
        ASSERT_NE(changes, nullptr);
        std::vector<int> statuses;
        for (size_t i = 0; i < gDiffListLength(changes); ++i)
            statuses.push_back(gDiffEntryStatus(gDiffListEntry(changes, i)));
        EXPECT_EQ(statuses, c.statuses);
        gDiffListFree(changes);
    }
    // Null as the old side stands for nothing, so both files in the commit's tree are listed.
    gDiffList *all = gCommitDiff(nullptr, second, nullptr, nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(gDiffListLength(all), 2u);
    gDiffListFree(all);
    EXPECT_EQ(gCommitDiff(nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    for (gCommit *c : {second, first, origin})
        gCommitFree(c);
}
