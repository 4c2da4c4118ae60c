// Branch lists under failing allocations: a server answers its branch
// listing from one, and a client prunes the branches a listing lacks, so
// a list is whole or it fails; it never leaves a branch out.
#include <gtest/gtest.h>
#include <git2.h>

#include <cerrno>
#include <set>
#include <string>

#include "faults/scratch.h"
#include "system/fault.h"
#include "zor/branchlist.h"

namespace {

// Builds the repository that the test lists: one commit without parents, with three local branches
// and three remote-tracking ones pointing at it. It is written through a libgit2 handle of its
// own, closed before the test reads through the repository of Scratch.
class BranchLists : public Scratch {
protected:
    // master and side track origin's; work is ours alone, theirs is
    // origin's alone.
    void SetUp() override
    {
        Scratch::SetUp();
        git_repository *git = nullptr;
        ASSERT_EQ(git_repository_open(&git, folder.c_str()), 0);
        git_index *index = nullptr;
        git_oid tree, commit;
        git_signature *who = nullptr;
        git_tree *treeObject = nullptr;
        ASSERT_EQ(git_repository_index(&index, git), 0);
        ASSERT_EQ(git_index_write_tree(&tree, index), 0);
        git_tree_lookup(&treeObject, git, &tree);
        git_signature_new(&who, "maker", "maker", 1700000000, 0);
        // The null reference name leaves the commit without a branch; the references made below
        // are what reach it.
        ASSERT_EQ(git_commit_create(&commit, git, nullptr, who, who, nullptr, "first", treeObject, 0, nullptr), 0);
        git_remote *remote = nullptr;
        ASSERT_EQ(git_remote_create(&remote, git, "origin", "http://127.0.0.1:1/repos/ann/plan"), 0);
        git_config *config = nullptr;
        ASSERT_EQ(git_repository_config(&config, git), 0);
        for (const char *name : {"refs/heads/master", "refs/heads/side", "refs/heads/work", "refs/remotes/origin/master",
                                 "refs/remotes/origin/side", "refs/remotes/origin/theirs"}) {
            git_reference *made = nullptr;
            ASSERT_EQ(git_reference_create(&made, git, name, &commit, 1, nullptr), 0) << name;
            git_reference_free(made);
        }
        // Tracking takes both keys: branch.side.remote = origin and branch.side.merge =
        // refs/heads/side lead to refs/remotes/origin/side. work gets neither, so it counts as
        // private.
        for (const std::string branch : {"master", "side"}) {
            git_config_set_string(config, ("branch." + branch + ".remote").c_str(), "origin");
            git_config_set_string(config, ("branch." + branch + ".merge").c_str(), ("refs/heads/" + branch).c_str());
        }
        git_config_free(config);
        git_remote_free(remote);
        git_signature_free(who);
        git_tree_free(treeObject);
        git_index_free(index);
        git_repository_free(git);
    }
};

// Copies the names out, so they outlive the list. Narrowing character by character is right only
// for ASCII names, as those here.
std::set<std::string> namesOf(gBranchList *list)
{
    std::set<std::string> names;
    for (size_t i = 0; i < gBranchListLength(list); ++i) {
        std::wstring name = gBranchEntryName(gBranchListEntry(list, i));
        names.insert(std::string(name.begin(), name.end()));
    }
    return names;
}

TEST_F(BranchLists, AListUnderAFailedAllocationIsWholeOrFails)
{
    static const struct {
        const char *kind;
        gBranchList *(*build)(gRepository *, gPathSpec *, bool);
        std::set<std::string> whole;
    } lists[] = {
        {"public", gBranchListPublic, {"master", "side", "theirs"}},
        {"private", gBranchListPrivate, {"work"}},
    };
    for (const auto &list : lists) {
        uint64_t failed = 0;
        // Fails the first allocation, then the second, and so on, until a run ends before reaching
        // the nth. With 10 allocations, runs 1 to 10 fire, run 11 does not, and failed ends at 10.
        for (uint64_t n = 1;; ++n) {
            xFaultArm(n, ENOMEM);
            gBranchList *built = list.build(repository, nullptr, false);
            bool fired = xFaultFired();
            // Disarmed before the checks, so that reading the names and gtest's own work do not
            // meet the fault.
            xFaultDisarm();
            if (built) {
                EXPECT_EQ(namesOf(built), list.whole) << list.kind << " list, allocation " << n;
            }
            gBranchListFree(built);
            if (!fired)
                break;
            ++failed;
        }
        // Without this, a switch that never fires would end the loop at n = 1 and pass with
        // nothing tested.
        EXPECT_GT(failed, 4u) << list.kind;
    }
}

} // namespace
