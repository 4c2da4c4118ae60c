/*
 * Pins down two rules: xAdminCode turns a password into a login code, or passes on a text already
 * flagged as a code, and xAdminCheckLogin decides which login names are accepted.
 */
#include <gtest/gtest.h>

#include <string>

#include "rms/admin.h"

namespace {

TEST(AdminRules, TheLoginCodeIsTheSha1OfTheUtf16LeTextInLowerCaseHex)
{
    const struct {
        const wchar_t *password;
        const wchar_t *code;
    } cases[] = {
        {L"", L"da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {L"abc", L"9f04f41a848514162050e3d68c1a7abb441dc2b5"},
        {L"rerir", L"374e5f38d0889c80a26e399b8d6d39408742f260"},
        {L"p\u00e4ssw\u00f6rd", L"024f3320464bdcdb095a476d9a07734602ef06cb"},
        // A character beyond the BMP goes as its surrogate pair.
        {L"a\U0001D11Eb", L"625f26efeddf6c31a555cdd56187e155bc9619af"},
    };
    for (const auto &c : cases) {
        // Cleared for each case, with room for the terminator, so no text of the case before can
        // pass for a result.
        wchar_t code[kAdminCodeLength + 1] = {};
        ASSERT_TRUE(xAdminCode(c.password, false, code)) << c.code;
        EXPECT_STREQ(code, c.code);
    }
}

TEST(AdminRules, ACodeIsSentAsGivenAndNeverLongerThanACode)
{
    wchar_t code[kAdminCodeLength + 1] = {};
    ASSERT_TRUE(xAdminCode(L"374e5f38d0889c80a26e399b8d6d39408742f260", true, code));
    EXPECT_STREQ(code, L"374e5f38d0889c80a26e399b8d6d39408742f260");
    ASSERT_TRUE(xAdminCode(L"rerir", false, code));
    EXPECT_STREQ(code, L"374e5f38d0889c80a26e399b8d6d39408742f260");
    // One character more than a code has, which a buffer of kAdminCodeLength + 1 could not hold
    // with its terminator.
    EXPECT_FALSE(xAdminCode(L"374e5f38d0889c80a26e399b8d6d39408742f2601", true, code));
    // A lone surrogate is no text: nothing to hash, and nothing to send.
    const wchar_t broken[] = {L'a', static_cast<wchar_t>(0xD800), 0};
    EXPECT_FALSE(xAdminCode(broken, false, code));
}

TEST(AdminRules, NamesAreAtMost64CharactersWithoutTheReservedOnes)
{
    EXPECT_TRUE(xAdminCheckLogin(std::wstring(64, L'a').c_str()));
    EXPECT_FALSE(xAdminCheckLogin(std::wstring(65, L'a').c_str()));
    EXPECT_FALSE(xAdminCheckLogin(L""));
    EXPECT_FALSE(xAdminCheckLogin(nullptr));
    for (const wchar_t *fine : {L"carl", L"Carl Meyer", L"c.meyer-2_x", L"\u5f20\u4e09", L"a!b'(c)[d]{e}+"})
        EXPECT_TRUE(xAdminCheckLogin(fine)) << fine;
    for (wchar_t reserved : std::wstring(L"<>/\\\":;?*|,=`@&#$^~%\t\r\n")) {
        // The rest of the name is acceptable, so a refusal can only come from the reserved
        // character.
        std::wstring name = std::wstring(L"ab") + reserved + L"c";
        // Printed as a number because tab and line ends would not show.
        EXPECT_FALSE(xAdminCheckLogin(name.c_str())) << static_cast<int>(reserved);
    }
}

} // namespace
