/*
 * Tests small helpers that share no state beyond the current error and language: the check of
 * object names, the readable forms of sizes and durations, and a sort whose comparison receives a
 * context. The tables sit on the limits where a result changes.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/util.h"

namespace {

TEST(NameCheck, RefusesWhatCannotNameAnObject)
{
    struct Case {
        std::wstring name;
        bool strict;
        bool valid;
        int32_t code;  // errno raised when refused, 0 for invalid-args
    };
    // The length limit of 255 holds in both modes, as do the bans on the slash and the bar. Strict
    // mode also refuses the at sign and the percent sign. The empty name has no errno to compare,
    // so only its error class is checked.
    const Case cases[] = {
        {std::wstring(255, L'n'), true, true, 0},
        {std::wstring(256, L'n'), false, false, ENAMETOOLONG},
        {L"plan@2", false, true, 0},
        {L"plan@2", true, false, EINVAL},
        {L"100%", true, false, EINVAL},
        {L"a/b", false, false, EINVAL},
        {L"a|b", false, false, EINVAL},
        {L"drawing-1_v2.dwx", true, true, 0},
        {L"", false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name.size() << " characters, strict " << c.strict);
        gErrorClear();
        EXPECT_EQ(gSNValid(c.name.c_str(), c.strict), c.valid);
        if (!c.valid && c.code != 0) {
            EXPECT_EQ(gErrorCode(), c.code);
        }
        if (!c.valid && c.code != ENAMETOOLONG) {
            EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
        }
    }
    EXPECT_FALSE(gSNValid(nullptr, false));
}

TEST(HumanText, BytesUseTheLargestFittingUnit)
{
    struct Case {
        uint64_t bytes;
        const wchar_t *text;
    };
    // The unit is chosen from the byte count before rounding. One byte short of a petabyte is
    // therefore still shown in TB, although its two decimals round up to 1024.00.
    const Case cases[] = {
        {0, L"0 Bytes"},          {1023, L"1023 Bytes"},      {1024, L"1.00 KB"},
        {1536, L"1.50 KB"},       {1048576, L"1.00 MB"},      {1ull << 30, L"1.00 GB"},
        {1ull << 40, L"1.00 TB"}, {(1ull << 50) - 1, L"1024.00 TB"}, {1ull << 50, L"1.00 PB"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(gNumToHumanBytes(c.bytes), c.text) << c.bytes;
}

// Takes the word from the same language table as the code under test, so the expected texts hold
// in any language.
std::wstring Unit(const wchar_t *key)
{
    return gI18nTextLookup(gI18nCurrentLang(), key);
}

TEST(HumanText, DurationsSplitIntoUnits)
{
    struct Case {
        double seconds;
        std::wstring text;
    };
    // Below a minute the seconds keep two decimals; from a minute on, whole units are listed with
    // a space after each and the fraction is dropped. So 7322.9 is 2 hours, 2 minutes and 2
    // seconds. Units below the largest are shown even at zero, and zero takes the singular word.
    const Case cases[] = {
        {0.5, L"0.50 " + Unit(L"datetime.second")},
        {30, L"30.00 " + Unit(L"datetime.seconds")},
        {61, L"1 " + Unit(L"datetime.minute") + L" 1 " + Unit(L"datetime.second") + L" "},
        {3600, L"1 " + Unit(L"datetime.hour") + L" 0 " + Unit(L"datetime.minute") + L" 0 " + Unit(L"datetime.second") + L" "},
        {7322.9, L"2 " + Unit(L"datetime.hours") + L" 2 " + Unit(L"datetime.minutes") + L" 2 " +
                     Unit(L"datetime.seconds") + L" "},
        {90061, L"1 " + Unit(L"datetime.day") + L" 1 " + Unit(L"datetime.hour") + L" 1 " + Unit(L"datetime.minute") +
                    L" 1 " + Unit(L"datetime.second") + L" "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gNumToHumanTime(c.seconds), c.text) << c.seconds;

    // A negative duration still yields a usable text, for zero seconds, but raises an error as
    // well.
    gErrorClear();
    EXPECT_EQ(gNumToHumanTime(-3), L"0.00 " + Unit(L"datetime.second"));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST(QuickSort, PassesTheContextToTheComparison)
{
    int values[] = {3, 1, 2, 5, 4};
    bool descending = true;
    // The flag reaches the comparison only through the context pointer; if it were lost, the order
    // couldn't be reversed.
    gQuickSort(values, 5, sizeof(int), [](const void *a, const void *b, void *context) {
        int order = *static_cast<const int *>(a) - *static_cast<const int *>(b);
        return *static_cast<bool *>(context) ? -order : order;
    }, &descending);
    EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{5, 4, 3, 2, 1}));
}

}  // namespace
