// The working copy survives its process being killed at any moment: a child
// commits and switches branches in a loop and is killed with SIGKILL; after
// each kill the recovery must leave complete commits behind every
// reference, a readable index and the last completed commit intact.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "kill_loop.h"
#include "workcopy.h"
#include "zor/checkout.h"
#include "zor/shell.h"
#include "zor/switch.h"

namespace {

// A few seconds on an idle two-core machine; every run kills at other
// moments.
const int kKills = 12;

// Combines the two halves of the test: work() runs in the child until it is killed, and
// checkAfterKill() runs in the parent. They share the repository folder and the journal, which
// tells the parent what the child had finished.
class Crash : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        write("base.dwg", "base");
        stage("base.dwg");
        git_oid base = commitStaged("base");
        git_commit *commit = nullptr;
        git_reference *branch = nullptr;
        ASSERT_EQ(git_commit_lookup(&commit, git(), &base), 0);
        // The second branch starts at the same commit, so both references have a complete commit
        // behind them even if the first kill comes before any step.
        ASSERT_EQ(git_branch_create(&branch, git(), "other", commit, 0), 0);
        git_reference_free(branch);
        git_commit_free(commit);
        // The journal lies beside the working folder, not inside it, so commits, switches and
        // cleanup don't touch it.
        journal = folder + ".journal";
    }
    void TearDown() override
    {
        unlink(journal.c_str());
        WorkCopy::TearDown();
    }

    // The child: commits a new file on the current branch, then switches to
    // the other branch, recording each completed step in the journal and
    // telling the parent through the pipe when it is open and after each
    // step, so that kills land inside steps however busy the machine is.
    [[noreturn]] void work(unsigned seed, int steps)
    {
        // Widening byte by byte is right only for ASCII paths.
        std::wstring wide(folder.begin(), folder.end());
        gRepository *shell = gShellOpen(wide.c_str());
        // One byte is sent per signal and its value carries no meaning. The calls use the system's
        // write, as the fixture has its own write() for files, and the negation keeps the compiler
        // from warning about the ignored result.
        char byte = 1;
        (void)!::write(steps, &byte, 1);
        for (unsigned step = 0; shell; ++step) {
            // The branch is read anew each round, because the switch at the end of the previous
            // round may have failed.
            std::string branch = current();
            // Kill number and step make each name new across all children: seed 3 and step 0 give
            // c3_0.dwg. The name is also the content, so the parent can verify the file from the
            // journal line alone.
            std::string name = "c" + std::to_string(seed) + "_" + std::to_string(step) + ".dwg";
            write(name, name);
            std::wstring path(name.begin(), name.end());
            gPathSpec *spec = gPathSpecNew(path.c_str(), 0);
            // The commit is tried only if adding worked. A failure in either is tolerated: the
            // step just goes unrecorded and the loop continues.
            bool committed = gShellAdd(shell, spec) && gShellCommit(shell, spec, L"crash", L"step");
            gPathSpecFree(spec);
            if (committed) {
                git_oid head{};
                git_reference_name_to_id(&head, git(), "HEAD");
                // Recorded after the commit has returned, so a kill in between loses a journal
                // line but never leaves one for an unfinished commit.
                record("commit " + branch + " " + git_oid_tostr_s(&head) + " " + name);
            }
            (void)!::write(steps, &byte, 1);
            std::string target = branch == "master" ? "other" : "master";
            std::wstring wideTarget(target.begin(), target.end());
            if (gBranchCheckout(shell, wideTarget.c_str(), nullptr, nullptr))
                record("switch " + target);
            (void)!::write(steps, &byte, 1);
        }
        // Reached only when the repository could not be opened. Leaving with _exit skips
        // destructors and exit handlers, which belong to the parent's copy of the test.
        _exit(1);
    }

    // Takes what follows the last slash of HEAD, so "ref: refs/heads/other" gives "other". That
    // suits only branch names without a slash.
    std::string current()
    {
        std::string head = read(".git/HEAD");
        size_t slash = head.find_last_of('/');
        return head.substr(slash + 1, head.find('\n') - slash - 1);
    }

    void record(const std::string &line)
    {
        // The stream is closed at the end of the statement, which hands the line to the system at
        // once; data still buffered in the process would be lost with SIGKILL.
        std::ofstream(journal, std::ios::app) << line << "\n";
    }

    // The last complete "commit" line of the journal, split in words.
    std::vector<std::string> lastCommit()
    {
        std::ifstream in(journal);
        std::string line;
        std::vector<std::string> last;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::vector<std::string> parts;
            for (std::string word; words >> word;)
                parts.push_back(word);
            // A full line has four words: the marker, branch, id and file name. Switch lines have
            // two, and a line cut off after the id has three, so both are passed over.
            if (parts.size() == 4 && parts[0] == "commit")
                last = parts;
        }
        return last;
    }

    // Looks up the commit, its tree and each direct entry of that tree. Subfolders are not walked,
    // which is enough because the test puts its files at the root. After a failed step the
    // remaining pointers are still null, which the libgit2 free functions accept.
    bool completeCommit(const git_oid &id)
    {
        git_commit *commit = nullptr;
        git_tree *tree = nullptr;
        git_odb *odb = nullptr;
        bool complete = git_commit_lookup(&commit, git(), &id) == 0 && git_commit_tree(&tree, commit) == 0 &&
                        git_repository_odb(&odb, git()) == 0;
        for (size_t i = 0; complete && i < git_tree_entrycount(tree); ++i)
            complete = git_odb_exists(odb, git_tree_entry_id(git_tree_entry_byindex(tree, i)));
        git_odb_free(odb);
        git_tree_free(tree);
        git_commit_free(commit);
        return complete;
    }

    // Runs the recovery first and inspects the repository afterwards. A failed assertion returns
    // from here only, so the caller has to ask for failures itself.
    void checkAfterKill()
    {
        std::wstring wide(folder.begin(), folder.end());
        gRepository *shell = gShellOpen(wide.c_str());
        ASSERT_NE(shell, nullptr);
        gCleanupOpts *options = gCleanupOptsNew();
        gCleanupOptsSetOn(options, gCleanupSkipUntracked);
        EXPECT_TRUE(gRepositoryCleanup(shell, options));
        gCleanupOptsFree(options);
        gShellFree(shell);

        // A fresh handle sees the files as recovery left them.
        gRepositoryFree(repository);
        repository = gRepositoryOpen(wide.c_str());
        ASSERT_NE(repository, nullptr);
        for (const char *name : {"HEAD", "refs/heads/master", "refs/heads/other"}) {
            git_oid id;
            ASSERT_EQ(git_reference_name_to_id(&id, git(), name), 0) << name;
            EXPECT_TRUE(completeCommit(id)) << name;
        }
        git_index *index = nullptr;
        ASSERT_EQ(git_repository_index(&index, git()), 0);
        EXPECT_EQ(git_index_read(index, 1), 0);
        git_index_free(index);

        std::vector<std::string> last = lastCommit();
        // The first kills may come before any commit was recorded, and then there is nothing more
        // to compare.
        if (last.empty())
            return;
        git_oid committed, tip;
        ASSERT_EQ(git_oid_fromstr(&committed, last[2].c_str()), 0);
        ASSERT_TRUE(completeCommit(committed));
        ASSERT_EQ(git_reference_name_to_id(&tip, git(), ("refs/heads/" + last[1]).c_str()), 0);
        // The tip may be ahead of the journal, since a commit can finish just before its line is
        // written. Equality is tested separately because git does not count a commit as its own
        // descendant, and the result is compared with 1 because errors are negative.
        EXPECT_TRUE(git_oid_equal(&tip, &committed) || git_graph_descendant_of(git(), &tip, &committed) == 1)
            << last[1] << " lost " << last[2];
        git_commit *commit = nullptr;
        git_tree *tree = nullptr;
        git_tree_entry *entry = nullptr;
        git_blob *blob = nullptr;
        ASSERT_EQ(git_commit_lookup(&commit, git(), &committed), 0);
        ASSERT_EQ(git_commit_tree(&tree, commit), 0);
        ASSERT_EQ(git_tree_entry_bypath(&entry, tree, last[3].c_str()), 0) << last[3];
        ASSERT_EQ(git_blob_lookup(&blob, git(), git_tree_entry_id(entry)), 0);
        // The stored bytes must equal the file name, as work() wrote them.
        EXPECT_EQ(std::string((const char *)git_blob_rawcontent(blob), git_blob_rawsize(blob)), last[3]);
        git_blob_free(blob);
        git_tree_entry_free(entry);
        git_tree_free(tree);
        git_commit_free(commit);
    }

    std::string journal;
};

