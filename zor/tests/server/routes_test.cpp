/*
 * Sends HTTP requests to a server started afresh for each test and checks which route answers,
 * what the path captures and which error text comes back. The fixture creates ann/plan, the one
 * repository the tests then look up, so a listing can expect exactly one entry. Answer reduces a
 * reply to status and message for the tables of cases, while a test that looks at data members
 * parses and frees the JSON itself. Each request carries the administrator's login, so the
 * refusals expected here do not come from missing rights.
 */
#include <string>

#include "server_support.h"
#include "zor/json.h"

namespace {

// Returns a copy, so the result outlives the tree. The placeholder keeps a null pointer out of the
// wstring and makes an absent member fail a comparison visibly.
std::wstring Text(const gJson *json, const wchar_t *path)
{
    const wchar_t *value = gJsonPathGetString(json, path);
    return value ? value : L"<none>";
}

class RoutesTest : public ServerTest {
protected:
    void SetUp() override
    {
        // Has to come first: it creates the scratch root that Configuration() writes into the
        // JSON.
        ServerTest::SetUp();
        ASSERT_TRUE(Start(Configuration()));
        RawReply made = Exchange(port(), "POST", "/repos", "{\"query\":{\"owner\":\"ann\",\"name\":\"plan\"}}", kAdmin);
        ASSERT_EQ(made.status, 200) << made.body;
    }

    // The status and the error message of a reply.
    std::pair<int, std::wstring> Answer(const std::string &method, const std::string &path)
    {
        RawReply reply = Exchange(port(), method, path, "", kAdmin);
        gJson *body = reply.json();
        // Copied out before the tree is freed below; a reply without readable JSON still yields a
        // comparable text.
        std::wstring message = body ? Text(body, L"error.message") : L"<no body>";
        gJsonFree(body);
        return {reply.status, message};
    }
};

TEST_F(RoutesTest, TheFirstMatchingRouteAnswers)
{
    struct Case {
        const char *method;
        const char *path;
        int status;
    } cases[] = {
        // The commits route, not the repository route behind it.
        {"GET", "/repos/ann/plan/commits", 200},
        {"GET", "/Repos/ann/plan/COMMITS", 200},
        {"POST", "/repos/ann/plan/objects/missings", 400},
        {"POST", "/repos/ann/plan/tables/0123456789012345678901234567890123456789/pull", 400},
        {"POST", "/repos/ann/plan/rms", 400},
        {"POST", "/rms", 400},
        // Combinations that no route lists.
        {"PUT", "/repos/ann/plan/commits", 400},
        {"GET", "/repos/ann/plan/blobs", 400},
        {"POST", "/repos/ann/plan/tables/0123456789012345678901234567890123456789/merge", 400},
        {"GET", "/rms", 400},
        {"POST", "/rms/users", 400},
        {"DELETE", "/repos/ann", 400},
        {"GET", "/repos/ann/plan/nothing", 400},
        {"PATCH", "/repos/ann/plan", 400},
        {"GET", "/other/path", 404},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Answer(c.method, c.path).first, c.status) << c.method << " " << c.path;
    EXPECT_EQ(Answer("PUT", "/repos/ann/plan/commits").second, L"Bad Request: Bad Request");
}

TEST_F(RoutesTest, TheBaseIsCapturedAndCapturesWinOverTheQuery)
{
    // %3A decodes to a colon, so the query offers :owner=bob and :repo=x against the captured ann
    // and plan. The prefix /svc/api is the base, which comes back in data.url.
    RawReply reply = Exchange(port(), "GET", "/svc/api/repos/ann/plan?%3Aowner=bob&%3Arepo=x", "", kAdmin);
    ASSERT_EQ(reply.status, 200) << reply.body;
    gJson *body = reply.json();
    EXPECT_EQ(Text(body, L"data.url"), L"/svc/api/repos/ann/plan");
    EXPECT_EQ(Text(body, L"data.owner"), L"ann");
    EXPECT_EQ(Text(body, L"data.repo"), L"plan");
    EXPECT_EQ(Text(body, L"data.type"), L"repo");
    EXPECT_EQ(Text(body, L"data.id").size(), 40u);
    gJsonFree(body);

    // Listing: of one owner, and of every owner.
    for (const char *path : {"/repos/ann", "/repos"}) {
        reply = Exchange(port(), "GET", path, "", kAdmin);
        ASSERT_EQ(reply.status, 200) << path;
        body = reply.json();
        // Stops the test on an empty list, before entry 0 is read.
        ASSERT_EQ(gJsonArraySize(gJsonPathGet(body, L"data.entries")), 1u) << path;
        EXPECT_EQ(Text(gJsonArrayAt(gJsonPathGet(body, L"data.entries"), 0), L"url"), L"/repos/ann/plan");
        gJsonFree(body);
    }
    EXPECT_EQ(Answer("GET", "/repos/nobody").first, 404);
}

TEST_F(RoutesTest, RepositoryLookupErrors)
{
    // "none" and "nobody" are well-formed names and get 404. The escapes decode to "..", a
    // backslash and a colon, and such names get 400 with the field named.
    struct Case {
        const char *path;
        int status;
        const wchar_t *message;
    } cases[] = {
        {"/repos/ann/none/commits", 404, L"The repository none does not exist.: Not Found"},
        {"/repos/nobody/plan/commits", 404, L"The repository plan does not exist.: Not Found"},
        {"/repos/%2E%2E/plan/commits", 400, L"The field :owner is invalid.: Bad Request"},
        {"/repos/ann/%2e%2e/commits", 400, L"The field :repo is invalid.: Bad Request"},
        {"/repos/a%5Cb/plan/commits", 400, L"The field :owner is invalid.: Bad Request"},
        {"/repos/ann/plan%3A/commits", 400, L"The field :repo is invalid.: Bad Request"},
    };
    for (const Case &c : cases) {
        auto answer = Answer("GET", c.path);
        EXPECT_EQ(answer.first, c.status) << c.path;
        EXPECT_EQ(answer.second, c.message) << c.path;
    }
}

} // namespace
