/*
 * Checks the string helpers in their narrow and wide forms, then the conversions between wide
 * text, UTF-8 and UTF-16. Many expectations pin down edges: what happens when a buffer is too
 * small, how null compares, how numbers clamp and what becomes of malformed input. Functions with
 * a W suffix work on wchar_t text and those with an A suffix on bytes, and the two do not always
 * follow the same rules.
 */
#include <gtest/gtest.h>

#include <string>

#include "zor/memory.h"
#include "zor/strings.h"
#include "common/utf8.h"

// With room for four characters, abc fits along with its terminator. abcd fills the buffer,
// returns 4 and leaves no terminator, while abcde returns -1 with the first four characters
// written.
TEST(Strings, SnprintfWFollowsTheWindowsContract)
{
    struct Case {
        size_t size;
        const wchar_t *text;
        int result;
        const wchar_t *written;
        bool terminated;
    } cases[] = {
        {4, L"abc", 3, L"abc", true},
        {4, L"abcd", 4, L"abcd", false},
        {4, L"abcde", -1, L"abcd", false},
        {1, L"", 0, L"", true},
    };
    for (const Case &c : cases) {
        wchar_t buffer[8];
        // The filler reveals whether a terminator was written: where there is none, the character
        // behind the text is still #.
        wmemset(buffer, L'#', 8);
        EXPECT_EQ(gSnprintfW(buffer, c.size, L"%s", c.text), c.result) << c.text;
        size_t n = wcslen(c.written);
        EXPECT_EQ(std::wstring(buffer, n), c.written);
        EXPECT_EQ(buffer[n], c.terminated ? L'\0' : L'#') << c.text;
    }
    // With no buffer and size 0 the call measures instead: key=12345 has nine characters.
    EXPECT_EQ(gSnprintfW(nullptr, 0, L"%s=%d", L"key", 12345), 9);

    char narrow[4];
    // The narrow form differs: it returns the full length 6 and keeps the last place for the
    // terminator, so three characters remain.
    EXPECT_EQ(gSnprintfA(narrow, sizeof narrow, "%s", "abcdef"), 6);
    EXPECT_STREQ(narrow, "abc");
}

TEST(Strings, WideFormatsTakeWideTextForPercentS)
{
    wchar_t buffer[64];
    // In this wide format %s and %c take wide arguments, while %hs and %S take narrow ones. %5.2s
    // cuts abc to ab and pads it to five places, and %I64d takes a 64-bit number, here 2 to the
    // power of 40.
    gSprintfW(buffer, L"%s|%hs|%S|%c|%I64d|%5.2s|%%", L"w\u00e9", "n", "N", L'\u00fc', (long long)1 << 40, L"abc");
    EXPECT_STREQ(buffer, L"w\u00e9|n|N|\u00fc|1099511627776|   ab|%");
}

TEST(Strings, CopiesAndUpdates)
{
    struct {
        size_t n;
        // The count is an upper bound, so 10 stops at the end of the text, and 0 means no bound
        // and copies everything.
        const char *expected;
    } cases[] = {{3, "abc"}, {10, "abcdef"}, {0, "abcdef"}};
    for (auto &c : cases) {
        char *copy = gStrndupA("abcdef", c.n);
        EXPECT_STREQ(copy, c.expected);
        gFree(copy);
    }

    wchar_t *owned = gStrdupW(L"old");
    // Each update replaces the string behind the pointer and returns the new one. Updating with
    // null leaves the variable null, so nothing remains to be freed.
    EXPECT_STREQ(gStrupdW(&owned, L"new"), L"new");
    EXPECT_STREQ(gStrnupdW(&owned, L"newer", 3), L"new");
    EXPECT_EQ(gStrupdW(&owned, nullptr), nullptr);
    EXPECT_EQ(owned, nullptr);
}

TEST(Strings, ComparisonsTreatNullAsEmpty)
{
    EXPECT_EQ(gStricollW(nullptr, L""), 0);
    EXPECT_EQ(gStricollW(L"", L"x"), -1);
    EXPECT_EQ(gStricollW(L"x", nullptr), 1);
    EXPECT_EQ(gStricollW(L"abc", L"ABC"), 0);
    EXPECT_EQ(gStricollA("a", "B"), -1);
    // Bytes compare as unsigned: 0xC3 ranks above the letter a (0x61), though it would be negative
    // as a signed char.
    EXPECT_EQ(gStrcmpA("a", "\xc3\xa9"), -1);
    EXPECT_EQ(gStrcmpW(L"b", L"a"), 1);
    EXPECT_TRUE(gStrsameW(nullptr, L""));
    EXPECT_TRUE(gStrcasesameA("ABC", "abc"));
    EXPECT_TRUE(gStrnsameA("abcx", "abcy", 3));
    EXPECT_FALSE(gStrvalidW(L""));
    EXPECT_STREQ(gStrsafeA(nullptr), "");
    // Points into the searched text, so the result keeps that text's own capitals.
    EXPECT_STREQ(gStrcasestrW(L"Hello World", L"WORLD"), L"World");
    EXPECT_EQ(gStrcasestrW(L"Hello", L"xyz"), nullptr);
}

