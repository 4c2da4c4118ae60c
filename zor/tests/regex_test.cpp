/*
 * Exercises the regex calls in their narrow (A) and wide (W) forms. A catch call returns a match
 * vector whose entry 0 is the whole match, followed by an entry for each group, and the tests read
 * it through the count and result calls before freeing it. The last two tests fix what failure
 * looks like: a bad pattern counts as no match and leaves the error record alone, while a null
 * argument sets gErrInvalidArgs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zor/error.h"
#include "zor/regex.h"

namespace {

std::vector<std::string> Entries(gVector *match)
{
    std::vector<std::string> entries;
    for (uint64_t i = 0; i < gMatchCountA(match); ++i)
        entries.emplace_back(gMatchResultA(match, i));
    return entries;
}

TEST(Regex, CatchGivesTheMatchThenEveryGroup)
{
    struct Case {
        const char *subject;
        const char *pattern;
        std::vector<std::string> entries;  // empty: no match
    };
    // The leftmost match wins, so "a1b22" gives a1 and not b22. A group that took no part still
    // has its entry, an empty string. The dot takes both UTF-8 bytes of one character, and the
    // literals are split there so that the hex escape does not swallow the 7.
    const Case cases[] = {
        {"a1b22", "([a-z])(\\d+)", {"a1", "a", "1"}},
        {"ac", "a(b)?c", {"ac", ""}},
        {"x\xc3\xa9" "7", "(.)(\\d)", {"\xc3\xa9" "7", "\xc3\xa9", "7"}},
        {"abc", "z", {}},
        {"abc", "(", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        gVector *match = gRegexCatchA(c.subject, c.pattern);
        EXPECT_EQ(gRegexMatchA(c.subject, c.pattern), !c.entries.empty());
        if (c.entries.empty()) {
            EXPECT_EQ(match, nullptr);
            continue;
        }
        ASSERT_NE(match, nullptr);
        EXPECT_EQ(Entries(match), c.entries);
        // The index equal to the count is the first one out of range.
        EXPECT_EQ(gMatchResultA(match, c.entries.size()), nullptr);
        gMatchFreeA(match);
    }
}

TEST(Regex, WideFormsConvertBothWays)
{
    gVector *match = gRegexCatchW(L"r\u00e9po-42", L"(\\p{L}+)-(\\d+)");
    ASSERT_NE(match, nullptr);
    ASSERT_EQ(gMatchCountW(match), 3u);
    EXPECT_STREQ(gMatchResultW(match, 1), L"r\u00e9po");
    EXPECT_STREQ(gMatchResultW(match, 2), L"42");
    gMatchFreeW(match);
    EXPECT_TRUE(gRegexMatchW(L"user@example.org", L"^[^@]+@[^@]+$"));
}

TEST(Regex, ABadPatternIsNoMatchAndLeavesTheErrorRecord)
{
    gRaiseNotFound(L"earlier");
    EXPECT_FALSE(gRegexMatchW(L"abc", L"a)"));
    EXPECT_EQ(gRegexCatchW(L"abc", L"[a"), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
}

TEST(Regex, MissingArgumentsAreInvalid)
{
    const std::function<bool()> calls[] = {
        [] { return !gRegexMatchA(nullptr, "a"); },
        [] { return gRegexCatchA("a", nullptr) == nullptr; },
        [] { return !gRegexMatchW(L"a", nullptr); },
        [] { return gRegexCatchW(nullptr, L"a") == nullptr; },
        [] { return gMatchCountA(nullptr) == 0; },
        [] { return gMatchResultW(nullptr, 0) == nullptr; },
    };
    for (const auto &call : calls) {
        // Clearing first ties the error class below to this one call.
        gErrorClear();
        EXPECT_TRUE(call());
        EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    }
    gMatchFreeA(nullptr);
}

}  // namespace
