// A working copy's rights file refreshed from a live server.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "repository_support.h"
#include "zor/authdb.h"
#include "zor/error.h"
#include "zor/http.h"
#include "zor/notify.h"
#include "zor/path.h"

namespace {

// The callback receives only the gNotify pointer and casts it back to Errors. That works because
// table is the first member and so shares the address of the whole object; a member placed before
// it would break the cast.
struct Errors {
    gNotify table{};
    std::vector<std::wstring> lines;
    Errors()
    {
        // The text is copied into a std::wstring, so the collected lines don't depend on the
        // reporter's buffer.
        table.error = [](gNotify *n, const wchar_t *text) { reinterpret_cast<Errors *>(n)->lines.push_back(text); };
    }
};

class RightsFile : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        local_ = Repository(gRepositoryInit(Widen(root() + "/work").c_str(), false));
        ASSERT_TRUE(local_);
        wchar_t path[G_PATH_MAX];
        ASSERT_TRUE(gAuthdbPath(path, local_.get()));
        file_ = path;
        url_ = L"http://127.0.0.1:" + std::to_wstring(port()) + L"/repos/ann/plan";
    }
    void TearDown() override
    {
        // Releases the request of the last Refresh before the base class takes its own set-up
        // down.
        gHttpRequestFree(request_);
        local_.reset();
        RepositoryTest::TearDown();
    }

    // Refreshes the file as the user.
    bool Refresh(const wchar_t *user, const wchar_t *url = nullptr)
    {
        // Each refresh drops the request of the one before it, so the fixture holds at most one.
        // On the first call request_ is still null.
        gHttpRequestFree(request_);
        request_ = gHttpRequestNew(url ? url : url_.c_str());
        gHttpRequestSetAccount(request_, user, Widen(kUserCode).c_str());
        return gAuthdbUpdate(request_, &errors_.table, url ? url : url_.c_str(), file_.c_str());
    }
    std::string Contents() const
    {
        // Binary mode keeps every byte, so a test can prove that the file was not touched. A
        // missing file reads as an empty string.
        std::ifstream in(Narrow(file_.c_str()), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The temporary stream closes at the end of the statement, so the text has been handed to the
    // file before the next call reads it.
    void Put(const std::string &text) { std::ofstream(Narrow(file_.c_str()), std::ios::binary) << text; }
    Json Document() const { return Json(gJsonReadFile(file_.c_str())); }
    // The file with a member the server never writes, so that a rewrite
    // shows.
    void Mark()
    {
        // A failed ASSERT here leaves Mark but not the calling test, which goes on with the file
        // as it is.
        Json document = Document();
        ASSERT_TRUE(gJsonPathSetBool(document.get(), L"settings.marked", true));
        ASSERT_TRUE(gJsonWriteFile(document.get(), file_.c_str()));
    }
    // The temporary document lives until the end of the full expression, so the pointer from get()
    // is valid during the lookup.
    bool Marked() const { return gJsonPathExists(Document().get(), L"settings.marked"); }
    // Refreshes with current stamps until the server answers "unchanged":
    // other test programs may rewrite the server-wide rights meanwhile.
    bool RefreshUnchanged()
    {
        // The marker is set anew in each round because a rewrite drops it. A failed refresh ends
        // the loop at once, and ten rewrites in a row count as failure. On success the marker is
        // still in the file.
        for (int attempt = 0; attempt < 10; ++attempt) {
            Mark();
            if (!Refresh(L"writer"))
                return false;
            if (Marked())
                return true;
        }
        return false;
    }

    Repository local_;
    std::wstring file_, url_;
    gHttpRequest *request_ = nullptr;
    Errors errors_;
};

TEST_F(RightsFile, IsWrittenForTheUserAndRewrittenOnlyWhenTheServersRightsChange)
{
    ASSERT_TRUE(Refresh(L"writer"));
    Json first = Document();
    EXPECT_EQ(Text(first.get(), L"header.user"), "writer");
    EXPECT_EQ(Text(first.get(), L"header.sid2").size(), 40u);
    EXPECT_FALSE(gJsonPathExists(first.get(), L"settings.changed"));
    gAuthdb *rights = gAuthdbOpen(local_.get());
    ASSERT_NE(rights, nullptr);
    // Equality rather than a bit test: the writer gets read and write and no further bit.
    EXPECT_EQ(gAuthdbEntryMode(rights, L"Plans/a.dwx"), gPrivRead | gPrivWrite);
    EXPECT_FALSE(gAuthAllowProcessRef(rights));
    gAuthdbFree(rights);

    // Current stamps: the file is not rewritten.
    ASSERT_TRUE(RefreshUnchanged());

    // A change of the repository's rights reaches the file.
    Repository repository = Open();
    // The default changes on the server's side only, which makes the stamps in the local file out
    // of date.
    ASSERT_EQ(Rights()->settingsSetDefault(repository.get(), gPrivRead), gAuthOk);
    Mark();
    ASSERT_TRUE(Refresh(L"writer"));
    EXPECT_FALSE(Marked());
    EXPECT_EQ(Number(Document().get(), L"settings.default"), gPrivRead);
    // Covers all refreshes of this test, those inside RefreshUnchanged included.
    EXPECT_TRUE(errors_.lines.empty());
}

TEST_F(RightsFile, AFileOfAnotherUserOrWithoutItsSettingsIsFetchedWhole)
{
    ASSERT_TRUE(Refresh(L"writer"));
    // Establishes that the stamps are current, so the full fetch further down can be put down to
    // the missing default.
    ASSERT_TRUE(RefreshUnchanged());
    Json document = Document();

    // Without its default the file is incomplete: the refresh forces the
    // whole summary although the stamps are current.
    ASSERT_TRUE(gJsonPathRemove(document.get(), L"settings.default"));
    ASSERT_TRUE(gJsonPathSetBool(document.get(), L"settings.marked", true));
    ASSERT_TRUE(gJsonWriteFile(document.get(), file_.c_str()));
    ASSERT_TRUE(Refresh(L"writer"));
    EXPECT_FALSE(Marked());
    // The removed member is back with the server's value, which shows that the content was fetched
    // and not merely the marker dropped.
    EXPECT_EQ(Number(Document().get(), L"settings.default"), gPrivNone);

    // The same stamps written for another user do not count.
    ASSERT_TRUE(Refresh(L"reader"));
    EXPECT_EQ(Text(Document().get(), L"header.user"), "reader");
    gAuthdb *rights = gAuthdbOpen(local_.get());
    ASSERT_NE(rights, nullptr);
    EXPECT_TRUE(gAuthdbEntryReadable(rights, L"Plans/a.dwx"));
    EXPECT_FALSE(gAuthdbEntryWritable(rights, L"Plans/a.dwx"));
    gAuthdbFree(rights);
}

TEST_F(RightsFile, AFailedRefreshLeavesTheFileAndReports)
{
    Put("{\"header\":{\"user\":\"writer\"}}");
    std::wstring closed = L"http://127.0.0.1:" + std::to_wstring(FreePort()) + L"/repos/ann/plan";
    // Cuts the four letters of "plan" and appends "none", giving ".../repos/ann/none": the server
    // answers, but at a path with no repository.
    std::wstring missing = url_.substr(0, url_.size() - 4) + L"none";
    for (const std::wstring &url : {closed, missing}) {
        // errors_ is shared by both rounds; without the clearing the second one would count two
        // lines.
        errors_.lines.clear();
        EXPECT_FALSE(Refresh(L"writer", url.c_str())) << Narrow(url.c_str());
        EXPECT_EQ(Contents(), "{\"header\":{\"user\":\"writer\"}}");
        // ASSERT, because the next check reads the first element.
        ASSERT_EQ(errors_.lines.size(), 1u) << Narrow(url.c_str());
        EXPECT_NE(errors_.lines[0].find(L"summary"), std::wstring::npos) << Narrow(errors_.lines[0].c_str());
    }
    // Holds the class left by the last round, so a missing repository counts as a network error
    // too.
    EXPECT_EQ(gErrorClass(), gErrNet);
    // An empty user name is an argument error, a class apart from the network failures above.
    EXPECT_FALSE(Refresh(L""));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

} // namespace
