/*
 * These tests cover generated temporary path names, which are checked as text only, and a
 * temporary file that lives through its open handle alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include "zor/file.h"
#include "zor/path.h"

namespace {

TEST(TemporaryFiles, NamesAreFortyHexDigitsInTheFolder)
{
    wchar_t first[G_PATH_MAX], second[G_PATH_MAX];
    ASSERT_TRUE(gPathTmpnam(first, L"/work/area"));
    ASSERT_TRUE(gPathTmpnam(second, L"/work/area"));
    std::wstring name = gPathFindName(first);
    // The folder and its added slash make 11 characters; the 40 hex digits follow.
    EXPECT_EQ(std::wstring(first).substr(0, 11), L"/work/area/");
    EXPECT_EQ(name.size(), 40u);
    EXPECT_EQ(name.find_first_not_of(L"0123456789abcdef"), std::wstring::npos);
    EXPECT_STRNE(first, second);
    EXPECT_FALSE(gPathTmpnam(NULL, NULL));
}

TEST(TemporaryFiles, TemporaryFileLeavesNothingBehind)
{
    FILE *file = gFileTemp();
    ASSERT_NE(file, nullptr);
    // No name left in any folder: the bytes go with the last close.
    struct stat status;
    ASSERT_EQ(fstat(fileno(file), &status), 0);
    // A link count of zero means that no directory entry refers to the open file.
    EXPECT_EQ(status.st_nlink, 0u);
    EXPECT_EQ(gFileWrite(file, "bytes", 5), 5u);
    EXPECT_TRUE(gFileRewind(file));
    // The sixth byte stays zero and ends the string.
    char back[6] = {};
    EXPECT_EQ(gFileRead(file, back, 5), 5u);
    EXPECT_STREQ(back, "bytes");
    EXPECT_TRUE(gFileClose(file));
}

} // namespace
