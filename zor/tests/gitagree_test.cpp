// A repository is also read by git: what the library writes must pass git's
// own checks, and git's view of branches, tags, modes and changes must be
// the library's. Each test asks the git program itself.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "git_cli.h"
#include "notice_log.h"
#include "workcopy.h"
#include "zor/branch.h"
#include "zor/branchlist.h"
#include "zor/checkout.h"
#include "zor/commit.h"
#include "zor/diff.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/index.h"
#include "zor/reference.h"
#include "zor/shell.h"
#include "zor/switch.h"
#include "zor/tag.h"
#include "zor/transaction.h"
#include "zor/tree.h"

namespace {

// Keeps one byte of each wide character, so just ASCII text comes through unchanged: L"v2" gives
// "v2", while a character outside ASCII gives a wrong byte. Enough for the branch, tag and file
// names the tests use.
std::string narrow(const std::wstring &wide)
{
    return std::string(wide.begin(), wide.end());
}

// Splits git's output at the line ends, drops empty lines and sorts the rest by byte order, so
// that a comparison does not depend on the order git prints in. No output gives an empty list;
// equal lines are all kept.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            found.push_back(line);
    std::sort(found.begin(), found.end());
    return found;
}

// Puts a language and a set of checkout options on top of the work copy. The options report to
// log, so log has to outlive them: TearDown frees them while the member still exists, then closes
// the language and the work copy in the reverse of the order they were set up.
class GitAgrees : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        gI18nInit();
        gI18nSetCurrentLang(L"en-US");
        options = gCheckoutOptsNew();
        gCheckoutOptsSetNotify(options, log.notify());
    }
    void TearDown() override
    {
        gCheckoutOptsFree(options);
        gI18nDeinit();
        WorkCopy::TearDown();
    }

    // git's standard output in the working folder; status gets its exit
    // status. No system or user configuration takes part.
    std::string gitSays(const std::string &arguments, int *status = nullptr)
    {
        return xGitSays(folder, arguments, status);
    }

    // The exit status alone decides; what git said is just shown with a failure, after the step
    // named by when. A git that could not be run gives a status other than 0 too and so cannot
    // pass for a good result. EXPECT lets the test go on to its later steps.
    void expectFsckClean(const char *when)
    {
        int status = 0;
        std::string said = gitSays("fsck --full --strict --no-dangling", &status);
        EXPECT_EQ(status, 0) << when << ": " << said;
    }

    // A commit on master's tip holding the given entries (path, mode, content).
    git_oid commitEntries(const std::vector<std::tuple<std::string, git_filemode_t, std::string>> &entries,
                          const char *reference)
    {
        // An index in memory, bound to no file and no repository: the tree is built without
        // touching the repository's own index or the working folder. That is why the write below
        // has to name the repository.
        git_index *index = nullptr;
        EXPECT_EQ(git_index_new(&index), 0);
        for (const auto &[path, mode, content] : entries) {
            git_index_entry entry{};
            entry.mode = mode;
            entry.path = path.c_str();
            // The blob is written first because its id is what the entry records. The entry points
            // into the caller's strings just until git_index_add has taken its copy.
            EXPECT_EQ(git_blob_create_from_buffer(&entry.id, git(), content.data(), content.size()), 0);
            EXPECT_EQ(git_index_add(index, &entry), 0);
        }
        git_oid treeId{}, commitId{}, parentId{};
        EXPECT_EQ(git_index_write_tree_to(&treeId, index, git()), 0);
        git_index_free(index);
        git_tree *tree = nullptr;
        git_commit *parent = nullptr;
        git_signature *who = nullptr;
        git_tree_lookup(&tree, git(), &treeId);
        // The parent is master's tip at the time of the call, so master must already have a
        // commit. A test that moves master with one call gets that commit as the parent in its
        // next call.
        git_reference_name_to_id(&parentId, git(), "refs/heads/master");
        git_commit_lookup(&parent, git(), &parentId);
        git_signature_now(&who, "maker", "maker");
        const git_commit *parents[] = {parent};
        // A null reference stores the commit and moves no branch; it can then be reached by its id
        // alone. With refs/heads/master the first parent must be the branch's present tip, which
        // holds because it was read from there just above.
        EXPECT_EQ(git_commit_create(&commitId, git(), reference, who, who, nullptr, "entries", tree, 1, parents), 0);
        git_signature_free(who);
        git_commit_free(parent);
        git_tree_free(tree);
        return commitId;
    }

    // A diff as "git diff -M100% --name-status" prints it (exact renames),
    // sorted; the list is freed.
    std::vector<std::string> changes(gDiffList *diff)
    {
        std::vector<std::string> found;
        // A null diff skips the loop and counts as no changes, which then differs from whatever
        // changes git reports.
        for (size_t i = 0; diff && i < gDiffListLength(diff); ++i) {
            gDiffEntry *entry = gDiffListEntry(diff, i);
            int status = gDiffEntryStatus(entry);
            // Status 4 is an exact rename and gives both paths, old before new, as in "R100", tab,
            // "Readme.md", tab, "README.md". The "?" for another status matches no line of git's,
            // so an unexpected status fails the comparison.
            const char *letter = status == 1 ? "A" : status == 2 ? "D" : status == 3 ? "M" : status == 4 ? "R100" : "?";
            // A deleted file is named by its old path, the others by the new one; for a rename the
            // old path is put in front afterwards.
            std::string paths = narrow(status == 2 ? gDiffEntryOldPath(entry) : gDiffEntryNewPath(entry));
            if (status == 4)
                paths = narrow(gDiffEntryOldPath(entry)) + "\t" + paths;
            found.push_back(letter + ("\t" + paths));
        }
        gDiffListFree(diff);
        // The same order as lines() gives, without which the two lists could not be compared
        // directly.
        std::sort(found.begin(), found.end());
        return found;
    }

    gCheckoutOpts *options = nullptr;
    NoticeLog log;
};

