/*
 * Tests the error record that each thread keeps for itself: a raise call stores a class, a code, a
 * message and a reason, and the getters read them back on the same thread. A raise replaces what
 * the one before it left, so the order of raises and checks within a test matters. The detail text
 * is "message: reason", or the reason alone when the message is null. Tables of codes check which
 * class each one maps to, while the code itself is kept.
 */
#include <gtest/gtest.h>

#include <errno.h>
#include <string.h>
#include <uv.h>

#include <string>
#include <thread>

#include "zor/error.h"
#include "zor/global.h"
#include "common/utf8.h"

namespace {

// Gives the expected reason for an errno value by widening strerror's text at run time, so the
// tests do not depend on the platform's wording. The text is copied before the buffer, which the
// caller owns, is freed.
std::wstring stdText(int errnum)
{
    wchar_t *wide = gStrdupfromutf8(strerror(errnum));
    std::wstring text(wide);
    free(wide);
    return text;
}

} // namespace

TEST(ErrorRecord, FreshThreadHasNoErrorAndRecordsAreNotShared)
{
    // Raised before the thread starts, so a shared record would show gErrLocked in there instead
    // of 0.
    gRaiseLocked(L"main");
    std::thread other([] {
        EXPECT_EQ(gErrorClass(), 0);
        EXPECT_STREQ(gErrorDetail(), L"Unknown error");
        gRaiseNotFound(nullptr);
        gThreadCleanup();
    });
    other.join();
    EXPECT_EQ(gErrorClass(), gErrLocked);
    EXPECT_STREQ(gErrorMsg(), L"main");
}

TEST(ErrorRecord, DetailCombinesMessageAndReason)
{
    gRaiseNotFound(nullptr);
    EXPECT_EQ(gErrorDetail(), stdText(ENOENT));

    gRaiseNotFound(L"no file %s #%d", L"x\u00e9", 3);
    EXPECT_EQ(gErrorDetail(), L"no file x\u00e9 #3: " + stdText(ENOENT));

    gRaiseInvalidArgs(nullptr);
    // Asks for the detail before the message changes: a text put together here must not come back
    // once gSetErrorMsg has run.
    gErrorDetail();
    gSetErrorMsg(L"Cannot open %s", L"a.dwx");
    EXPECT_EQ(gErrorDetail(), L"Cannot open a.dwx: " + stdText(EINVAL));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);

    gRaiseKvdbErr(nullptr);
    EXPECT_STREQ(gErrorDetail(), L"An error occurred in the KV storage module");

    gRaiseOtherErr(L"why", nullptr);
    EXPECT_EQ(gErrorCode(), -1);
    EXPECT_STREQ(gErrorDetail(), L"why");

    gErrorClear();
    EXPECT_EQ(gErrorClass(), 0);
    EXPECT_STREQ(gErrorDetail(), L"Unknown error");
}

TEST(ErrorRecord, LongTextsAreCut)
{
    std::wstring longText(3000, L'x');
    gRaiseError(gErrOther, -1, longText.c_str(), nullptr);
    EXPECT_EQ(wcslen(gErrorMsg()), 1023u);
    gRaiseNotFound(L"%s", longText.c_str());
    EXPECT_EQ(wcslen(gErrorMsg()), 1023u);
    // Message, ": " and reason together would pass 1023 characters, so the joined text is cut as
    // well.
    EXPECT_EQ(wcslen(gErrorDetail()), 1023u);
}

TEST(ErrorRecord, MapsCodesToClasses)
{
    struct Case {
        const char *what;
        int32_t (*raise)(int);
        int code;
        int32_t klass;
    } cases[] = {
        {"ENOENT", [](int c) { return gRaiseStdErr(c, nullptr); }, ENOENT, gErrNotFound},
        {"EAGAIN", [](int c) { return gRaiseStdErr(c, nullptr); }, EAGAIN, gErrLocked},
        {"ENOMEM", [](int c) { return gRaiseStdErr(c, nullptr); }, ENOMEM, gErrNoMemory},
        {"ERANGE", [](int c) { return gRaiseStdErr(c, nullptr); }, ERANGE, gErrOutOfRange},
        {"EALREADY", [](int c) { return gRaiseStdErr(c, nullptr); }, EALREADY, gErrAlreadyExists},
        {"ECANCELED", [](int c) { return gRaiseStdErr(c, nullptr); }, ECANCELED, gErrCanceled},
        {"ENOSPC", [](int c) { return gRaiseStdErr(c, nullptr); }, ENOSPC, gErrStd},
        {"git unborn", [](int c) { return gRaiseGitErr(c, nullptr); }, -9, gErrNotFound},
        {"git exists", [](int c) { return gRaiseGitErr(c, nullptr); }, -4, gErrAlreadyExists},
        {"git locked", [](int c) { return gRaiseGitErr(c, nullptr); }, -14, gErrLocked},
        {"git other", [](int c) { return gRaiseGitErr(c, nullptr); }, -1, gErrGit},
        {"uv enoent", [](int c) { return gRaiseUvErr(c, nullptr); }, UV_ENOENT, gErrNotFound},
        {"uv einval", [](int c) { return gRaiseUvErr(c, nullptr); }, UV_EINVAL, gErrInvalidArgs},
        {"uv other", [](int c) { return gRaiseUvErr(c, nullptr); }, UV_ECONNRESET, gErrUv},
    };
    for (const Case &c : cases) {
        // The raise returns the class it stored, and the original code survives the mapping:
        // UV_ENOENT gives gErrNotFound, yet gErrorCode still gives UV_ENOENT.
        EXPECT_EQ(c.raise(c.code), c.klass) << c.what;
        EXPECT_EQ(gErrorClass(), c.klass) << c.what;
        EXPECT_EQ(gErrorCode(), c.code) << c.what;
    }
    gRaiseStdErr(ENOSPC, nullptr);
    // errno is checked first, since the strerror call in stdText may change it.
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(gErrorReason(), stdText(ENOSPC));
    gRaiseUvErr(UV_ECONNRESET, nullptr);
    EXPECT_STRNE(gErrorReason(), L"");
}

TEST(ErrorRecord, WindowsAndWinSockCodesSetErrno)
{
    struct Case {
        bool winsock;
        int code;
        int error;
    } cases[] = {
        {false, 5, EACCES}, {false, 1, ENOSYS}, {false, 183, EEXIST}, {false, 1328, EACCES},
        {true, 10060, ETIMEDOUT}, {true, 11001, 0}, {true, 10035, EWOULDBLOCK}, {true, 10068, EIO},
    };
    for (const Case &c : cases) {
        int32_t klass = c.winsock ? gRaiseWsaErr(c.code, nullptr) : gRaiseWinErr(c.code, nullptr);
        EXPECT_EQ(klass, gErrWin);
        EXPECT_EQ(gErrorCode(), c.code);
        // The raise has to write errno even where 0 is expected: code 11001 comes right after
        // 10060, which left ETIMEDOUT.
        EXPECT_EQ(errno, c.error) << c.code;
    }
}

TEST(ErrorRecord, ServerErrorKeepsAGivenReason)
{
    // The reason comes before the message in the arguments, but after it in the detail.
    gRaiseSrvErr(409, L"Conflict", L"push");
    EXPECT_EQ(gErrorClass(), gErrSrv);
    EXPECT_EQ(gErrorCode(), 409);
    EXPECT_STREQ(gErrorDetail(), L"push: Conflict");
    gRaiseNetErr(-3, L"reset", nullptr);
    EXPECT_EQ(gErrorClass(), gErrNet);
    EXPECT_STREQ(gErrorDetail(), L"reset");
}