TEST_F(Crash, KilledAtRandomMomentsTheWorkingCopyRecovers)
{
    unsigned seed = std::random_device{}();
    int kills = KillAtRandomMoments({kKills, 100}, seed,
                                    [this](int kill, int steps) { work((unsigned)kill, steps); },
                                    [this] {
                                        // Any failure, fatal or not, makes the callback return
                                        // false, so the state that failed is not reported as
                                        // survived.
                                        checkAfterKill();
                                        return !HasFatalFailure() && !HasNonfatalFailure();
                                    });
    EXPECT_EQ(kills, kKills);
    std::ifstream in(journal);
    int commits = 0, switches = 0;
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can only match at the start of the line, which makes
        // this a prefix test that adds 0 or 1.
        commits += line.rfind("commit ", 0) == 0;
        switches += line.rfind("switch ", 0) == 0;
    }
    // Without these two checks, a run whose kills all came before the first completed step would
    // pass while proving nothing.
    EXPECT_GT(commits, 0) << "no commit completed between the kills";
    EXPECT_GT(switches, 0) << "no switch completed between the kills";
    RecordProperty("kills", kills);
    std::cout << "survived " << kills << " kills after " << commits << " commits and " << switches
              << " switches (seed " << seed << ")\n";
}

} // namespace