TEST_F(GitAgrees, EveryRepositoryMadePassesFsck)
{
    // Git checks after each step and not once at the end, so a failure names the step that wrote
    // the bad object or reference.
    expectFsckClean("init");
    gBranch *fresh = gBranchInit(repository, L"fresh", false);
    ASSERT_NE(fresh, nullptr);
    gBranchFree(fresh);
    expectFsckClean("branch at an origin commit");
    ASSERT_TRUE(gBranchCheckout(repository, L"fresh", nullptr, options)) << narrow(gErrorDetail());
    expectFsckClean("switch to a branch at an origin commit");
    gCommit *origin = gCommitCreateOrigin(repository);
    ASSERT_NE(origin, nullptr);
    gCommitFree(origin);
    expectFsckClean("origin commit");
}

// Lock files beside references are no references, for git and for us.
TEST_F(GitAgrees, LockFilesAreNeitherBranchesNorReferences)
{
    // The transaction is freed at the very end, since both listings must run while the locks are
    // held. Freed earlier, it would leave no lock files to be mistaken for references.
    gTransaction *transaction = gTransactionNew(repository);
    ASSERT_TRUE(gTransactionLockBranch(transaction, L"master"));
    ASSERT_TRUE(gTransactionLockUpstream(transaction, L"origin", L"master"));

    // A set walks its names in the order lines() sorts by, so the two can be compared without
    // another sort.
    std::set<std::string> ours;
    gBranchList *list = gBranchListBuild(repository, nullptr, false);
    ASSERT_NE(list, nullptr);
    for (size_t i = 0; i < gBranchListLength(list); ++i) {
        gBranchEntry *entry = gBranchListEntry(list, i);
        ASSERT_NE(gBranchEntryCommitId(entry), nullptr);
        ours.insert(narrow(gBranchEntryName(entry)));
    }
    gBranchListFree(list);
    std::vector<std::string> theirs = lines(gitSays("for-each-ref --format='%(refname:lstrip=2)' refs/heads"));
    EXPECT_EQ(std::vector<std::string>(ours.begin(), ours.end()), theirs);

    std::vector<std::string> references;
    // The lambda captures nothing; the vector it fills reaches it through the user pointer.
    gReferenceForeach(
        repository,
        [](gReference *reference, void *user) {
            static_cast<std::vector<std::string> *>(user)->push_back(narrow(gReferenceName(reference)));
            return true;
        },
        &references);
    std::sort(references.begin(), references.end());
    EXPECT_EQ(references, lines(gitSays("for-each-ref --format='%(refname)'")));
    gTransactionFree(transaction);
}

// A write that another program's "index.lock" refuses stages nothing: the
// next successful write must not carry the refused entry.
TEST_F(GitAgrees, AWriteRefusedByIndexLockStagesNothing)
{
    write("refused.txt", "refused");
    write("taken.txt", "taken");
    // By git's convention a writer creates index.lock and gives up when it exists. An empty file
    // is therefore enough to play the other program.
    write(".git/index.lock", "");
    gPathSpec *refused = gPathSpecNew(L"refused.txt", 0);
    EXPECT_FALSE(gShellAdd(repository, refused));
    gPathSpecFree(refused);
    // The lock must go before the second add, which would be refused as well otherwise.
    remove(".git/index.lock");

    gPathSpec *taken = gPathSpecNew(L"taken.txt", 0);
    ASSERT_TRUE(gShellAdd(repository, taken));
    ASSERT_TRUE(gShellCommit(repository, nullptr, L"user", L"only what was taken"));
    gPathSpecFree(taken);
    // The tree comes from the commit and the file list from the index on disk. refused.txt still
    // lies in the folder, but an entry left over in memory from the refused add would show up in
    // both.
    EXPECT_EQ(lines(gitSays("ls-tree -r --name-only HEAD")), std::vector<std::string>{"taken.txt"});
    EXPECT_EQ(lines(gitSays("ls-files")), std::vector<std::string>{"taken.txt"});
}

