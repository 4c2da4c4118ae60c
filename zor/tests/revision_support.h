// A repository whose commits the revision tests write with chosen authors,
// messages and times, through libgit2 directly.
#ifndef ZOR_TESTS_REVISION_SUPPORT_H
#define ZOR_TESTS_REVISION_SUPPORT_H

#include <string>
#include <vector>

#include "workcopy.h"
#include "zor/oid.h"

class History : public WorkCopy {
protected:
    // Histories begin with a root commit of their own, not the repository's
    // origin commit.
    void SetUp() override
    {
        WorkCopy::SetUp();
        git_reference *master = nullptr;
        if (git_reference_lookup(&master, git(), "refs/heads/master") == 0) {
            git_reference_delete(master);
            git_reference_free(master);
        }
    }

    // Writes the file, stages it and commits on HEAD with the given parents
    // (the current HEAD when none are given).
    gOid commitFile(const std::string &path, const std::string &author, const std::string &message,
                    int64_t seconds, std::vector<gOid> parents = {}, const char *reference = "HEAD")
    {
        write(path, author + message);
        stage(path);
        return commitIndex(author, message, seconds, parents, reference);
    }
    // Commits what the index holds.
    gOid commitIndex(const std::string &author, const std::string &message, int64_t seconds,
                     std::vector<gOid> parents = {}, const char *reference = "HEAD")
    {
        git_index *index = nullptr;
        git_oid treeId{}, id{};
        git_repository_index(&index, git());
        git_index_write_tree(&treeId, index);
        git_index_free(index);
        git_tree *tree = nullptr;
        git_tree_lookup(&tree, git(), &treeId);
        git_signature *who = nullptr;
        git_signature_new(&who, author.c_str(), author.c_str(), seconds, 0);
        if (parents.empty() && !git_repository_head_unborn(git())) {
            git_oid head{};
            git_reference_name_to_id(&head, git(), "HEAD");
            parents.push_back(*reinterpret_cast<gOid *>(&head));
        }
        std::vector<git_commit *> commits;
        for (const gOid &parent : parents) {
            git_commit *commit = nullptr;
            git_commit_lookup(&commit, git(), reinterpret_cast<const git_oid *>(&parent));
            commits.push_back(commit);
        }
        EXPECT_EQ(git_commit_create(&id, git(), reference, who, who, nullptr, message.c_str(), tree, commits.size(),
                                    const_cast<const git_commit **>(commits.data())),
                  0);
        for (git_commit *commit : commits)
            git_commit_free(commit);
        git_signature_free(who);
        git_tree_free(tree);
        return *reinterpret_cast<gOid *>(&id);
    }
};

#endif