TEST(Strings, TrimsReversesAndReplaces)
{
    char text[] = "\t  ab ";
    char copy[sizeof text];
    // Copied before the first trim, so that each function gets the untouched text: one removes
    // leading blanks only, the other trailing ones only.
    memcpy(copy, text, sizeof text);
    EXPECT_STREQ(gStrtrimA(text, nullptr), "ab ");
    EXPECT_STREQ(gStrrtrimA(copy, nullptr), "\t  ab");

    char abc[] = "abc";
    EXPECT_STREQ(gStrrevA(abc), "cba");
    char empty[] = "";
    EXPECT_STREQ(gStrrevA(empty), "");

    wchar_t *replaced = gStrrepW(L"a${X}b${X}", L"${X}", L"zz");
    EXPECT_STREQ(replaced, L"azzbzz");
    gFree(replaced);
    // The search goes on behind each match: the first two letters become b, and the single a left
    // over no longer matches.
    char *overlapping = gStrrepA("aaa", "aa", "b");
    EXPECT_STREQ(overlapping, "ba");
    gFree(overlapping);

    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "x.";
    // Each of the 100 pairs grows from two characters to three, so the result is longer than the
    // input.
    char *grown = gStrrepA(many.c_str(), ".", "--");
    EXPECT_EQ(strlen(grown), 300u);
    gFree(grown);
}

TEST(Strings, NumbersClampToTheirWidth)
{
    // The value exceeds 32 bits and stops at INT32_MAX, even where long is wider; the 64-bit form
    // below returns it in full.
    EXPECT_EQ(gStrtolA("99999999999", nullptr, 10), INT32_MAX);
    EXPECT_EQ(gStrtollW(L"99999999999", nullptr, 10), 99999999999LL);
    wchar_t *end;
    EXPECT_EQ(gStrtolW(L"ff;", &end, 16), 255);
    EXPECT_EQ(*end, L';');
}

TEST(Utf8, RoundTripsIncludingCharactersBeyondTheBmp)
{
    const wchar_t *wide = L"a\u00e9\u4e2d\U0001F600";
    char *narrow = gStrtoutf8(wide);
    EXPECT_STREQ(narrow, "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80");
    EXPECT_STREQ(gStrfromutf8(narrow), wide);
    EXPECT_STREQ(gStrfromutf8(""), L"");

    wchar_t *prefix = gStrnfromutf8("abcdef", 2);
    EXPECT_STREQ(prefix, L"ab");
    // The stray FF gives one replacement character, and the cut-off sequence E4 B8 gives one for
    // each of its two bytes.
    EXPECT_STREQ(gStrfromutf8("a\xff" "b\xe4\xb8"), L"a\ufffdb\ufffd\ufffd");

    std::u16string units;
    ASSERT_TRUE(xUtf16Encode(wide, wcslen(wide), units));
    // The last character lies beyond the BMP and needs a surrogate pair, so four characters become
    // five units, with the high surrogate at position 3.
    EXPECT_EQ(units.size(), 5u);
    EXPECT_EQ(units[3], 0xD83D);
    std::wstring back;
    ASSERT_TRUE(xUtf16Decode(units.data(), units.size(), back));
    EXPECT_EQ(back, wide);
    // DC00 is a low surrogate and needs a high one before it, so decoding has to fail.
    const char16_t lone[] = {u'a', 0xDC00};
    EXPECT_FALSE(xUtf16Decode(lone, 2, back));
}

TEST(Utf8, Utf16OrderPutsSupplementaryCharactersBelowTheTopOfTheBmp)
{
    EXPECT_LT(xStrcmpUtf16(L"B", L"a"), 0);
    EXPECT_LT(xStrcmpUtf16(L"a", L"b"), 0);
    // Order follows UTF-16 units and not code points: U+10000 starts with the unit D800, which is
    // less than FFFF. In the next line the first unit is D83D, which is above D7FF.
    EXPECT_LT(xStrcmpUtf16(L"\U00010000", L"\uffff"), 0);
    EXPECT_GT(xStrcmpUtf16(L"\U0001F600", L"\ud7ff"), 0);
    EXPECT_LT(xStrcmpUtf16(L"ab", L"abc"), 0);
    EXPECT_EQ(xStrcmpUtf16(L"\U0001F600x", L"\U0001F600x"), 0);
}