// Executables and symbolic links keep their kind through every operation
// that writes a commit's files, in the folder and in the trees written.
TEST_F(GitAgrees, ModesSurviveSwitchTreeCheckoutAndRevert)
{
    const std::vector<std::tuple<std::string, git_filemode_t, std::string>> entries = {
        {"run.sh", GIT_FILEMODE_BLOB_EXECUTABLE, "#!/bin/sh\n"},
        {"link", GIT_FILEMODE_LINK, "run.sh"},
        {"plain.txt", GIT_FILEMODE_BLOB, "plain"}};
    // The commit goes to a new branch and master stays where it is, so the switch has files to
    // write and the tests can go back to a state before them.
    git_oid target = commitEntries(entries, "refs/heads/other");
    for (std::string operation : {"switch", "tree checkout", "revert"}) {
        const char *name = operation.c_str();
        bool done;
        if (operation == "switch") {
            done = gBranchCheckout(repository, L"other", nullptr, options);
        } else if (operation == "tree checkout") {
            // The checks below read HEAD, so this checkout is expected to move HEAD to the commit
            // too, not just to write its files. The revert in the next round relies on that state.
            done = gTreeCheckout(repository, (const gOid *)&target, options);
        } else {
            // The files go, and the revert to HEAD brings them back.
            for (const char *path : {"run.sh", "link", "plain.txt"})
                remove(path);
            log.answers = {1};
            done = gRepositoryRevert(repository, nullptr, options);
        }
        ASSERT_TRUE(done) << name << ": " << narrow(gErrorDetail());
        struct stat run, link;
        // lstat looks at the link itself. stat would follow "link" to run.sh and report a regular
        // file, so a correct link would fail the check.
        ASSERT_EQ(lstat(full("run.sh").c_str(), &run), 0) << name;
        ASSERT_EQ(lstat(full("link").c_str(), &link), 0) << name;
        EXPECT_TRUE(run.st_mode & S_IXUSR) << name;
        EXPECT_TRUE(S_ISLNK(link.st_mode)) << name;
        // No output means that HEAD, the index and the folder agree, modes included, and that no
        // untracked file was left behind.
        EXPECT_EQ(gitSays("status --porcelain"), "") << name;
        // The lines start with the mode, so sorting puts plain.txt (100644) before run.sh (100755)
        // and link (120000), which is the order expected here.
        EXPECT_EQ(lines(gitSays("ls-tree -r --format='%(objectmode) %(path)' HEAD")),
                  (std::vector<std::string>{"100644 plain.txt", "100755 run.sh", "120000 link"}))
            << name;
        // Back to master, so that the tree checkout starts from another commit than its target.
        // After the tree checkout there is no such step: the revert needs HEAD to stay on the
        // commit with the three files.
        if (operation == "switch") {
            ASSERT_TRUE(gBranchCheckout(repository, L"master", nullptr, options)) << narrow(gErrorDetail());
        }
    }
}

// A modified executable reverted, as "git checkout -- file" would: the
// file keeps its executable bit and the index records HEAD's mode.
TEST_F(GitAgrees, RevertingAModifiedExecutableKeepsItExecutable)
{
    // This moves master but leaves the folder and the index as they were. The forced checkout in
    // the loop brings run.sh into both, and starts the second round from the same state as the
    // first.
    git_oid head = commitEntries({{"run.sh", GIT_FILEMODE_BLOB_EXECUTABLE, "#!/bin/sh\n"}}, "refs/heads/master");
    for (std::string operation : {"revert to the branch", "revert changes"}) {
        const char *name = operation.c_str();
        gCheckoutOptsSetOn(options, gCheckoutForce);
        ASSERT_TRUE(gTreeCheckout(repository, (const gOid *)&head, options)) << narrow(gErrorDetail());
        write("run.sh", "#!/bin/sh\necho changed\n");
        // Sets the mode whatever write() left, so that the content is all that differs from HEAD
        // before the revert.
        ASSERT_EQ(chmod(full("run.sh").c_str(), 0755), 0);
        log.answers = {1, 1};
        bool done;
        if (operation == "revert to the branch") {
            done = gRepositoryRevert(repository, nullptr, options);
        } else {
            gPathSpec *spec = gPathSpecNew(L"run.sh", gPathSpecExactPath);
            done = gShellRevertChanges(repository, spec);
            gPathSpecFree(spec);
        }
        ASSERT_TRUE(done) << name << ": " << narrow(gErrorDetail());
        struct stat run;
        ASSERT_EQ(lstat(full("run.sh").c_str(), &run), 0) << name;
        EXPECT_TRUE(run.st_mode & S_IXUSR) << name;
        // The text is compared whole, so a second entry in the index would fail the test as well
        // as a mode of 100644. The bit on disk is checked apart, since the index and the file
        // could disagree.
        EXPECT_EQ(gitSays("ls-files --format='%(objectmode) %(path)'"), "100755 run.sh\n") << name;
        EXPECT_EQ(gitSays("status --porcelain"), "") << name;
    }
}

