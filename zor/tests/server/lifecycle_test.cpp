/*
 * Starts and stops servers inside the test process and checks which configurations are accepted,
 * how folder paths are worked out and that a second server is refused while one runs. Start and
 * Stop handle a server that keeps running during the test; StartsAndFails makes an attempt that
 * should fail at once. The reason for a failure is then read from the library's error state, which
 * the tests clear beforehand so that no older error is mistaken for it.
 */
#include <cerrno>
#include <string>

#include "server_support.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/json.h"
#include "zor/path.h"
#include "zor/server.h"

namespace {

std::wstring Text(const gJson *json, const wchar_t *path)
{
    // A std::wstring must not be built from a null pointer, so a missing value becomes a text that
    // a comparison can show.
    const wchar_t *value = gJsonPathGetString(json, path);
    return value ? value : L"<none>";
}

// Starts and at once stops a server of that configuration on this thread's
// behalf: the failure of gServerStartup, or success when it ran.
bool StartsAndFails(const std::string &text)
{
    gJson *configuration = gJsonReadTextual(Widen(text).c_str());
    // Text that does not parse gives null and counts as a failure without a start being tried. The
    // configuration stays with this function, which frees it whatever the outcome.
    bool ran = configuration && gServerStartup(configuration);
    gJsonFree(configuration);
    return ran;
}

using LifecycleTest = ServerTest;

TEST_F(LifecycleTest, TheSchemaNamesTheClassInAnyCase)
{
    std::string configuration = Configuration();
    // Every quoted "http" is replaced, wherever it stands. The loop ends because the search minds
    // case and no longer matches what was replaced.
    for (size_t at; (at = configuration.find("\"http\"")) != std::string::npos;)
        configuration.replace(at, 6, "\"HTTP\"");
    ASSERT_TRUE(Start(configuration));
    Stop();

    // The last two rows share a message and differ in class: a relative root with no working
    // folder to start from is an invalid argument, while an absolute one that does not exist is
    // not found.
    struct Case {
        const char *text;
        int32_t klass;
        const wchar_t *message;
    } cases[] = {
        {"{\"schema\":\"ftp\",\"ftp\":{}}", gErrInvalidArgs, L"The setting ftp in server.conf is not usable."},
        {"{\"http\":{}}", gErrInvalidArgs, L"The setting schema is missing from server.conf."},
        {"{\"schema\":\"http\"}", gErrInvalidArgs, L"The setting http is missing from server.conf."},
        {"{\"schema\":\"http\",\"http\":{}}", gErrInvalidArgs, L"The setting path.root is missing from server.conf."},
        {"{\"schema\":\"http\",\"http\":{},\"path\":{\"root\":\"rel\"}}", gErrInvalidArgs,
         L"The setting path.root in server.conf is not usable."},
        {"{\"schema\":\"http\",\"http\":{},\"path\":{\"root\":\"/nonexistent/zor\"}}", gErrNotFound,
         L"The setting path.root in server.conf is not usable."},
    };
    for (const Case &c : cases) {
        gErrorClear();
        EXPECT_FALSE(StartsAndFails(c.text)) << c.text;
        EXPECT_EQ(gErrorClass(), c.klass) << c.text;
        EXPECT_STREQ(gErrorMsg(), c.message) << c.text;
    }
}

TEST_F(LifecycleTest, PathsAreResolvedAndWrittenBack)
{
    ASSERT_TRUE(gDirMake(Widen(root() + "/work/data").c_str(), true));
    // The root "data" is taken from the working folder, giving work/data, and the repositories
    // folder from that root: "store/../all" gives work/data/all, although the test makes no folder
    // named store.
    std::string configuration = "{\"schema\":\"http\",\"http\":{\"host\":\"127.0.0.1\"},\"path\":{\"pwd\":\"" + root() +
                                "/work\",\"root\":\"data\",\"repos\":\"store/../all\"},\"auth\":{\"iterations\":1000}}";
    ASSERT_TRUE(Start(configuration));
    const gJson *running = gServerConfig();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(Text(running, L"path.root"), Widen(root() + "/work/data"));
    EXPECT_EQ(Text(running, L"path.repos"), Widen(root() + "/work/data/all"));
    EXPECT_TRUE(gPathDirExists(Widen(root() + "/work/data/all").c_str()));
    Stop();

    // Without "path.root" the working folder is the root; the repositories
    // folder is made below it with its parents.
    configuration = "{\"schema\":\"http\",\"http\":{\"host\":\"127.0.0.1\"},\"path\":{\"pwd\":\"" + root() +
                    "/other\"},\"auth\":{\"iterations\":1000}}";
    // Only the working folder is made here; the repositories folder is left to the server.
    ASSERT_TRUE(gDirMake(Widen(root() + "/other").c_str(), true));
    ASSERT_TRUE(Start(configuration));
    EXPECT_EQ(Text(gServerConfig(), L"path.repos"), Widen(root() + "/other/repos"));
    Stop();
}

TEST_F(LifecycleTest, OneServerAtATime)
{
    // Stopping when nothing runs counts as success.
    EXPECT_TRUE(gServerShutdown());
    gErrorClear();
    EXPECT_EQ(gServerConfig(), nullptr);
    EXPECT_EQ(gServerAuth(), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);

    ASSERT_TRUE(Start(Configuration()));
    EXPECT_NE(gServerAuth(), nullptr);
    gErrorClear();
    EXPECT_FALSE(StartsAndFails(Configuration()));
    // The configuration is the one that has just worked, so the running server is the only reason
    // for this refusal.
    EXPECT_EQ(gErrorCode(), EALREADY);
    // The first server still answers.
    EXPECT_EQ(Exchange(port(), "GET", "/repos", "", kAdmin).status, 200);
    Stop();
    EXPECT_TRUE(served_);
    EXPECT_EQ(gServerConfig(), nullptr);
}

} // namespace
