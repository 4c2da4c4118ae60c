/*
 * Drives the server's repository routes over HTTP and holds each answer against what then lies on
 * disk below root()/repos. The fixture has already created ann/plan, so the counts in every test
 * start from that one repository. A request goes out through Exchange, its reply is parsed by
 * Body, and Text or Count read members by path. Where a reply cannot show the effect, the tests
 * look at the folders directly or ask the rights table. Within a test the requests build on one
 * another, so their order matters.
 */
#include "repository_support.h"

#include <filesystem>
#include <string>
#include <vector>

#include "zor/file.h"
#include "zor/path.h"
#include "zor/repository.h"

namespace {

using ReposTest = RepositoryTest;

// Builds the JSON body of a create request. The text in more lands inside the query object right
// after the name, so it must begin with a comma. Nothing is escaped: a quote or backslash in an
// argument would break the JSON.
std::string Create(const std::string &owner, const std::string &name, const std::string &more = "")
{
    return "{\"query\":{\"owner\":\"" + owner + "\",\"name\":\"" + name + "\"" + more + "}}";
}

// The rows run in order against one server. bob/site is created and then renamed to plan, and
// bob/other is created and survives a refused rename, so the reads after them and the counts
// further down depend on the rows before.
TEST_F(ReposTest, CreateListReadRenameAndDelete)
{
    struct Case {
        const char *method;
        const char *path;
        std::string body;
        int status;
        const char *message; // the error message, or "" for success
    } cases[] = {
        {"POST", "/repos", Create("ann", "plan"), 409, "The repository plan already exists.: Conflict"},
        {"POST", "/repos", Create("a/b", "x"), 400, "The field owner is invalid.: Bad Request"},
        {"POST", "/repos", Create("ann", ".."), 400, "The field name is invalid.: Bad Request"},
        {"POST", "/repos", "", 400, "The field owner is required.: Bad Request"},
        {"POST", "/repos", Create("bob", "site"), 200, ""},
        {"POST", "/repos/bob/site", "{\"query\":{\"newname\":\"plan\"}}", 200, ""},
        {"POST", "/repos/ann/plan", "{\"query\":{}}", 400, "The field newname is required.: Bad Request"},
        // Renaming onto an existing repository leaves both as they were.
        {"POST", "/repos", Create("bob", "other"), 200, ""},
        {"POST", "/repos/bob/other", "{\"query\":{\"newname\":\"plan\"}}", 500,
         "The server failed to carry out the request.: Internal Server Error"},
        {"GET", "/repos/bob/other", "", 200, ""},
        {"GET", "/repos/bob/plan", "", 200, ""},
        {"GET", "/repos/nobody", "", 404, "The owner nobody does not exist.: Not Found"},
        {"DELETE", "/repos/ann", "", 400, "Bad Request: Bad Request"},
        {"DELETE", "/repos/bob/none", "", 404, "The repository none does not exist.: Not Found"},
    };
    for (const Case &c : cases) {
        RawReply reply = Exchange(port(), c.method, c.path, c.body, kAdmin);
        Json body = Body(reply);
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.path << " " << reply.body;
        // A row with an empty message checks the status alone.
        if (*c.message) {
            EXPECT_EQ(Text(body.get(), L"error.message"), c.message) << c.path;
        }
    }

    // Create and rename answer the record itself.
    RawReply made = Exchange(port(), "POST", "/svc/repos", Create("bob", "extra"), kAdmin);
    // This request used the /svc prefix, and the url in the record carries it as well.
    Json record = Body(made);
    EXPECT_EQ(Text(record.get(), L"type"), "repo");
    EXPECT_EQ(Text(record.get(), L"url"), "/svc/repos/bob/extra");
    EXPECT_EQ(Text(record.get(), L"id").size(), 40u);

    // By now bob holds plan (once site), other and extra, which makes three.
    RawReply list = Exchange(port(), "GET", "/repos/bob", "", kAdmin);
    Json listed = Body(list);
    ASSERT_EQ(Count(listed.get(), L"data.entries"), 3u) << list.body;
    Json all = Body(Exchange(port(), "GET", "/repos", "", kAdmin));
    // Without an owner the listing spans all owners: bob's three and ann/plan give four.
    EXPECT_EQ(Count(all.get(), L"data.entries"), 4u);

    EXPECT_EQ(Exchange(port(), "DELETE", "/repos/bob/plan", "", kAdmin).status, 200);
    EXPECT_FALSE(gPathExists(Widen(root() + "/repos/bob/plan").c_str()));
    EXPECT_EQ(Exchange(port(), "GET", "/repos/bob/plan", "", kAdmin).status, 404);
}

// A delete sets the folder aside whole before it removes it; what a removal
// that failed leaves is no repository to any route, nor to the listings,
// and goes with the server's next start.
TEST_F(ReposTest, ADeletedRepositoryGoesWholeAndItsRemainsAreNoRepository)
{
    // The remains are a full copy of a working repository, so nothing but the folder's name can
    // keep them out of the listings.
    std::filesystem::copy(root() + "/repos/ann/plan", root() + "/repos/ann/;deleted;left",
                          std::filesystem::copy_options::recursive);
    ASSERT_EQ(Count(Body(Exchange(port(), "GET", "/repos/ann", "", kAdmin)).get(), L"data.entries"), 1u);
    ASSERT_EQ(Exchange(port(), "DELETE", "/repos/ann/plan", "", kAdmin).status, 200);
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(root() + "/repos/ann"))
        left.push_back(entry.path().filename().string());
    // The delete removed its own folder completely and did not touch the older remains.
    EXPECT_EQ(left, std::vector<std::string>{";deleted;left"});
    // An owner whose folder is still there gets an empty list, not the 404 of an unknown owner.
    EXPECT_EQ(Exchange(port(), "GET", "/repos/ann", "", kAdmin).body, "{\"data\":{\"entries\":[]}}");

