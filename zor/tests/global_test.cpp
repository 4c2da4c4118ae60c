/*
 * Starts and stops a privately loaded libzor.so through its exported functions and checks the
 * result, the printed text, the logs folder, the language and the error texts. A test first lays
 * out a data folder and, where needed, bin/zor.conf under a temporary root, then calls init() and
 * cleanup(). The library is loaded at the first symbol asked for and stays loaded until TearDown,
 * so repeated starts within a test share its global state, the start count included.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

namespace {

// Start-up reads zor.conf beside the library's own module file, so each test
// loads a private copy of libzor.so from a folder of its own.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorstartXXXXXX";
        root = mkdtemp(pattern);
        mkdir((root + "/bin").c_str(), 0755);
        // A real copy is needed: the loader knows a library by its file, so a link to the same
        // file could give back a module already loaded, with its state.
        std::string copy = "cp " + libraryPath() + " " + root + "/bin/libzor.so";
        ASSERT_EQ(std::system(copy.c_str()), 0);
    }

    void TearDown() override
    {
        // Null when the test never asked for a symbol. The module is closed before its folder is
        // deleted.
        if (module)
            dlclose(module);
        std::system(("rm -rf " + root).c_str());
    }

    // Asks the loader which file holds this very function and takes the library from the same
    // folder: /build/some_test gives /build/libzor.so.
    static std::string libraryPath()
    {
        Dl_info info;
        dladdr(reinterpret_cast<void *>(&libraryPath), &info);
        std::string self = info.dli_fname;
        return self.substr(0, self.rfind('/')) + "/libzor.so";
    }

    void writeFile(const std::string &relative, const std::string &text)
    {
        std::ofstream(root + "/" + relative) << text;
    }

    // Makes a data folder with one message, for 404. A folder that exists already does no harm, so
    // "." makes the root itself the data folder. No logs folder is made here, so finding one later
    // proves that a start created it.
    void makeConf(const std::string &appData)
    {
        mkdir((root + "/" + appData).c_str(), 0755);
        mkdir((root + "/" + appData + "/conf").c_str(), 0755);
        mkdir((root + "/" + appData + "/conf/locales").c_str(), 0755);
        writeFile(appData + "/conf/locales/en-US.lang", R"({"http":{"404":"Not Found"}})");
    }

    template <typename F> F symbol(const char *name)
    {
        if (!module)
            module = dlopen((root + "/bin/libzor.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(module, nullptr) << dlerror();
        return reinterpret_cast<F>(dlsym(module, name));
    }

    // Standard output is captured around the start alone, because a fatal stage reports itself
    // there; printed is replaced at each call.
    bool init(std::string *printed = nullptr)
    {
        auto globalInit = symbol<bool (*)(const wchar_t *, const wchar_t *)>("gGlobalInit");
        testing::internal::CaptureStdout();
        bool started = globalInit(nullptr, nullptr);
        std::string out = testing::internal::GetCapturedStdout();
        if (printed)
            *printed = out;
        return started;
    }

    bool cleanup() { return symbol<bool (*)()>("gGlobalCleanup")(); }

    bool exists(const std::string &relative)
    {
        struct stat info;
        return stat((root + "/" + relative).c_str(), &info) == 0;
    }

    std::string root;
    void *module = nullptr;
};

} // namespace

TEST_F(StartupTest, WithoutZorConfTheParentOfTheModuleFolderHoldsTheData)
{
    makeConf(".");
    std::string printed;
    ASSERT_TRUE(init(&printed)) << printed;
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(exists("logs"));

    auto raiseSrv = symbol<int32_t (*)(int, const wchar_t *, const wchar_t *, ...)>("gRaiseSrvErr");
    auto detail = symbol<const wchar_t *(*)()>("gErrorDetail");
    // The message table holds 404 and not 418, so the second call shows the text used for a code
    // without a message.
    raiseSrv(404, nullptr, nullptr);
    EXPECT_STREQ(detail(), L"Not Found");
    raiseSrv(418, nullptr, nullptr);
    EXPECT_STREQ(detail(), L"Unknown error");
    EXPECT_TRUE(cleanup());
}

TEST_F(StartupTest, StartsOnceUnderTheCountAndStopsWithTheLastCleanup)
{
    makeConf("data");
    writeFile("bin/zor.conf", R"({"appdata":"../data"})");
    // The count goes to 1 and 2, back to 1 with the language still there, then to 0 where it is
    // released. The third start begins again from 0.
    ASSERT_TRUE(init());
    ASSERT_TRUE(init());
    auto lookup = symbol<void *(*)()>("gI18nCurrentLang");
    EXPECT_TRUE(cleanup());
    EXPECT_NE(lookup(), nullptr) << "the first cleanup only counts down";
    EXPECT_TRUE(cleanup());
    EXPECT_EQ(lookup(), nullptr);
    ASSERT_TRUE(init()) << "a stopped library starts again";
    EXPECT_TRUE(cleanup());
}

TEST_F(StartupTest, ACleanupWithoutAStartLeavesTheNextStartWhole)
{
    makeConf(".");
    // This must not push the count below zero, or the next start would not be seen as the first.
    // The logs folder and the language show that the start did its work.
    EXPECT_TRUE(cleanup());
    ASSERT_TRUE(init());
    EXPECT_TRUE(exists("logs"));
    EXPECT_NE(symbol<void *(*)()>("gI18nCurrentLang")(), nullptr);
    EXPECT_TRUE(cleanup());
}

TEST_F(StartupTest, EachFatalStageUndoesEverything)
{
    // No conf folder: the environment stage fails before the log folder is made.
    makeConf("other");
    // The path is relative to the folder of the module, so it means root/missing, which nobody
    // made; the folder "other" plays no part.
    writeFile("bin/zor.conf", R"({"appdata":"../missing"})");
    std::string printed;
    EXPECT_FALSE(init(&printed));
    EXPECT_EQ(printed, "Fatal: xEnvironInit failed.\n");
    EXPECT_FALSE(exists("missing/logs"));
    // Had the failed start been counted, this one would just raise the count and return true.
    EXPECT_FALSE(init(&printed)) << "a failed start leaves the count at zero";

    // A conf folder without any message table fails the language stage.
    makeConf("nolang");
    std::remove((root + "/nolang/conf/locales/en-US.lang").c_str());
    writeFile("bin/zor.conf", R"({"appdata":"../nolang"})");
    EXPECT_FALSE(init(&printed));
    EXPECT_EQ(printed, "Fatal: gI18nSetCurrentLang failed.\n");

    // Now a good configuration starts, which it could not if a stage had
    // been left half done.
    makeConf("good");
    // The name between percent signs is replaced from the environment, so the variable must be set
    // before init(). It also shows that an absolute path is accepted.
    writeFile("bin/zor.conf", R"({"appdata":"%ZOR_TEST_APPDATA%"})");
    setenv("ZOR_TEST_APPDATA", (root + "/good").c_str(), 1);
    ASSERT_TRUE(init(&printed)) << printed;
    EXPECT_TRUE(exists("good/logs"));
    EXPECT_TRUE(cleanup());
}

TEST_F(StartupTest, AnUnreadableZorConfCountsAsMissing)
{
    makeConf(".");
    // The text is no JSON, so the start falls back to the parent of the module folder, the root,
    // where makeConf(".") put the data.
    writeFile("bin/zor.conf", "{not json");
    ASSERT_TRUE(init());
    EXPECT_TRUE(exists("logs"));
    EXPECT_TRUE(cleanup());
}
