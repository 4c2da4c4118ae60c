// Listings under failing allocations: a server answers its branch and tag
// listings from them, and a client prunes the branches a listing lacks, so
// a listing is whole or it fails; it never leaves an entry out.
#include <gtest/gtest.h>
#include <git2.h>

#include <cerrno>
#include <functional>
#include <set>
#include <string>

#include "faults/scratch.h"
#include "system/fault.h"
#include "zor/branchlist.h"
#include "zor/tag.h"

namespace {

using Names = std::set<std::string>;

// A null name becomes an empty string, which no expected set holds, so it shows as a mismatch.
// Characters are narrowed one by one, which suits only ASCII names.
std::string narrow(const wchar_t *name)
{
    std::wstring wide = name ? name : L"";
    return std::string(wide.begin(), wide.end());
}

// Holds the repository that both tests list and the walk that fails their allocations one at a
// time. Branches and tags all lead to one commit, since only the names are compared.
class Listings : public Scratch {
protected:
    // master and side track origin's; work is ours alone, theirs is
    // origin's alone. v1 and v2 are tag objects, light a lightweight tag.
    void SetUp() override
    {
        Scratch::SetUp();
        git_repository *git = nullptr;
        ASSERT_EQ(git_repository_open(&git, folder.c_str()), 0);
        git_index *index = nullptr;
        git_oid tree, commit, tag;
        git_signature *who = nullptr;
        git_tree *treeObject = nullptr;
        git_object *commitObject = nullptr;
        ASSERT_EQ(git_repository_index(&index, git), 0);
        ASSERT_EQ(git_index_write_tree(&tree, index), 0);
        git_tree_lookup(&treeObject, git, &tree);
        git_signature_new(&who, "maker", "maker", 1700000000, 0);
        // No reference is updated here: the commit hangs free until the tags and branches below
        // name it.
        ASSERT_EQ(git_commit_create(&commit, git, nullptr, who, who, nullptr, "first", treeObject, 0, nullptr), 0);
        git_object_lookup(&commitObject, git, &commit, GIT_OBJECT_COMMIT);
        for (const char *name : {"v1", "v2"})
            ASSERT_EQ(git_tag_create(&tag, git, name, commitObject, who, "release", 0), 0) << name;
        // This writes only a reference to the commit and no tag object, so the tag listing is
        // expected to leave light out.
        ASSERT_EQ(git_tag_create_lightweight(&tag, git, "light", commitObject, 0), 0);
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
        // These keys give master and side their upstream. work has none and is therefore expected
        // in the private listing alone.
        for (const std::string branch : {"master", "side"}) {
            git_config_set_string(config, ("branch." + branch + ".remote").c_str(), "origin");
            git_config_set_string(config, ("branch." + branch + ".merge").c_str(), ("refs/heads/" + branch).c_str());
        }
        git_config_free(config);
        git_remote_free(remote);
        git_object_free(commitObject);
        git_signature_free(who);
        git_tree_free(treeObject);
        git_index_free(index);
        git_repository_free(git);
    }

    // Lists with each allocation failing in turn, until one listing runs
    // without a failure: every listing that succeeds must be whole.
    static void expectWholeOrFailed(const char *what, const std::function<bool(Names &)> &list, const Names &whole)
    {
        uint64_t failed = 0;
        // n is the allocation to fail. If a listing makes 6, runs 1 to 6 fire and run 7 goes
        // through untouched, which ends the loop with failed at 6.
        for (uint64_t n = 1;; ++n) {
            // A fresh set for each run, as a listing that fails midway may already have added
            // names.
            Names names;
            xFaultArm(n, ENOMEM);
            bool listed = list(names);
            bool fired = xFaultFired();
            xFaultDisarm();
            if (listed) {
                EXPECT_EQ(names, whole) << what << ", allocation " << n;
            }
            if (!fired)
                break;
            ++failed;
        }
        // Guards against a walk that tests nothing: with a switch that never fired, failed would
        // be 0.
        EXPECT_GT(failed, 4u) << what;
    }
};

TEST_F(Listings, ABranchListUnderAFailedAllocationIsWholeOrFails)
{
    static const struct {
        const char *kind;
        gBranchList *(*build)(gRepository *, gPathSpec *, bool);
        Names whole;
    } lists[] = {
        {"public branches", gBranchListPublic, {"master", "side", "theirs"}},
        {"private branches", gBranchListPrivate, {"work"}},
    };
    for (const auto &kind : lists) {
        expectWholeOrFailed(
            kind.kind,
            [&](Names &names) {
                gBranchList *built = kind.build(repository, nullptr, false);
                // A failed build gives null: the loop is skipped, names stays empty and the lambda
                // returns false, so the run counts as a failed listing and is not compared.
                for (size_t i = 0; built && i < gBranchListLength(built); ++i)
                    names.insert(narrow(gBranchEntryName(gBranchListEntry(built, i))));
                gBranchListFree(built);
                return built != nullptr;
            },
            kind.whole);
    }
}

TEST_F(Listings, ATagListingUnderAFailedAllocationIsWholeOrFails)
{
    expectWholeOrFailed(
        "tags",
        [&](Names &names) {
            return gTagForeach(
                repository, nullptr,
                [](gTag *tag, void *user) {
                    // The name can be missing when an allocation fails. The callback then returns
                    // false; if gTagForeach still reported success, the set would lack the tag and
                    // the comparison would fail.
                    const wchar_t *name = gTagName(tag);
                    if (name)
                        static_cast<Names *>(user)->insert(narrow(name));
                    return name != nullptr;
                },
                &names);
        },
        {"v1", "v2"});
}

} // namespace
