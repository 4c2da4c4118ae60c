/*
 * Checks what the logger prints and what it leaves on disk. The fixture makes a temporary folder
 * the application-data root, each test reports lines while stdout or stderr is captured, and the
 * captured text is then compared with the files under logs. Level and source numbers pass in as
 * plain integers and come back as the two names in the angle brackets.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "zor/log.h"
#include "zor/path.h"
#include "common/utf8.h"

namespace {

// Each test gets its own application-data folder; tests run one per process.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into this array, so it can't be a string literal.
        char pattern[] = "/tmp/zorlogXXXXXX";
        root = mkdtemp(pattern);
        wchar_t *wide = gStrdupfromutf8(root.c_str());
        ASSERT_TRUE(gPathSetAppData(wide, nullptr));
        free(wide);
    }
    void TearDown() override { std::system(("rm -rf " + root).c_str()); }

    // A missing file reads as an empty string, the same as an empty one; use exists() to tell them
    // apart. The name is relative to logs here, but to the root there.
    std::string read(const std::string &name)
    {
        std::ifstream in(root + "/logs/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool exists(const std::string &name)
    {
        struct stat info;
        return stat((root + "/" + name).c_str(), &info) == 0;
    }

    std::string root;
};

} // namespace

TEST_F(LogTest, ErrorLinesCarryTheSourcePosition)
{
    testing::internal::CaptureStderr();
    ASSERT_TRUE(gLogReport(L"common/buffer", 48, 3, 4, L"%s", L"Invalid argument"));
    std::string console = testing::internal::GetCapturedStderr();
    std::regex line(R"(<zor\.error>\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [^\[]+\[)" + std::to_string(getpid()) +
                    R"(\]: Invalid argument @common/buffer\(48\)\n)");
    EXPECT_TRUE(std::regex_match(console, line)) << console;
    EXPECT_EQ(read("error.log"), console);
}

TEST_F(LogTest, LevelsChooseConsoleAndFile)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(gLogReport(L"x", 1, 7, 4, L"debug only"));
    // Has to come before the next reports, which create the folder.
    EXPECT_FALSE(exists("logs")) << "debug lines touch no folder";
    // Neither number is a known one: source -1 prints as ukn and level 12 as debug.
    ASSERT_TRUE(gLogReport(L"x", 1, 12, -1, L"odd level"));
    ASSERT_TRUE(gLogReport(L"x", 1, 6, 2, L"100%% done %s", L"now"));
    ASSERT_TRUE(gLogReport(L"x", 1, 8, 5, nullptr));
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("<ukn.debug>"), std::string::npos);
    EXPECT_NE(console.find("<vcs.info>"), std::string::npos);
    EXPECT_NE(console.find(": 100% done now\n"), std::string::npos) << "no source position at info";
    EXPECT_EQ(console.find("@x"), std::string::npos);
    EXPECT_NE(read("message.log").find("100% done now\n"), std::string::npos);
    EXPECT_NE(read("access.log").find("<srv.access>"), std::string::npos);
    EXPECT_NE(read("access.log").find(": Unknown Error\n"), std::string::npos);
    EXPECT_FALSE(exists("logs/error.log"));
}

TEST_F(LogTest, RotatesAboveThirtyTwoMebibytes)
{
    mkdir((root + "/logs").c_str(), 0755);
    { std::ofstream(root + "/logs/error.log"); std::ofstream(root + "/logs/error.old") << "older"; }
    // 32 MiB is 33554432 bytes, so this is one byte over the limit. truncate sets the size without
    // writing the data.
    ASSERT_EQ(truncate((root + "/logs/error.log").c_str(), 33554433), 0);

    testing::internal::CaptureStderr();
    ASSERT_TRUE(gLogReport(L"x", 2, 4, 4, L"after rotation"));
    testing::internal::GetCapturedStderr();

    struct stat old;
    ASSERT_EQ(stat((root + "/logs/error.old").c_str(), &old), 0);
    // The size shows that the full log took the place of the old file that held "older".
    EXPECT_EQ(old.st_size, 33554433);
    std::string fresh = read("error.log");
    EXPECT_NE(fresh.find("after rotation"), std::string::npos);
    EXPECT_LT(fresh.size(), 1024u);
}
