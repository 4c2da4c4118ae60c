/*
 * These tests check time arithmetic, formatting, parsing and zone conversion against fixed values.
 * Tests that depend on the zone hold a ZoneGuard, which changes the TZ of the whole process and
 * puts it back when the test ends.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include "zor/error.h"
#include "zor/time.h"

namespace {

void expectTime(gTime time, int64_t seconds, int64_t nanoseconds)
{
    EXPECT_EQ(time.seconds, seconds);
    EXPECT_EQ(time.nanoseconds, nanoseconds);
}

// The former value is copied, since setenv() may invalidate what getenv() returned. An unset TZ is
// remembered apart from an empty one, and tzset() makes the C library take up each change.
struct ZoneGuard {
    explicit ZoneGuard(const char *zone)
    {
        const char *old = getenv("TZ");
        saved = old ? old : "";
        hadZone = old != nullptr;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard()
    {
        if (hadZone)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string saved;
    bool hadZone;
};

} // namespace

TEST(Time, Arithmetic)
{
    expectTime(gTimeAdd(gTimeMake(1, 600000000), gTimeMake(2, 700000000)), 4, 300000000);
    // Nanoseconds are subtracted without a borrow: 100 - 200 stays -100.
    expectTime(gTimeSub(gTimeMake(5, 100), gTimeMake(3, 200)), 2, -100);
    // Exactly one second of nanoseconds is left as it is; only larger amounts carry over.
    expectTime(gTimeNormal(gTimeMake(0, 1000000000)), 0, 1000000000);
    expectTime(gTimeNormal(gTimeMake(0, 2500000000)), 2, 500000000);
    expectTime(gTimeNormal(gTimeMake(0, -2500000000)), -2, -500000000);
    EXPECT_DOUBLE_EQ(gTimeDiff(gTimeMake(10, 0), gTimeMake(8, 500000000)), 1.5);
    // The offset is in minutes: 1000 - 60 * 60 = -2600.
    expectTime(gTimeOffset(1000, 7, -60), -2600, 7);

    gTime t = gTimeMake(1, 0);
    ASSERT_TRUE(gTimeInc(&t, gTimeMake(0, 999999999)));
    ASSERT_TRUE(gTimeInc(&t, gTimeMake(0, 2)));
    expectTime(t, 2, 1);
    EXPECT_FALSE(gTimeDec(nullptr, t));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST(Time, FormatsAndParsesAsUtcInEveryZone)
{
    // This zone is nine hours ahead of UTC, so a slip into local time would show as 09:00.
    ZoneGuard zone("JST-9");
    wchar_t text[64];
    ASSERT_TRUE(gTimeFormatGlobal(text, 64, L"%Y-%m-%dT%H:%M:%SZ", gTimeMake(0, 0)));
    EXPECT_STREQ(text, L"1970-01-01T00:00:00Z");

    gTime parsed = gTimeMake(5, 5);
    ASSERT_TRUE(gTimeParseGlobal(&parsed, L"1970-01-01T00:00:00Z", L"%Y-%m-%dT%H:%M:%SZ"));
    expectTime(parsed, 0, 0);

    ASSERT_TRUE(gTimeParseGlobal(&parsed, L"2024-02-29 13:14:15", L"%Y-%m-%d %H:%M:%S"));
    ASSERT_TRUE(gTimeFormatGlobal(text, 64, L"%a %d %b %Y %H:%M:%S", parsed));
    EXPECT_STREQ(text, L"Thu 29 Feb 2024 13:14:15");

    EXPECT_FALSE(gTimeParseGlobal(&parsed, L"2024-13-99", L"%Y-%m-%d %H"));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    // Ten characters and a terminator do not fit into four, so the call fails.
    EXPECT_FALSE(gTimeFormatGlobal(text, 4, L"%Y-%m-%d", parsed));
}

TEST(Time, ZoneIsSecondsWestOfUtc)
{
    ZoneGuard zone("CST-8");
    // POSIX counts west as positive, so "CST-8" lies east: -8 * 3600 = -28800. Localizing
    // subtracts that, globalizing adds it.
    EXPECT_EQ(gTimeZone(), -28800);
    expectTime(gTimeLocalize(gTimeMake(0, 5)), 28800, 5);
    expectTime(gTimeGlobalize(gTimeMake(28800, 5)), 0, 5);

    gTime now = gTimeGlobal();
    EXPECT_LE(std::abs(now.seconds - static_cast<int64_t>(time(nullptr))), 2);
    EXPECT_EQ(now.nanoseconds % 100, 0);
}
