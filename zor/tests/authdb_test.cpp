/*
 * Writes different rights files to .git/AUTHZ of a scratch repository, opens them with gAuthdbOpen
 * and checks what the handle answers for single paths. Modes are sums of bits: the cases show 16
 * as reading, 32 added to it as writing, and 64 as export. The longest matching entry decides,
 * then the root entry, then the default.
 */
#include <gtest/gtest.h>

#include "workcopy.h"
#include "zor/authdb.h"
#include "zor/error.h"
#include "zor/path.h"

namespace {

class Rights : public WorkCopy {};

TEST_F(Rights, MissingFileRestrictsNothing)
{
    gAuthdb *rights = gAuthdbOpen(repository);
    ASSERT_NE(rights, nullptr);
    EXPECT_TRUE(gAuthdbIsEmpty(rights));
    EXPECT_TRUE(gAuthdbEntryReadable(rights, L"any/path.dwx"));
    EXPECT_TRUE(gAuthdbEntryWritable(rights, L"any/path.dwx"));
    // With no file the mode is 16 + 32 + 64, so all three rights are granted.
    EXPECT_EQ(gAuthdbEntryMode(rights, L"any/path.dwx"), 112);
    // Shared references wait for a summary from the server.
    EXPECT_FALSE(gAuthAllowProcessRef(rights));
    gAuthdbFree(rights);
    EXPECT_STREQ(gAuthdbName(), L"AUTHZ");
}

TEST_F(Rights, LongestEntryDecidesWithTheRootLast)
{
    // The root entry overrules the default: with only the default of 16, top.dwx could be read but
    // not written.
    write(".git/AUTHZ", R"({"settings":{"default":16,"refop":false,"entries":[)"
                        R"({"setting":{"path":"/","privilege":112}},)"
                        R"({"setting":{"path":"Plans","privilege":16}},)"
                        R"({"setting":{"path":"plans/open/","privilege":48}},)"
                        R"({"setting":{"path":"hidden","privilege":0}}]}})");
    gAuthdb *rights = gAuthdbOpen(repository);
    ASSERT_NE(rights, nullptr);
    EXPECT_FALSE(gAuthdbIsEmpty(rights));
    EXPECT_FALSE(gAuthAllowProcessRef(rights));
    struct Case {
        const wchar_t *path;
        bool readable;
        bool writable;
    } cases[] = {
        {L"top.dwx", true, true},              // the root entry
        {L"plans/a.dwx", true, false},         // case-insensitive folder entry
        {L"plans/open/b.dwx", true, true},     // the longer entry wins
        {L"plansx/c.dwx", true, true},         // a name prefix is no folder
        {L"hidden/d.dwx", false, false},
        {L"hidden/.gitkeep", true, true},      // markers always pass
    };
    for (const Case &c : cases) {
        EXPECT_EQ(gAuthdbEntryReadable(rights, c.path), c.readable) << c.path;
        EXPECT_EQ(gAuthdbEntryWritable(rights, c.path), c.writable) << c.path;
    }
    gAuthdbFree(rights);
}

// The path is resolved before the match: Other/../plans/./a.dwx falls under Plans and gets 16.
// Backslash and slash count as the same separator, so the entry a\b covers a/b/c. The marker file
// gets 112 in upper case too, though its folder only has the default.
TEST_F(Rights, PrivilegeOfAPathFollowsItsFoldersUpToTheRoot)
{
    struct Case {
        const char *file;
        const wchar_t *path;
        int32_t mode;
    } cases[] = {
        {R"({"settings":{"default":1,"entries":[{"setting":{"path":"Plans","privilege":16}}]}})", L"plans/a.dwx", 16},
        {R"({"settings":{"default":1,"entries":[{"setting":{"path":"Plans","privilege":16}}]}})", L"Other/a.dwx", 1},
        {R"({"settings":{"default":1,"entries":[{"setting":{"path":"Plans","privilege":16}}]}})", L"Other/.GITKEEP",
         112},
        {R"({"settings":{"default":1,"entries":[{"setting":{"path":"Plans","privilege":16}}]}})",
         L"Other/../plans/./a.dwx", 16},
        {R"({"settings":{"default":1,"entries":[{"setting":{"path":"a\\b","privilege":64}}]}})", L"a/b/c", 64},
        // Without a default, uncovered paths have no rights at all.
        {R"({"settings":{"entries":[{"setting":{"path":"Plans","privilege":16}}]}})", L"Other/a.dwx", 0},
        {R"({"settings":{"default":1,"entries":[{"setting":{"path":"/","privilege":48}}]}})", L"any/deep/a.dwx", 48},
        {R"({"settings":{"default":1,"entries":[{"setting":{"path":"/","privilege":48}},)"
         R"({"setting":{"path":"any/deep","privilege":112}}]}})",
         L"any/deep/a.dwx", 112},
    };
    for (const Case &c : cases) {
        write(".git/AUTHZ", c.file);
        gAuthdb *rights = gAuthdbOpen(repository);
        ASSERT_NE(rights, nullptr) << c.file;
        EXPECT_EQ(gAuthdbEntryMode(rights, c.path), c.mode) << c.file << " " << c.path;
        // 0x40 is 64, so of the modes here 64 and 112 may be exported, while 48, 16, 1 and 0 may
        // not.
        EXPECT_EQ(gAuthdbEntryExportable(rights, c.path), (c.mode & 0x40) != 0) << c.file;
        gAuthdbFree(rights);
    }
}

TEST_F(Rights, ADefaultThatForbidsReadingIsARestriction)
{
    write(".git/AUTHZ", R"({"settings":{"default":1,"refop":true}})");
    gAuthdb *rights = gAuthdbOpen(repository);
    ASSERT_NE(rights, nullptr);
    // There are no entries, yet the default of 1 lacks the reading bit, which already makes the
    // handle count as restricting.
    EXPECT_FALSE(gAuthdbIsEmpty(rights));
    EXPECT_TRUE(gAuthAllowProcessRef(rights));
    EXPECT_FALSE(gAuthdbEntryReadable(rights, L"a.dwx"));
    gAuthdbFree(rights);
    wchar_t path[G_PATH_MAX];
    ASSERT_TRUE(gAuthdbPath(path, repository));
    EXPECT_EQ(std::wstring(path), wfull(".git/AUTHZ"));
    EXPECT_FALSE(gAuthdbPath(path, nullptr));
    // Without a handle there are no rights at all, unlike a missing file, which grants 112.
    EXPECT_EQ(gAuthdbEntryMode(nullptr, L"a"), 0);
}

TEST_F(Rights, EntriesThatAreNotAnArrayFail)
{
    // Valid JSON of the wrong shape: an object where the list belongs. It fails the open instead
    // of being taken as a list without entries.
    write(".git/AUTHZ", R"({"settings":{"entries":{}}})");
    EXPECT_EQ(gAuthdbOpen(repository), nullptr);
    write(".git/AUTHZ", "not json");
    EXPECT_EQ(gAuthdbOpen(repository), nullptr);
    EXPECT_EQ(gAuthdbOpen(nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

} // namespace
