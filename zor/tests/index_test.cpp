/*
 * Exercises the index handle on a real repository: committing selected paths or the whole index,
 * locking, entry lookup, matching, refreshing and copying. The fixture commits five files and then
 * opens the index with its lock, so each fixture test starts with an index that equals HEAD. Tests
 * change the working folder, call the index functions and check the result through the handle,
 * through commit trees or by opening the index file separately with libgit2. The first commit of
 * an empty repository is tested without the fixture.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "objects/index.h"
#include "workcopy.h"
#include "zor/error.h"
#include "zor/reference.h"

namespace {

class Index : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        write("a.txt", "a1");
        write("keep.txt", "keep");
        write("gone.txt", "gone");
        write("docs/one.txt", "one");
        write("docs/two.txt", "two");
        // Staging and committing come before the handle is opened, so that it already sees all
        // five files.
        for (const char *path : {"a.txt", "keep.txt", "gone.txt", "docs/one.txt", "docs/two.txt"})
            stage(path);
        commitStaged("base");
        index = gIndexHead(repository, true);
        ASSERT_NE(index, nullptr);
    }
    void TearDown() override
    {
        // The handle goes before the repository it was opened from.
        gIndexFree(index);
        WorkCopy::TearDown();
    }

    // Paths and contents of the tree of a commit.
    std::set<std::string> treeOf(gCommit *commit)
    {
        std::set<std::string> paths;
        git_tree *tree = nullptr;
        git_commit_tree(&tree, (git_commit *)commit->git);
        // The walk passes the folder prefix with its slash, so "docs/" and "one.txt" join to
        // "docs/one.txt". The callback has no capture and reaches the set through the user
        // pointer.
        git_tree_walk(
            tree, GIT_TREEWALK_PRE,
            [](const char *root, const git_tree_entry *entry, void *user) {
                // Folders come up as entries of their own; only files belong in the set.
                if (git_tree_entry_type(entry) == GIT_OBJECT_BLOB)
                    ((std::set<std::string> *)user)->insert(std::string(root) + git_tree_entry_name(entry));
                return 0;
            },
            &paths);
        git_tree_free(tree);
        return paths;
    }

    bool staged(const wchar_t *path)
    {
        // Clears old errors first, so that an error left after this call stems from this lookup.
        gErrorClear();
        return gIndexEntryBypath(index, path) != nullptr;
    }

    // Puts the path into conflict by adding its own entry as ancestor, ours and theirs, which
    // libgit2 stores as stages 1, 2 and 3 in place of stage 0. The path must be staged without a
    // conflict beforehand. Only the index in memory changes.
    void conflict(const char *path)
    {
        const git_index_entry *entry = git_index_get_bypath(index->git, path, 0);
        git_index_entry ancestor = *entry, ours = *entry, theirs = *entry;
        ASSERT_EQ(git_index_conflict_add(index->git, &ancestor, &ours, &theirs), 0);
    }

    gIndex *index = nullptr;
};

} // namespace

TEST_F(Index, CommitTakesOnlyTheSelectedChangesOnTopOfHead)
{
    git_oid base = headId();
    write("a.txt", "a2");
    write("b.txt", "b");
    write("c.txt", "staged but not selected");
    // Staged in the working index but absent from the selection below, so it must stay out of the
    // commit.
    ASSERT_TRUE(gIndexAddBypath(index, L"c.txt"));
    remove("gone.txt");

    // One path for each case: changed, new, deleted and unchanged. Selecting the deleted one
    // removes it from the commit; the unchanged one has no effect.
    const wchar_t *paths[] = {L"a.txt", L"b.txt", L"gone.txt", L"keep.txt"};
    gPathSpec *spec = gPathSpecNewMulti(4, paths, 0);
    gCommit *commit = gIndexCommit(index, spec, L"HEAD", L"anna", L"selected");
    ASSERT_NE(commit, nullptr);
    // The docs files were not selected and come from HEAD, while c.txt is left out although it is
    // staged.
    EXPECT_EQ(treeOf(commit), (std::set<std::string>{"a.txt", "b.txt", "keep.txt", "docs/one.txt", "docs/two.txt"}));
    EXPECT_TRUE(gOidIsEqual(gCommitParentId(commit), (const gOid *)&base));
    git_oid head = headId();
    EXPECT_TRUE(gOidIsEqual(gCommitId(commit), (const gOid *)&head));

    // The working index got the same changes and was written.
    git_index *onDisk = nullptr;
    // Opened afresh from disk, so the check does not rely on the handle's memory. c.txt is still
    // staged there, ready for a later commit.
    git_index_open(&onDisk, full(".git/index").c_str());
    EXPECT_NE(git_index_get_bypath(onDisk, "b.txt", 0), nullptr);
    EXPECT_NE(git_index_get_bypath(onDisk, "c.txt", 0), nullptr);
    EXPECT_EQ(git_index_get_bypath(onDisk, "gone.txt", 0), nullptr);
    git_index_free(onDisk);
    gCommitFree(commit);
    gPathSpecFree(spec);
}

TEST_F(Index, CommitRefusesEmptySelectionsAndConflicts)
{
    gPathSpec *unchanged = gPathSpecNew(L"keep.txt", 0);
    // keep.txt equals its version in HEAD, so the selection matches a file but holds no change.
    EXPECT_EQ(gIndexCommit(index, unchanged, L"HEAD", L"anna", L"nothing"), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_STREQ(gErrorMsg(), L"odb.eNoChangesToCommit");

    git_oid before = headId();
    conflict("keep.txt");
    // The same selection now fails with another error class: the conflict is reported rather than
    // the lack of changes. HEAD stays where it was.
    EXPECT_EQ(gIndexCommit(index, unchanged, L"HEAD", L"anna", L"conflicted"), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    git_oid after = headId();
    EXPECT_TRUE(git_oid_equal(&before, &after));
    EXPECT_TRUE(gIndexHasConflicts(index));
    EXPECT_TRUE(gIndexPathIsConflict(index, L"keep.txt"));
    EXPECT_FALSE(gIndexPathIsConflict(index, L"a.txt"));
    EXPECT_EQ(gIndexCommit(index, unchanged, L"HEAD", nullptr, L"x"), nullptr);
    gPathSpecFree(unchanged);
}

TEST_F(Index, WithoutPathSpecTheWholeIndexIsCommitted)
{
    write("staged.txt", "s");
    ASSERT_TRUE(gIndexAddBypath(index, L"staged.txt"));
    // With a null path spec the index is committed as it stands, including what was staged
    // earlier.
    gCommit *commit = gIndexCommit(index, nullptr, L"HEAD", L"anna", L"all");
    ASSERT_NE(commit, nullptr);
    EXPECT_EQ(treeOf(commit).count("staged.txt"), 1u);
    gCommitFree(commit);
}

TEST_F(Index, TheLockLastsAsLongAsTheHandle)
{
    EXPECT_TRUE(exists(".git/.index.glck"));
    // The fixture's handle holds the lock, and a second locked open fails at once instead of
    // waiting, even within the same process. Opening without the lock still works.
    EXPECT_EQ(gIndexHead(repository, true), nullptr);
    EXPECT_EQ(gErrorClass(), gErrLocked);
    gIndex *unlocked = gIndexHead(repository, false);
    ASSERT_NE(unlocked, nullptr);
    EXPECT_STREQ(gIndexPath(unlocked), wfull(".git/index").c_str());
    gIndexFree(unlocked);
    gIndexFree(index);
    // TearDown frees this member again, so it must not keep the old pointer.
    index = nullptr;
    EXPECT_FALSE(exists(".git/.index.glck"));
}

// Stands outside the fixture because it needs a repository without a commit, where HEAD names a
// branch that does not exist yet.
TEST(IndexFirstCommit, ANewRepositoryGetsARootCommit)
{
    char pattern[] = "/tmp/zorfirst.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    git_repository *git = nullptr;
    ASSERT_EQ(git_repository_init(&git, pattern, 0), 0);
    gRepository *repository = gRepositoryNew(git);
    std::filesystem::path file = std::filesystem::path(pattern) / "first.txt";
    FILE *out = fopen(file.c_str(), "w");
    fputs("first", out);
    fclose(out);

    // No reference and no commit give an empty index, not a failure.
    gIndex *empty = gIndexByref(repository, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(gIndexEntryCount(empty), 0u);
    gIndexFree(empty);

    gIndex *index = gIndexHead(repository, true);
    gPathSpec *spec = gPathSpecNew(L"first.txt", 0);
    gCommit *commit = gIndexCommit(index, spec, L"HEAD", L"anna", L"first");
    ASSERT_NE(commit, nullptr);
    EXPECT_EQ(gCommitParentCount(commit), 0u);
    wchar_t head[1024];
    ASSERT_TRUE(gRefnameHead(head, repository));
    // Looks the commit up through the branch name that HEAD resolves to, which shows that the
    // first commit also created the branch.
    gCommit *master = gCommitByref(repository, head);
    EXPECT_TRUE(gOidIsEqual(gCommitId(master), gCommitId(commit)));
    gCommitFree(master);
    gCommitFree(commit);
    gPathSpecFree(spec);
    gIndexFree(index);
    gRepositoryFree(repository);
    std::filesystem::remove_all(pattern);
}

TEST_F(Index, EntriesByPathStageAndStat)
{
    conflict("a.txt");
    // A conflicted path has no stage 0 entry; the lookup then answers with our side, stage 2.
    const gIndexEntry *ours = gIndexEntryBypath(index, L"a.txt");
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(gIndexEntryStage(ours), 2);
    EXPECT_TRUE(gIndexEntryIsConflict(ours));
    EXPECT_STREQ(gIndexEntryPath(ours), L"a.txt");
    EXPECT_EQ(gIndexEntryBypath(index, L"none.txt"), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);

    gIndexEntry *copy = gIndexEntryDup(ours);
    ASSERT_NE(copy, nullptr);
    // The copy has path storage of its own, so it is freed separately from the index entry.
    EXPECT_NE(copy->path, ours->path);
    // Only the low two bits of the stage are kept: 5 is binary 101, which leaves 1. A negative
    // stage is refused and changes nothing.
    EXPECT_TRUE(gIndexEntrySetStage(copy, 5));
    EXPECT_EQ(gIndexEntryStage(copy), 1);
    EXPECT_FALSE(gIndexEntrySetStage(copy, -1));
    EXPECT_EQ(gIndexEntryStage(copy), 1);
    gIndexEntryFree(copy);

    write("tool.sh", "#!/bin/sh\n");
    chmod(full("tool.sh").c_str(), 0755);
    // Builds an entry from the file on disk although the path is not in the index; the caller
    // frees it.
    gIndexEntry *stat = gIndexEntryStat(index, L"tool.sh");
    ASSERT_NE(stat, nullptr);
    // The file was made executable, yet the entry has the mode of a plain file. The size of 10 is
    // the nine characters of the line plus its newline.
    EXPECT_EQ(gIndexEntryMode(stat), 0100644u);
    EXPECT_EQ(gIndexEntrySize(stat), 10u);
    EXPECT_STREQ(gIndexEntryPath(stat), L"tool.sh");
    EXPECT_GT(gIndexEntryMTime(stat).seconds, 0);
    gIndexEntryFree(stat);
    EXPECT_EQ(gIndexEntryStat(index, L"docs"), nullptr);
    EXPECT_EQ(gErrorCode(), EISDIR);
    EXPECT_EQ(gIndexEntryStat(index, L"missing.txt"), nullptr);
    EXPECT_EQ(gErrorCode(), ENOENT);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    // Minus one cannot be mistaken for a real stage, which lies between 0 and 3.
    EXPECT_EQ(gIndexEntryStage(nullptr), -1);
    EXPECT_EQ(gIndexEntryMode(nullptr), 0u);
}

TEST_F(Index, StagedRemovedAndMatchedPaths)
{
    write("untracked.txt", "u");
    // Staged here means present in the index, even if the file equals HEAD.
    EXPECT_TRUE(gIndexIsStaged(index, L"keep.txt"));
    EXPECT_FALSE(gIndexIsStaged(index, L"untracked.txt"));

    // Given a file name, the call succeeds but removes nothing; it takes out only what lies below
    // a folder.
    EXPECT_TRUE(gIndexRemoveDirectory(index, L"a.txt"));
    EXPECT_TRUE(staged(L"a.txt"));
    EXPECT_TRUE(gIndexRemoveDirectory(index, L"docs"));
    EXPECT_FALSE(staged(L"docs/one.txt"));
    EXPECT_FALSE(staged(L"docs/two.txt"));
    EXPECT_TRUE(gIndexRemoveEntry(index, L"gone.txt"));
    EXPECT_FALSE(staged(L"gone.txt"));

    // Matching ignores case without further options, and the list holds the spelling of the index,
    // not that of the pattern.
    gPathSpec *upper = gPathSpecNew(L"A.TXT", 0);
    gPathList *matched = gIndexMatch(index, upper);
    ASSERT_NE(matched, nullptr);
    ASSERT_EQ(gPathListLength(matched), 1u);
    EXPECT_STREQ(gPathListEntry(matched, 0), L"a.txt");
    gPathListFree(matched);
    gPathSpec *none = gPathSpecNew(L"nothing*", 0);
    matched = gIndexMatch(index, none);
    ASSERT_NE(matched, nullptr);
    EXPECT_EQ(gPathListLength(matched), 0u);
    gPathListFree(matched);
    // This option turns the empty list of an unmatched pattern into a null result.
    gPathSpecSetOn(none, gPathSpecMustMatch);
    EXPECT_EQ(gIndexMatch(index, none), nullptr);
    gPathSpecFree(upper);
    gPathSpecFree(none);
}

TEST_F(Index, RefreshRestagesChangesAndDropsDeletions)
{
    write("a.txt", "a2");
    remove("gone.txt");
    // Without a path spec the whole index is compared with the working folder: the new a.txt is
    // staged and the entry of the deleted file goes.
    ASSERT_TRUE(gIndexRefresh(index, nullptr));
    EXPECT_FALSE(staged(L"gone.txt"));
    gStatusList *list = gIndexStatus(index, nullptr);
    EXPECT_EQ(gStatusEntryStatus(gStatusListLookup(list, L"a.txt")), gStatusModified);
    EXPECT_EQ(gStatusEntryWorkdirStatus(gStatusListLookup(list, L"a.txt")), gStatusUntracked);
    gStatusListFree(list);
}

TEST_F(Index, CopiesTreesAndWalks)
{
    gIndex *copy = gIndexDup(index);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(gIndexEntryCount(copy), gIndexEntryCount(index));
    // The copy lives in memory only. Having no file path it cannot be written as an index, but a
    // tree can still be made from it.
    EXPECT_EQ(gIndexPath(copy), nullptr);
    EXPECT_FALSE(gIndexWrite(copy));

    gTree *tree = gIndexWriteTree(copy);
    ASSERT_NE(tree, nullptr);
    gIndex *fromTree = gIndexBytree(tree);
    ASSERT_NE(fromTree, nullptr);
    EXPECT_EQ(gIndexEntryCount(fromTree), 5u);
    // Starts with a value that no entry can have here, so the check shows that the call set it.
    size_t position = 99;
    EXPECT_TRUE(gIndexFindPrefix(&position, fromTree, L"docs/"));
    // Entries are sorted by path: a.txt is at 0, so the first one under docs/ is at 1.
    EXPECT_EQ(position, 1u);
    EXPECT_FALSE(gIndexFindPrefix(&position, fromTree, L"zzz"));

    int visited = 0;
    // The counter is already 1 after the first entry, so the callback returns -1 and ends the
    // walk. Stopping this way still counts as success.
    auto stopAtOnce = [](const gIndexEntry *, void *user) { return ++*(int *)user ? -1 : 0; };
    EXPECT_TRUE(gIndexWalk(fromTree, stopAtOnce, &visited));
    EXPECT_EQ(visited, 1);
    EXPECT_TRUE(gIndexClear(fromTree));
    EXPECT_EQ(gIndexEntryCount(fromTree), 0u);
    gIndexFree(fromTree);
    gObjectFree(tree);
    gIndexFree(copy);
}
