#include <gtest/gtest.h>

#include "workcopy.h"
#include "zor/authdb.h"
#include "zor/error.h"

namespace {

class Rights : public WorkCopy {};

TEST_F(Rights, MissingFileRestrictsNothing)
{
    gAuthdb *rights = gAuthdbOpen(repository);
    ASSERT_NE(rights, nullptr);
    EXPECT_TRUE(gAuthdbIsEmpty(rights));
    EXPECT_TRUE(gAuthdbEntryReadable(rights, L"any/path.dwx"));
    EXPECT_TRUE(gAuthdbEntryWritable(rights, L"any/path.dwx"));
    gAuthdbFree(rights);
    EXPECT_STREQ(gAuthdbName(), L"AUTHZ");
}

TEST_F(Rights, LongestEntryDecidesWithTheRootLast)
{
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

TEST_F(Rights, EntriesThatAreNotAnArrayFail)
{
    write(".git/AUTHZ", R"({"settings":{"entries":{}}})");
    EXPECT_EQ(gAuthdbOpen(repository), nullptr);
    write(".git/AUTHZ", "not json");
    EXPECT_EQ(gAuthdbOpen(repository), nullptr);
    EXPECT_EQ(gAuthdbOpen(nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

} // namespace
