// A fresh repository made by the library in a folder of its own, for the
// tests of this program.
#ifndef ZOR_TESTS_FAULTS_SCRATCH_H
#define ZOR_TESTS_FAULTS_SCRATCH_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "zor/repository.h"

class Scratch : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorfault.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        std::wstring wide(folder.begin(), folder.end());
        repository = gRepositoryInit(wide.c_str(), false);
        ASSERT_NE(repository, nullptr);
    }
    void TearDown() override
    {
        gRepositoryFree(repository);
        std::filesystem::remove_all(folder);
    }

    std::string folder;
    gRepository *repository = nullptr;
};

#endif
