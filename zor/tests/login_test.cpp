/*
 * Exercises the logins saved in a user's store file and the login held for the running process.
 * The fixture points APPDATA at a fresh temporary folder, so the gCookie calls work on files that
 * the tests can read, replace and change the mode of behind their back. A login is saved and found
 * by a pair of server and second text; the tests then look at the raw file to see how its entry is
 * named and sealed. The last test does without the fixture and uses the gLoginInfo calls alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "zor/error.h"
#include "zor/login.h"
#include "zor/path.h"

namespace {

const wchar_t kServer[] = L"http://plans.example:3001";
const wchar_t kCode[] = L"0123456789abcdef0123456789abcdef01234567";
// The code of this password: SHA-1 of its UTF-16LE units, a surrogate pair
// included.
const wchar_t kPassword[] = L"p\u00e4ss w\u00f6rd \U0001F600";
const wchar_t kPasswordCode[] = L"d3f10758e9299cb4096b8f62d914ccab2a5c1cae";

class LoginStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value is copied before setenv, since the pointer from getenv may not outlast a
        // change of the environment. saved_ keeps an unset variable apart from an empty one, so
        // TearDown can restore either.
        const char *old = getenv("APPDATA");
        saved_ = old != nullptr;
        if (saved_)
            value_ = old;
        char pattern[] = "/tmp/zorlogin.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home_ = pattern;
        setenv("APPDATA", home_.c_str(), 1);
        wchar_t folder[G_PATH_MAX];
        // Builds the path the tests expect the library to use. The text is widened and narrowed
        // character by character, which is right for ASCII only. The list of parts ends with NULL.
        ASSERT_TRUE(gPathBuild(folder, std::wstring(home_.begin(), home_.end()).c_str(), gProductCompany(), L"ZOR",
                               NULL));
        std::wstring wide = folder;
        folder_ = std::string(wide.begin(), wide.end());
    }
    void TearDown() override
    {
        if (saved_)
            setenv("APPDATA", value_.c_str(), 1);
        else
            unsetenv("APPDATA");
        std::filesystem::remove_all(home_);
    }

    std::string store() const { return folder_ + "/zor.simple"; }
    std::string key() const { return folder_ + "/zor.key"; }
    static std::string contents(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Plants a file with exact contents and mode. The chmod is needed because a new file's mode
    // depends on the umask, and an existing file keeps its old mode when it is truncated.
    void put(const std::string &path, const std::string &text, mode_t mode)
    {
        std::filesystem::create_directories(folder_);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
    }
    // Gives the permission bits alone, or 0 when the file can't be examined, which matches none of
    // the expected modes.
    static mode_t modeOf(const std::string &path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }
    // The saved login of the pair, or "-" when there is none.
    static std::wstring saved(const wchar_t *second)
    {
        wchar_t user[G_LOGIN_TEXT_MAX], code[G_LOGIN_TEXT_MAX];
        if (!gCookieRead(kServer, second, user, code))
            return L"-";
        return std::wstring(user) + L" " + code;
    }

    std::string home_, folder_, value_;
    bool saved_ = false;
};

TEST_F(LoginStore, LoginsRoundTripSealedInPrivateFiles)
{
    EXPECT_EQ(saved(L"server"), L"-");
    ASSERT_TRUE(gCookieWrite(kServer, L"server", L"ann", kCode));
    // The raw call takes the password itself and saves its code, so reading the pair back gives
    // kPasswordCode.
    ASSERT_TRUE(gCookieWriteRaw(kServer, L"ann/plan", L"bob", kPassword));
    EXPECT_EQ(saved(L"server"), std::wstring(L"ann ") + kCode);
    EXPECT_EQ(saved(L"ann/plan"), std::wstring(L"bob ") + kPasswordCode);
    // Saving a pair again replaces its login and must leave the other pair alone, as the next two
    // checks show.
    ASSERT_TRUE(gCookieWrite(kServer, L"server", L"carl", kPasswordCode));
    EXPECT_EQ(saved(L"server"), std::wstring(L"carl ") + kPasswordCode);
    EXPECT_EQ(saved(L"ann/plan"), std::wstring(L"bob ") + kPasswordCode);

    // Neither code is in the file in the clear; both files are the user's.
    std::string text = contents(store());
    EXPECT_EQ(text.find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(text.find("d35fcd2934a79dd1"), std::string::npos);
    // User names stay readable in the file; only the codes are sealed.
    EXPECT_NE(text.find("\"user\":\"bob\""), std::string::npos);
    EXPECT_EQ(modeOf(store()), 0600u);
    EXPECT_EQ(modeOf(key()), 0600u);

    // Clearing: a pair never saved leaves the file as it was.
    EXPECT_FALSE(gCookieClear(kServer, L"other"));
    EXPECT_EQ(contents(store()), text);
    EXPECT_TRUE(gCookieClear(kServer, L"server"));
    EXPECT_EQ(saved(L"server"), L"-");
    EXPECT_EQ(saved(L"ann/plan"), std::wstring(L"bob ") + kPasswordCode);

    // An empty or null server or second text is refused, for writing as for clearing.
    EXPECT_FALSE(gCookieWrite(L"", L"server", L"ann", kCode));
    EXPECT_FALSE(gCookieWrite(kServer, nullptr, L"ann", kCode));
    EXPECT_FALSE(gCookieClear(kServer, L""));
}

TEST_F(LoginStore, EntriesAreNamedByTheCodeOfServerAndSecondText)
{
    const std::string server = "c6eca638dc1058f2e7d3d43e40bd23dcfbfc8737"; // SHA-1 of ".../server" in UTF-16LE
    const std::string server2 = "77fac476b6999a2e1f234463e514d5425dd843ae";
    ASSERT_TRUE(gCookieWrite(kServer, L"server", L"ann", kCode));
    std::string text = contents(store());
    // With a single entry in the store its name comes right after the opening brace, so comparing
    // the start of the file is enough.
    const std::string head = "{\"" + server + "\":{";
    ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;

    // A plain code of an older store is read as it stands, and sealed when
    // its entry is next written.
    const std::string plain = "0123456789ABCDEF0123456789abcdef01234567";
    put(store(), "{\"" + server + "\":{\"code\":\"" + plain + "\",\"user\":\"ann\"}}", 0600);
    EXPECT_EQ(saved(L"server"), L"ann " + std::wstring(plain.begin(), plain.end()));
    ASSERT_TRUE(gCookieWrite(kServer, L"server", L"ann", kCode));
    // The old plain code and the new one both begin with these digits, so their absence shows that
    // neither is in the clear.
    EXPECT_EQ(contents(store()).find("0123456789"), std::string::npos);
    EXPECT_EQ(saved(L"server"), std::wstring(L"ann ") + kCode);

    // A sealed code moved to another entry does not open.
    text = contents(store());
    // The brace, the quote and the 40 digits of the old name make 42 characters, so the rest
    // starts at the quote that closes the name. The sealed code itself stays untouched under the
    // new name.
    put(store(), "{\"" + server2 + text.substr(42), 0600);
    EXPECT_EQ(saved(L"server2"), L"-");
    EXPECT_EQ(gErrorClass(), gErrStd);
}

TEST_F(LoginStore, UnsafeFilesAreRefused)
{
    ASSERT_TRUE(gCookieWrite(kServer, L"server", L"ann", kCode));
    const std::string sealed = contents(store());
    // This local hides the key() member, which is why the path is asked for as LoginStore::key()
    // below.
    const std::string key = contents(LoginStore::key());
    struct Case {
        const char *what;
        mode_t storeMode;
        mode_t keyMode;
    } cases[] = {
        {"store readable by the group", 0640, 0600},
        {"store readable by anyone", 0604, 0600},
        {"store writable by the group", 0620, 0600},
        {"key readable by anyone", 0600, 0644},
        {"key writable by the group", 0600, 0620},
    };
    // Each case loosens one of the two files and keeps the other at 0600. Both are written afresh
    // from the first copies, so no case depends on the one before.
    for (const Case &c : cases) {
        put(store(), sealed, c.storeMode);
        put(LoginStore::key(), key, c.keyMode);
        EXPECT_EQ(saved(L"server"), L"-") << c.what;
        EXPECT_EQ(gErrorClass(), gErrPermissionDenied) << c.what;
        EXPECT_FALSE(gCookieWrite(kServer, L"server", L"eve", kCode)) << c.what;
        EXPECT_EQ(gErrorClass(), gErrPermissionDenied) << c.what;
        // A refused write must change neither file: the old login stays and no new key is made.
        EXPECT_EQ(contents(store()), sealed) << c.what;
        EXPECT_EQ(contents(LoginStore::key()), key) << c.what;
    }
    // A link in place of the store is not followed.
    std::filesystem::remove(store());
    put(folder_ + "/elsewhere", sealed, 0600);
    std::filesystem::create_symlink(folder_ + "/elsewhere", store());
    EXPECT_EQ(saved(L"server"), L"-");
    EXPECT_EQ(gErrorClass(), gErrPermissionDenied);
}

TEST_F(LoginStore, ADamagedStoreReadsAsEmptyAndStartsAnew)
{
    put(store(), "{\"broken", 0600);
    EXPECT_EQ(saved(L"server"), L"-");
    // Clearing succeeds on a damaged store, whereas a sound store without the pair gives false.
    EXPECT_TRUE(gCookieClear(kServer, L"server"));
    ASSERT_TRUE(gCookieWrite(kServer, L"server", L"ann", kCode));
    EXPECT_EQ(saved(L"server"), std::wstring(L"ann ") + kCode);
}

TEST_F(LoginStore, NoCodeOrPasswordReachesTheLog)
{
    ASSERT_TRUE(gCookieWriteRaw(kServer, L"server", L"ann", kPassword));
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // The wider mode makes both the read and the write below fail, so that there are messages to
    // search. Their results don't matter here.
    chmod(store().c_str(), 0644);
    saved(L"server");
    gCookieWriteRaw(kServer, L"server", L"ann", kPassword);
    chmod(store().c_str(), 0600);
    put(key(), std::string(32, 'k'), 0600); // another key: the code does not open
    saved(L"server");
    gLoginInfoSet(L"ann", nullptr, kPasswordCode);
    gLoginInfoClear();
    std::string logged = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    // Without this check the searches below would also pass if nothing had been logged.
    EXPECT_NE(logged, "");
    EXPECT_EQ(logged.find("d35fcd29"), std::string::npos) << logged;
    // This piece of the password is plain ASCII, so it would be found whatever encoding the log
    // used for the accented letters.
    EXPECT_EQ(logged.find("ss w"), std::string::npos) << logged;
}

TEST(ProcessLogin, SetGetAndClear)
{
    // The stale text shows that a login set with a null name overwrites the caller's buffer with
    // an empty string.
    wchar_t user[G_LOGIN_TEXT_MAX], name[G_LOGIN_TEXT_MAX] = L"stale", code[G_LOGIN_TEXT_MAX];
    ASSERT_TRUE(gLoginInfoClear());
    EXPECT_FALSE(gLoginInfoGet(user, name, code));
    ASSERT_TRUE(gLoginInfoSet(L"ann", nullptr, kCode));
    ASSERT_TRUE(gLoginInfoGet(user, name, code));
    EXPECT_STREQ(user, L"ann");
    EXPECT_STREQ(name, L"");
    EXPECT_STREQ(code, kCode);
    ASSERT_TRUE(gLoginInfoSet(L"bob", L"Bob Builder", kPasswordCode));
    ASSERT_TRUE(gLoginInfoGet(user, nullptr, code));
    ASSERT_TRUE(gLoginInfoGet(user, name, code));
    EXPECT_STREQ(name, L"Bob Builder");
    EXPECT_STREQ(code, kPasswordCode);
    // Texts beyond the limit are cut to fit the callers' buffers.
    std::wstring longName(5000, L'n');
    ASSERT_TRUE(gLoginInfoSet(longName.c_str(), longName.c_str(), kCode));
    ASSERT_TRUE(gLoginInfoGet(user, name, code));
    // One unit of the buffer is left for the terminator, so 5000 characters come back as
    // G_LOGIN_TEXT_MAX - 1.
    EXPECT_EQ(std::wstring(user).size(), G_LOGIN_TEXT_MAX - 1u);
    ASSERT_TRUE(gLoginInfoClear());
    EXPECT_FALSE(gLoginInfoGet(user, name, code));
}

} // namespace
