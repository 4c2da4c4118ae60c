/*
 * Checks how a user's privilege on a repository path is worked out, and how loading an unusable
 * rights library fails. The fixture fills a service table with three fake functions that reply
 * from the global answers; a test sets the replies, then runs xAdminPrivilegeOf through
 * privilege(). The count of settings queries shows which decisions are made without asking for
 * settings.
 */
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <string>

#include "rms/authsvc.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/json.h"
#include "zor/path.h"

namespace {

// A rights table whose answers a test sets.
struct Answers {
    int32_t check = gAuthOk;
    int32_t settings = gAuthOk;
    const wchar_t *items = L"[]";
    int32_t fallbackStatus = gAuthOk;
    int32_t fallback = 112;
    int settingsQueries = 0;
} answers;

int32_t check(const wchar_t *login, const wchar_t *code, bool)
{
    // The status a test sets counts only with a login and the code "good"; everything else is
    // refused.
    return login && code && std::wstring(code) == L"good" ? answers.check : 108;
}

int32_t settingsOfUser(gRepository *, const wchar_t *, gJson **items)
{
    ++answers.settingsQueries;
    // The text is parsed anew for each query, and nothing is handed out when the query is set to
    // fail.
    if (answers.settings == gAuthOk)
        *items = gJsonReadTextual(answers.items);
    return answers.settings;
}

int32_t settingsGetDefault(gRepository *, int32_t *privilege)
{
    *privilege = answers.fallback;
    return answers.fallbackStatus;
}

class PrivilegeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The answers are global, so a setting of one test would otherwise leak into the next.
        answers = Answers();
        service_.userCheck = check;
        service_.settingsOfUser = settingsOfUser;
        service_.settingsGetDefault = settingsGetDefault;
    }
    int32_t privilege(const wchar_t *login, const wchar_t *code, const wchar_t *path)
    {
        return xAdminPrivilegeOf(&service_, L"rerir", login, code, repository_, path);
    }

    gAuthService service_{};
    // The fake table never looks at the repository.
    gRepository *repository_ = reinterpret_cast<gRepository *>(&service_);
};

TEST_F(PrivilegeTest, UnconfirmedUsersHaveNoRights)
{
    for (const wchar_t *path : {L"/", L"a", L"a/b"}) {
        EXPECT_EQ(privilege(nullptr, L"good", path), 0) << path;
        EXPECT_EQ(privilege(L"ann", nullptr, path), 0) << path;
        EXPECT_EQ(privilege(L"ann", L"bad", path), 0) << path;
    }
    EXPECT_EQ(answers.settingsQueries, 0);
}

TEST_F(PrivilegeTest, TheAdministratorHasAllRightsWithoutAQuery)
{
    // The administrator's login is compared without regard to case, but the code must still be
    // confirmed: a bad one gives 0.
    EXPECT_EQ(privilege(L"ReRiR", L"good", L"any/where"), gPrivAll);
    EXPECT_EQ(answers.settingsQueries, 0);
    EXPECT_EQ(privilege(L"ReRiR", L"bad", L"any/where"), 0);
    // The administrator's login is a setting.
    gJson *configuration = gJsonReadTextual(L"{\"auth\":{\"admin\":\"boss\"}}");
    EXPECT_STREQ(xAuthAdminLogin(configuration), L"boss");
    EXPECT_STREQ(xAuthAdminLogin(nullptr), L"rerir");
    gJsonFree(configuration);
    EXPECT_EQ(xAdminPrivilegeOf(&service_, L"boss", L"BOSS", L"good", repository_, L"x"), gPrivAll);
}

TEST_F(PrivilegeTest, TheNearestSettingOnThePathWins)
{
    // The path is normalised and then climbed folder by folder: a/b/c.dwx finds a/b and gets 48,
    // while a/./b/../x becomes a/x and gets 16 from a. Of two settings for q the later one wins,
    // 32. Case matters, and an entry without a path is ignored, so z falls back to 80.
    answers.items = L"[{\"setting\":{\"path\":\"a\",\"privilege\":16}},{\"setting\":{\"path\":\"a/b\","
                    L"\"privilege\":48}},{\"setting\":{\"privilege\":64}},{\"setting\":{\"path\":\"A\","
                    L"\"privilege\":112}},{\"setting\":{\"path\":\"q\",\"privilege\":16}},{\"setting\":{\"path\":"
                    L"\"q\",\"privilege\":32}}]";
    answers.fallback = 80;
    struct Case {
        const wchar_t *path;
        int32_t privilege;
    } cases[] = {
        {L"a/b/c.dwx", 48}, {L"a/b/", 48}, {L"a/x", 16},   {L"a/./b/../x", 16}, {L"z", 80},
        {L"q", 32},         {L"A/x", 112}, {L"/a/b", 80},
    };
    for (const Case &c : cases)
        EXPECT_EQ(privilege(L"ann", L"good", c.path), c.privilege) << c.path;

    // The top of the repository, as a folder or as the folder of a file at
    // the top, is "/".
    answers.items = L"[{\"setting\":{\"path\":\"/\",\"privilege\":16}}]";
    for (const wchar_t *path : {L"z/y", L"", L"/", L"z.dwx"})
        EXPECT_EQ(privilege(L"ann", L"good", path), 16) << path;
}

TEST_F(PrivilegeTest, FailingQueriesFailClosed)
{
    // The fallback value is still 112, so getting no rights shows that the status is heeded before
    // the value.
    answers.fallbackStatus = 105;
    EXPECT_EQ(privilege(L"ann", L"good", L"z"), gPrivNone);
    answers.settings = 120;
    EXPECT_EQ(privilege(L"ann", L"good", L"z"), 0);
    EXPECT_EQ(xAdminPrivilegeOf(nullptr, L"rerir", L"ann", L"good", repository_, L"z"), 0);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST(RightsLibrary, AMissingOrIncompleteLibraryIsRefusedAndUnloaded)
{
    gI18nInit();
    // The messages are compared as text, so the language is fixed first.
    gI18nSetCurrentLang(L"en-US");
    EXPECT_EQ(xAuthServerLoad(L"/nonexistent/zorauth.so"), nullptr);
    EXPECT_STREQ(gErrorMsg(), L"Failed to load the module zorauth.dll.");

    wchar_t folder[G_PATH_MAX];
    ASSERT_TRUE(gPathGetBin(folder));
    std::wstring path = std::wstring(folder) + L"/libzor_test_noauth.so";
    EXPECT_EQ(xAuthServerLoad(path.c_str()), nullptr);
    EXPECT_STREQ(gErrorMsg(), L"Failed to initialise the module zorauth.dll.");
    std::string narrow(path.begin(), path.end());
    // With RTLD_NOLOAD, dlopen returns a handle only for a library that is already loaded; null
    // proves that the refused one was closed.
    EXPECT_EQ(dlopen(narrow.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

} // namespace
