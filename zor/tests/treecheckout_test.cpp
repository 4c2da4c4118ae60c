/*
 * Drives gTreeCheckout against a real repository on disk and checks the result in four places: the
 * working files, the stages in the index, the commit that master points to and the collected
 * notices. A test first builds a target commit with with() and commitOf(), then edits the working
 * copy, sets flags on the shared options and calls checkout(). The target's parent is the base
 * commit, so the three sides of the merge are base, target and whatever the test left on disk.
 * Notices reach the log through the pointer set in the options.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "notice_log.h"
#include "workcopy.h"
#include "zor/branch.h"
#include "zor/checkout.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/i18n.h"
#include "zor/index.h"
#include "zor/tree.h"


namespace {

using Files = std::map<std::string, std::string>;

// The branch "master" at a base commit; targets are commits made beside it
// from a full list of files.
class TreeCheckouts : public WorkCopy {
protected:
    // The repository has to exist before the base files can be written and staged, and baseId has
    // to be set before commitOf() can look it up as the parent of a target.
    void SetUp() override
    {
        gI18nInit();
        WorkCopy::SetUp();
        for (const auto &file : base) {
            write(file.first, file.second);
            stage(file.first);
        }
        baseId = commitStaged("base");
        options = gCheckoutOptsNew();
        gCheckoutOptsSetNotify(options, log.notify());
    }
    // Releases things in the reverse order of SetUp. The log is a member of the fixture, so it
    // outlives the options that point to it.
    void TearDown() override
    {
        gCheckoutOptsFree(options);
        WorkCopy::TearDown();
        gI18nDeinit();
    }

    // Builds the target without touching the working copy: the entries go into an index that lives
    // only in memory, the blobs and the tree go straight into the object database, and no file on
    // disk changes.
    git_oid commitOf(const Files &files)
    {
        git_index *index = nullptr;
        EXPECT_EQ(git_index_new(&index), 0);
        for (const auto &file : files) {
            git_index_entry entry{};
            // An index without a repository can't read a file by its path, so the entry has to
            // bring its own mode, path and blob id.
            entry.mode = GIT_FILEMODE_BLOB;
            entry.path = file.first.c_str();
            EXPECT_EQ(git_blob_create_from_buffer(&entry.id, git(), file.second.data(), file.second.size()), 0);
            EXPECT_EQ(git_index_add(index, &entry), 0);
        }
        git_oid treeId, commitId;
        // The repository is named here because the in-memory index belongs to none. A path with a
        // slash, such as dir/f.txt, becomes a subtree.
        EXPECT_EQ(git_index_write_tree_to(&treeId, index, git()), 0);
        git_index_free(index);
        git_tree *tree = nullptr;
        git_commit *parent = nullptr;
        git_signature *who = nullptr;
        git_tree_lookup(&tree, git(), &treeId);
        git_commit_lookup(&parent, git(), &baseId);
        git_signature_now(&who, "other", "other");
        const git_commit *parents[] = {parent};
        // The null reference name means that no branch moves to the new commit, so a later move of
        // master can only come from the checkout.
        EXPECT_EQ(git_commit_create(&commitId, git(), nullptr, who, who, nullptr, "target", tree, 1, parents), 0);
        git_signature_free(who);
        git_commit_free(parent);
        git_tree_free(tree);
        return commitId;
    }
    // Starts from a copy of the base files, applies the changes and then the removals, so a path
    // in both lists ends up absent. Changing a.txt and removing d.txt, for instance, turns the six
    // base files into five.
    Files with(std::initializer_list<std::pair<const std::string, std::string>> changes,
               std::initializer_list<std::string> removed = {})
    {
        Files files = base;
        for (const auto &change : changes)
            files[change.first] = change.second;
        for (const std::string &path : removed)
            files.erase(path);
        return files;
    }
    // The cast relies on gOid having the same layout as git_oid.
    bool checkout(const git_oid &id) { return gTreeCheckout(repository, (const gOid *)&id, options); }

    // The id starts as zeros, so a failed lookup compares unequal to a real commit instead of
    // returning leftover memory.
    git_oid branchId()
    {
        git_oid id{};
        git_reference_name_to_id(&id, git(), "refs/heads/master");
        return id;
    }
    // The stages recorded for a path in the index on disk: "123", "12", ...
    std::string stagesOf(const std::string &path)
    {
        git_index *index = nullptr;
        git_repository_index(&index, git());
        // The forced read drops what the repository handle has cached, so the answer reflects what
        // the checkout wrote to disk.
        git_index_read(index, 1);
        std::string stages;
        // Stage 0 is a settled entry; 1, 2 and 3 are the ancestor, our side and their side of a
        // conflict. A path that isn't in the index gives an empty string.
        for (int stage = 0; stage <= 3; ++stage)
            if (git_index_get_bypath(index, path.c_str(), stage))
                stages += char('0' + stage);
        git_index_free(index);
        return stages;
    }
    // Comparing raw bytes also catches a rewrite that leaves the entries alike but refreshes their
    // recorded file times.
    std::string indexBytes() { return read(".git/index"); }

    Files base{{"a.txt", "base a"}, {"b.txt", "base b"}, {"c.txt", "base c"},
               {"d.txt", "base d"}, {"e.txt", "base e"}, {"dir/f.txt", "base f"}};
    git_oid baseId{};
    gCheckoutOpts *options = nullptr;
    NoticeLog log;
};

// Without flags, a checkout of the current commit must leave the index file identical byte for
// byte and report no action.
TEST_F(TreeCheckouts, CommitAlreadyThereWritesNothing)
{
    std::string before = indexBytes();
    EXPECT_TRUE(checkout(baseId));
    EXPECT_TRUE(git_oid_equal(&baseId, &(const git_oid &)branchId()));
    EXPECT_EQ(indexBytes(), before);
    EXPECT_EQ(log.count(L"action"), 0u);

    remove("a.txt");
    remove("dir");
    gCheckoutOptsSetFlags(options, gCheckoutForce);
    EXPECT_TRUE(checkout(baseId));
    EXPECT_EQ(read("a.txt"), "base a");
    EXPECT_EQ(read("dir/f.txt"), "base f");
    EXPECT_EQ(log.count(L"action Updated:"), 2u);
}

TEST_F(TreeCheckouts, ThreeWayRulesWithoutForce)
{
    git_oid target = commitOf(with({{"a.txt", "their a"}, {"b.txt", "their b"}, {"c.txt", "same c"},
                                    {"n.txt", "new"}},
                                   {"d.txt", "e.txt"}));
    // These edits are written but not staged, so the checkout has to find them by looking at the
    // files themselves.
    write("b.txt", "my b");
    write("c.txt", "same c");
    write("e.txt", "my e");
    ASSERT_TRUE(checkout(target));

    // One row per rule. Only the target changed a.txt and dropped d.txt, so both follow it. Both
    // sides changed b.txt differently, which keeps the local text and records stages 123. Both
    // made c.txt equal, so it settles at stage 0. The target dropped e.txt while it was edited
    // locally, so there is no stage 3 and the index holds 12.
    struct Case {
        const char *path;
        const wchar_t *notice;
        const char *content; // nullptr: gone
        const char *stages;
    } cases[] = {
        {"a.txt", L"action Updated:a.txt", "their a", "0"},
        {"b.txt", L"action Conflicted:b.txt", "my b", "123"},
        {"c.txt", L"action Updated:c.txt", "same c", "0"},
        {"d.txt", L"action Deleted:d.txt", nullptr, ""},
        {"e.txt", L"action Conflicted:e.txt", "my e", "12"},
        {"n.txt", L"action Added:n.txt", "new", "0"},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(log.has(c.notice)) << c.path;
        EXPECT_EQ(exists(c.path), c.content != nullptr) << c.path;
        if (c.content) {
            EXPECT_EQ(read(c.path), c.content) << c.path;
        }
        EXPECT_EQ(stagesOf(c.path), c.stages) << c.path;
    }
    // Six paths differ between base and target; dir/f.txt is the same on both sides and gets no
    // progress notice.
    EXPECT_EQ(log.count(L"progress"), 6u);
    // The branch carries the merged state as a cover on its old commit.
    gBranch *master = gBranchHead(repository);
    gCommit *cover = gBranchCommit(master);
    EXPECT_STREQ(gCommitAuthor(cover), gSignatureAnonymous());
    EXPECT_TRUE(git_oid_equal((const git_oid *)gCommitParentId(cover), &baseId));
    gCommitFree(cover);
    gBranchFree(master);
}

TEST_F(TreeCheckouts, ForceRevertsLocalAdditionsIntoTheTrash)
{
    // Staged but never committed, u.txt is in neither base nor target, so to the checkout it is
    // purely a local addition.
    write("u.txt", "mine");
    stage("u.txt");
    git_oid target = commitOf(with({{"a.txt", "their a"}}));
    write("b.txt", "my b");
    gCheckoutOptsSetFlags(options, gCheckoutForce);
    ASSERT_TRUE(checkout(target));
    EXPECT_TRUE(log.has(L"action Reverted:u.txt"));
    EXPECT_FALSE(exists("u.txt"));
    EXPECT_EQ(stagesOf("u.txt"), "");
    EXPECT_TRUE(std::filesystem::exists(full(".git/trash")));
    EXPECT_EQ(read("a.txt"), "their a");
    // A local edit of an unchanged path is put back to the target's content.
    EXPECT_EQ(read("b.txt"), "base b");
    EXPECT_TRUE(log.has(L"action Reverted:b.txt"));
}

TEST_F(TreeCheckouts, FileHeldByAnotherProgramIsSkipped)
{
    git_oid target = commitOf(with({{"a.txt", "their a"}, {"c.txt", "their c"}}));
    std::wstring held = wfull("a.txt");
    // The share stays open across the whole checkout and is closed only afterwards, so a.txt can't
    // be replaced in between. A held file is not a failure: the call still returns true and c.txt
    // is updated.
    gShare *share = gShareOpen(held.c_str(), L"r+b", G_SHARE_NONE);
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(checkout(target));
    gShareClose(share);
    EXPECT_TRUE(log.has(L"action Skipped:a.txt"));
    EXPECT_EQ(read("a.txt"), "base a");
    EXPECT_EQ(read("c.txt"), "their c");
    // The cover keeps the base content for the skipped path.
    gTree *tree = gTreeHead(repository);
    gTreeEntry *entry = gTreeEntryBypath(tree, L"a.txt");
    git_object *baseTree = nullptr;
    // Resolves to the blob of a.txt in the commit before HEAD, which is the base commit under the
    // cover.
    git_revparse_single(&baseTree, git(), "HEAD~1:a.txt");
    EXPECT_TRUE(git_oid_equal((const git_oid *)gTreeEntryId(entry), git_object_id(baseTree)));
    git_object_free(baseTree);
    gTreeEntryFree(entry);
    gTreeFree(tree);
}

// With this flag the working file and the index both move to the target, while master stays on the
// base commit.
TEST_F(TreeCheckouts, IndexOnlyLeavesTheBranch)
{
    git_oid target = commitOf(with({{"a.txt", "their a"}}));
    gCheckoutOptsSetFlags(options, gCheckoutIndexOnly);
    ASSERT_TRUE(checkout(target));
    EXPECT_TRUE(git_oid_equal(&baseId, &(const git_oid &)branchId()));
    EXPECT_EQ(read("a.txt"), "their a");
    git_index *index = nullptr;
    git_repository_index(&index, git());
    git_index_read(index, 1);
    const git_index_entry *entry = git_index_get_bypath(index, "a.txt", 0);
    git_oid expected;
    // Storing the same seven bytes again yields the same id, because a blob's id is the hash of
    // its content.
    git_blob_create_from_buffer(&expected, git(), "their a", 7);
    EXPECT_TRUE(entry && git_oid_equal(&entry->id, &expected));
    git_index_free(index);
}

// The rules are written before the checkout runs. A path under secret is not written at all. The
// entry for a.txt still lets the new content in but leaves the file without the owner's write bit,
// while b.txt falls under the default and keeps it.
TEST_F(TreeCheckouts, RightsHideUnreadablePathsAndProtectUnwritableOnes)
{
    write(".git/AUTHZ", R"({"settings":{"default":112,"entries":[)"
                        R"({"setting":{"path":"secret","privilege":0}},)"
                        R"({"setting":{"path":"a.txt","privilege":16}}]}})");
    git_oid target = commitOf(with({{"secret/x.txt", "hidden"}, {"a.txt", "their a"}}));
    ASSERT_TRUE(checkout(target));
    EXPECT_FALSE(exists("secret/x.txt"));
    EXPECT_EQ(read("a.txt"), "their a");
    struct stat info;
    ASSERT_EQ(stat(full("a.txt").c_str(), &info), 0);
    EXPECT_FALSE(info.st_mode & S_IWUSR);
    ASSERT_EQ(stat(full("b.txt").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IWUSR);
}

TEST_F(TreeCheckouts, CancelInTheMiddleLeavesEverythingAsBefore)
{
    git_oid target = commitOf(with({{"a.txt", "their a"}, {"b.txt", "their b"}, {"n.txt", "new"}},
                                   {"d.txt"}));
    // A local edit that the target doesn't touch must survive the rollback just like the paths
    // that were already processed.
    write("c.txt", "my c");
    std::string indexBefore = indexBytes();
    Files before;
    for (const char *path : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "dir/f.txt"})
        before[path] = read(path);
    // Stop after the second item.
    log.table.isUsrbrk = [](gNotify *n) { return NoticeLog::of(n).count(L"progress") >= 2; };

    EXPECT_FALSE(checkout(target));
    EXPECT_EQ(gErrorClass(), gErrCanceled);
    // The stop is honoured right after the second item; a third progress notice would mean that
    // work went on.
    EXPECT_EQ(log.count(L"progress"), 2u);
    for (const auto &file : before)
        EXPECT_EQ(read(file.first), file.second) << file.first;
    EXPECT_FALSE(exists("n.txt"));
    EXPECT_EQ(indexBytes(), indexBefore);
    EXPECT_TRUE(git_oid_equal(&baseId, &(const git_oid &)branchId()));
    EXPECT_EQ(log.count(L"error"), 0u);
    // The caller's single final notice is the cancel.
    gNotifyOops(log.notify(), L"");
    // A count of one after this call shows that the checkout had not already sent a cancel notice
    // itself.
    EXPECT_EQ(log.count(L"cancel"), 1u);
    EXPECT_EQ(log.count(L"abort") + log.count(L"done"), 0u);

    // The same checkout without a stop goes through.
    log.table.isUsrbrk = [](gNotify *) { return false; };
    // Going through now shows that the cancelled run left no lock or half-finished state behind.
    EXPECT_TRUE(checkout(target));
    EXPECT_EQ(read("a.txt"), "their a");
    EXPECT_FALSE(exists("d.txt"));
}

} // namespace
