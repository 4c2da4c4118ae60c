/*
 * Reads and writes git configuration through the typed wrappers, on a file, in a repository and in
 * memory, and checks the texts given for unknown resolve numbers. ConfigTest writes a small file
 * and opens it before each of its tests, so changes made by one do not reach the next. Failures
 * are told by the error class, since a plain 0 or false can also be a real value.
 */
#include "objects_support.h"

#include "zor/config.h"
#include "zor/error.h"
#include "zor/repository.h"

namespace {

class ConfigTest : public ScratchTest {
protected:
    void SetUp() override
    {
        ScratchTest::SetUp();
        WriteFile("file.conf", "[size]\n\tsmall = 2k\n\tbad = x\n\thuge = 3g\n[flag]\n\ton = yes\n");
        config_ = gConfigRead(Wide("file.conf").c_str());
        ASSERT_NE(config_, nullptr);
    }
    void TearDown() override
    {
        gConfigFree(config_);
        ScratchTest::TearDown();
    }

    gConfig *config_ = nullptr;
};

TEST_F(ConfigTest, TypedValuesFollowGitSyntax)
{
    // The suffix k stands for 1024, so 2k reads as 2048. The value 3g is 3221225472, too big for a
    // 32-bit int, and needs the large getter.
    EXPECT_EQ(gConfigGetInt(config_, L"size.small"), 2048);
    EXPECT_EQ(gConfigGetLarge(config_, L"size.huge"), 3LL * 1024 * 1024 * 1024);
    EXPECT_TRUE(gConfigGetBool(config_, L"flag.on"));

    // Cleared first, so that the class checked below can only come from reading x as a number.
    gErrorClear();
    EXPECT_EQ(gConfigGetInt(config_, L"size.bad"), 0);
    EXPECT_NE(gErrorClass(), gErrNone);
}

TEST_F(ConfigTest, MissingKeys)
{
    // Removing a key that is not there counts as success, while looking for it sets the not-found
    // class.
    EXPECT_TRUE(gConfigRemove(config_, L"no.such"));
    EXPECT_FALSE(gConfigExists(config_, L"no.such"));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_EQ(gConfigGetString(config_, L"no.such"), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
}

TEST_F(ConfigTest, WritesReachTheFile)
{
    ASSERT_TRUE(gConfigSetString(config_, L"user.name", L"Ren\u00e9"));
    ASSERT_TRUE(gConfigSetInt(config_, L"size.small", -7));
    ASSERT_TRUE(gConfigSetLarge(config_, L"size.huge", 1LL << 40));
    ASSERT_TRUE(gConfigSetBool(config_, L"flag.on", false));
    ASSERT_TRUE(gConfigRemove(config_, L"size.bad"));

    // A second handle reads the file afresh, which shows that the values were written to disk and
    // not only kept in the first one.
    gConfig *again = gConfigRead(Wide("file.conf").c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(gConfigGetString(again, L"user.name"), L"Ren\u00e9");
    EXPECT_EQ(gConfigGetInt(again, L"size.small"), -7);
    EXPECT_EQ(gConfigGetLarge(again, L"size.huge"), 1LL << 40);
    EXPECT_FALSE(gConfigGetBool(again, L"flag.on"));
    EXPECT_FALSE(gConfigExists(again, L"size.bad"));
    gConfigFree(again);
}

TEST_F(ConfigTest, RepositoryConfigurationAndSnapshots)
{
    gRepository *repository = gRepositoryInit(Wide("repo").c_str(), false);
    ASSERT_NE(repository, nullptr);
    gConfig *live = gConfigRepo(repository);
    ASSERT_NE(live, nullptr);
    // The duplicate is a snapshot, so the label set afterwards on the live configuration must not
    // appear in it.
    gConfig *before = gConfigDup(live);
    ASSERT_NE(before, nullptr);

    ASSERT_TRUE(gConfigSetString(live, L"zor.label", L"drawings"));
    EXPECT_STREQ(gConfigGetString(live, L"zor.label"), L"drawings");
    EXPECT_FALSE(gConfigExists(before, L"zor.label"));
    EXPECT_NE(ReadFile("repo/.git/config").find("label = drawings"), std::string::npos);

    gConfigFree(before);
    gConfigFree(live);
    gRepositoryFree(repository);
}

class ConfigMemoryTest : public ScratchTest {};

TEST_F(ConfigMemoryTest, NewConfigurationIsEmptyAndNullsAreRefused)
{
    gConfig *config = gConfigNew();
    ASSERT_NE(config, nullptr);
    EXPECT_FALSE(gConfigExists(config, L"core.bare"));
    gConfigFree(config);
    gConfigFree(nullptr);

    EXPECT_EQ(gConfigRead(nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_FALSE(gConfigSetString(nullptr, L"a.b", L"c"));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST(ResolveNameTest, UnknownNumbersHaveFixedTexts)
{
    // Unknown numbers give a text and not null, so a caller can print the result without a check.
    // Option 0 is unknown too.
    EXPECT_STREQ(gResolveSolutionName(2), L"*Invalid Solution*");
    EXPECT_STREQ(gResolveSolutionName(-1), L"*Invalid Solution*");
    EXPECT_STREQ(gResolveOptionName(0), L"*Invalid Option*");
    EXPECT_NE(gResolveSolutionName(0), nullptr);
    EXPECT_NE(gResolveOptionName(1), nullptr);
}

} // namespace