// On a file system that tells letter cases apart, so do the diffs: of two
// trees, and of a tree and the index.
TEST_F(GitAgrees, DiffsTellLetterCasesApart)
{
    git_oid before = commitEntries({{"Readme.md", GIT_FILEMODE_BLOB, "read me"}}, "refs/heads/master");
    write("Readme.md", "read me");
    stage("Readme.md");
    // The first case renames by letter case alone, which git shows as an exact rename from
    // Readme.md to README.md. In the second Readme.md stays and readme.md is added, so the one
    // line is "A", tab, "readme.md"; a diff that ignored case would confuse the two names.
    const std::vector<std::vector<std::tuple<std::string, git_filemode_t, std::string>>> cases = {
        {{"README.md", GIT_FILEMODE_BLOB, "read me"}},
        {{"Readme.md", GIT_FILEMODE_BLOB, "read me"}, {"readme.md", GIT_FILEMODE_BLOB, "other"}},
    };
    for (const auto &after : cases) {
        git_oid id = commitEntries(after, nullptr);
        gCommit *first = gCommitByid(repository, (const gOid *)&before);
        gCommit *second = gCommitByid(repository, (const gOid *)&id);
        gTree *a = gCommitTree(first), *b = gCommitTree(second);
        // git_oid_tostr_s returns a buffer it uses again, so the first id is copied into range
        // before the second call. Both calls in one expression could give the same id twice.
        std::string range = git_oid_tostr_s(&before);
        range += std::string(" ") + git_oid_tostr_s(&id);
        EXPECT_EQ(changes(gDiffTreeToTree(a, b, nullptr, nullptr)),
                  lines(gitSays("diff -M100% --name-status " + range)));

        // The index is filled from the second tree, so the diff of tree and index must find the
        // same changes as the one of two trees, and git's same answer serves for both.
        gIndex *index = gIndexBytree(b);
        EXPECT_EQ(changes(gDiffTreeToIndex(repository, a, index, nullptr, nullptr)),
                  lines(gitSays("diff -M100% --name-status " + range)));
        gIndexFree(index);
        gTreeFree(a);
        gTreeFree(b);
        gCommitFree(first);
        gCommitFree(second);
    }
}

// A lightweight tag, as "git tag v1" makes, is no tag of ours; the lists
// go on with the annotated ones.
TEST_F(GitAgrees, LightweightTagsAreLeftOutOfTheLists)
{
    gCommit *head = gCommitHead(repository);
    gTag *annotated = gTagCreate(repository, L"v2", head, L"tagger", L"note", nullptr, false);
    ASSERT_NE(annotated, nullptr);
    gTagFree(annotated);
    gCommitFree(head);
    int status = 0;
    // Git makes this tag because it is to be a bare reference to the commit, with no tag object
    // behind it.
    gitSays("tag v1", &status);
    ASSERT_EQ(status, 0);
    // Both ways of building the list take the same arguments, so one loop holds them to the same
    // result.
    for (auto build : {gTagListPrivate, gTagListBuild}) {
        gTagList *list = build(repository, nullptr, false);
        ASSERT_NE(list, nullptr) << narrow(gErrorDetail());
        std::vector<std::string> ours;
        for (uint64_t i = 0; i < gTagListLength(list); ++i)
        {
            gTagEntry *entry = gTagListEntry(list, i);
            // An entry may lack its ours side; the tag on the theirs side then gives the name.
            ours.push_back(narrow(gTagName(entry->ours ? entry->ours : entry->theirs)));
        }
        EXPECT_EQ(ours, std::vector<std::string>{"v2"});
        gTagListFree(list);
    }
    // Shows that v1 really exists, so its absence from the lists above means something. A
    // lightweight tag has the type of the commit it points to, an annotated one the type "tag".
    EXPECT_EQ(lines(gitSays("for-each-ref --format='%(objecttype) %(refname:lstrip=2)' refs/tags")),
              (std::vector<std::string>{"commit v1", "tag v2"}));
}

} // namespace
