// A throw-away working copy for the repository-model tests: a fresh
// repository in a temporary folder, with helpers that change files and
// commit through libgit2 directly so that the code under test is not used
// to set up its own test.
#ifndef ZOR_TESTS_WORKCOPY_H
#define ZOR_TESTS_WORKCOPY_H

#include <gtest/gtest.h>
#include <git2.h>

#include <string>

#include "zor/repository.h"

class WorkCopy : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string full(const std::string &path) const;
    std::wstring wfull(const std::string &path) const;
    void write(const std::string &path, const std::string &content);
    std::string read(const std::string &path) const;
    bool exists(const std::string &path) const;
    void remove(const std::string &path);
    // Stages through the repository's own index and writes it.
    void stage(const std::string &path);
    void unstageRemove(const std::string &path);
    // Commits the staged index on HEAD; returns the commit id.
    git_oid commitStaged(const std::string &message);
    git_oid headId();
    git_repository *git();

    std::string folder;
    gRepository *repository = nullptr;
};

#endif