    // The next start takes the remains away.
    Stop();
    ASSERT_TRUE(Start(Configuration()));
    // is_empty throws for a missing folder, so this also shows that the owner's folder outlives
    // the cleaning.
    EXPECT_TRUE(std::filesystem::is_empty(root() + "/repos/ann"));
}

// ann/plan is the sole repository at the start, so deleting it empties the service. The body is
// compared as a whole: entries must be there as an empty array, not be null or missing.
TEST_F(ReposTest, AnEmptyServiceListsNothing)
{
    ASSERT_EQ(Exchange(port(), "DELETE", "/repos/ann/plan", "", kAdmin).status, 200);
    RawReply reply = Exchange(port(), "GET", "/repos", "", kAdmin);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "{\"data\":{\"entries\":[]}}");
}

TEST_F(ReposTest, ATemplateGivesItsFoldersAndOnlyTheCreatorAdministers)
{
    // One folder with two files: the first is expected in the copy, the drawing is not.
    CommitFiles({{"plans/.gitkeep", "x"}, {"plans/a.dwx", "drawing"}});
    gAuthService *rights = Rights();
    std::wstring code = Widen(kUserCode);
    // Unlike the users made in SetUp, boss has the first of the two flags set; the create request
    // below is sent with this login.
    ASSERT_EQ(rights->userCreate(L"boss", nullptr, code.c_str(), nullptr, true, false), gAuthOk);
    {
        // The block closes this handle before the server is asked to copy the repository.
        Repository plan = Open();
        // Makes writer an administrator of the template, so that roles carried over by mistake
        // would show up as a second member in the copy.
        ASSERT_EQ(rights->roleAddUser(plan.get(), L"administrator", L"writer"), gAuthOk);
    }
    RawReply made =
        Exchange(port(), "POST", "/repos", Create("bob", "copy", ",\"tmpl_owner\":\"ann\",\"tmpl_name\":\"plan\""),
                 Login("boss", kUserCode));
    ASSERT_EQ(made.status, 200) << made.body;
    Repository copy(gRepositoryOpenBare(Widen(root() + "/repos/bob/copy").c_str()));
    gJson *members = nullptr;
    ASSERT_EQ(rights->roleMemberList(copy.get(), L"administrator", &members), gAuthOk);
    // Takes ownership of the list, so it is freed even when an assertion below leaves the test.
    Json held(members);
    ASSERT_EQ(gJsonArraySize(members), 1u);
    EXPECT_EQ(Text(gJsonArrayAt(members, 0), L"username"), "boss");

    // The template's folders came along, its files did not.
    Json listing = Body(Exchange(port(), "GET", "/repos/bob/copy/commits?limit=1", "", kAdmin));
    // With limit=1 the listing holds one commit, and its tree id leads to the content of the copy.
    std::string treeId = Text(gJsonArrayAt(gJsonPathGet(listing.get(), L"data.entries"), 0), L"tree");
    Json entries = Body(Exchange(port(), "GET", "/repos/bob/copy/trees/" + treeId, "", kAdmin));
    // Two entries, the second being .gitkeep, leave no room for a.dwx beside the folder.
    ASSERT_EQ(Count(entries.get(), L"data.entries"), 2u);
    EXPECT_EQ(Text(gJsonArrayAt(gJsonPathGet(entries.get(), L"data.entries"), 1), L"name"), ".gitkeep");
}

TEST_F(ReposTest, AFailedCreateLeavesNothingBehind)
{
    // A template whose objects are gone opens but cannot be copied.
    RawReply made = Exchange(port(), "POST", "/repos", Create("tmpl", "broken"), kAdmin);
    ASSERT_EQ(made.status, 200);
    ASSERT_TRUE(gDirRemove(Widen(root() + "/repos/tmpl/broken/objects").c_str(), true, true));
    // An empty objects folder is put back so that the template lacks its objects but keeps its
    // layout.
    ASSERT_TRUE(gDirMake(Widen(root() + "/repos/tmpl/broken/objects").c_str(), false));

    std::string body = Create("new", "site", ",\"tmpl_owner\":\"tmpl\",\"tmpl_name\":\"broken\"");
    EXPECT_EQ(Exchange(port(), "POST", "/repos", body, kAdmin).status, 500);
    // The owner new did not exist before the request, so its folder must be gone too, not just
    // new/site.
    EXPECT_FALSE(gPathExists(Widen(root() + "/repos/new").c_str()));
    // The same name works at once without the template, so the failed attempt left nothing that
    // blocks it.
    EXPECT_EQ(Exchange(port(), "POST", "/repos", Create("new", "site"), kAdmin).status, 200);

    // A failure in an owner's existing folder keeps the folder and the
    // other repositories.
    body = Create("ann", "other", ",\"tmpl_owner\":\"tmpl\",\"tmpl_name\":\"broken\"");
    EXPECT_EQ(Exchange(port(), "POST", "/repos", body, kAdmin).status, 500);
    EXPECT_FALSE(gPathExists(Widen(root() + "/repos/ann/other").c_str()));
    EXPECT_TRUE(gPathExists(Widen(root() + "/repos/ann/plan").c_str()));
}

} // namespace
