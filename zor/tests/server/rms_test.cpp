/*
 * Posts JSON queries to the server's rights service and checks the HTTP statuses and JSON answers.
 * A query names a target and an operation; those on users and groups go to /rms itself, those on
 * roles and settings go through the fixture's repository. One test drives a table of requests, one
 * sets up a role with its path setting, and one follows the stamps that tell whether a rights
 * summary has changed. Within a test the order matters, because later requests rely on what
 * earlier ones stored.
 */
#include "repository_support.h"

namespace {

// The args are pasted in as they stand, without escaping, so callers pass finished JSON pairs.
// Query("group", "get-root") gives {"query":{"target":"group","name":"get-root"}}, with no args
// member at all.
std::string Query(const std::string &target, const std::string &name, const std::string &args = "")
{
    return "{\"query\":{\"target\":\"" + target + "\",\"name\":\"" + name + "\"" +
           (args.empty() ? "" : ",\"args\":{" + args + "}") + "}}";
}

class RmsTest : public RepositoryTest {
protected:
    RawReply Server(const std::string &body, const std::string &headers = kAdmin)
    {
        return Exchange(port(), "POST", "/rms", body, headers);
    }
    RawReply Repo(const std::string &body, const std::string &headers = kAdmin)
    {
        return Call("POST", "/rms", body, headers);
    }
};

TEST_F(RmsTest, QueriesReachTheirOperationsAndAnswerInTheRightsReply)
{
    const std::string code = std::string("\"password\":\"") + kUserCode + "\"";
    // Rows run top to bottom against one server: the first creates carl, whom later rows use, and
    // the second create of team fails because the first succeeded. Here 400 answers a query with a
    // missing or unusable part, 500 one whose operation was refused or is unknown, and 403 a
    // listing asked for without a login.
    struct Case {
        std::string body;
        std::string headers;
        int status;
        std::string reply; // the whole body, or "" to skip
    } cases[] = {
        {Query("USER", "Create", "\"login\":\"carl\",\"name\":\"Carl\"," + code), kAdmin, 200,
         "{\"data\":{\"status\":100,\"type\":\"auth\"}}"},
        {Query("user", "dis-name", "\"login\":\"carl\"," + code), "", 200,
         "{\"data\":{\"result\":{\"name\":\"Carl\"},\"status\":100,\"type\":\"auth\"}}"},
        {Query("user", "check", "\"login\":\"carl\",\"password\":\"bad\""), "", 500, ""},
        {Query("user", "login", "\"login\":\"carl\"," + code), "", 200, ""},
        {Query("user", "login", "\"login\":\"carl\"," + code + ",\"power\":true"), "", 500, ""},
        {Query("user", "get-info", "\"login\":\"carl\""), kReader, 200, ""},
        {Query("user", "list"), "", 403, ""},
        // A user changes his own password, not another's.
        {Query("user", "reset-password", "\"login\":\"Reader\"," + code), kReader, 200, ""},
        {Query("user", "reset-password", "\"login\":\"carl\"," + code), kReader, 500, ""},
        {Query("user", "create", "\"login\":\"x\"," + code), kReader, 500, ""},
        {Query("user", "create", "\"login\":\"x\""), kAdmin, 400, ""},
        {Query("group", "rename", "\"id\":-1,\"name\":\"x\""), kAdmin, 400, ""},
        {Query("group", "get-root"), kAdmin, 200,
         "{\"data\":{\"result\":{\"result\":0},\"status\":100,\"type\":\"auth\"}}"},
        {Query("group", "create", "\"name\":\"team\""), kAdmin, 200, ""},
        {Query("group", "create", "\"name\":\"team\""), kAdmin, 500, ""},
        {Query("group", "bogus"), kAdmin, 500, ""},
        {"{\"query\":{\"target\":\"user\"}}", kAdmin, 400, ""},
        {"", kAdmin, 400, ""},
    };
    for (const Case &c : cases) {
        RawReply reply = Server(c.body, c.headers);
        EXPECT_EQ(reply.status, c.status) << c.body << " " << reply.body;
        if (!c.reply.empty()) {
            EXPECT_EQ(reply.body, c.reply) << c.body;
        }
    }

    // A failed check answers its status and nothing else.
    Json refused = Body(Server(Query("user", "check", "\"login\":\"carl\",\"password\":\"bad\"")));
    EXPECT_NE(Number(refused.get(), L"data.status"), 100);
    EXPECT_FALSE(gJsonPathExists(refused.get(), L"data.result"));
    // A department that exists still answers its id.
    Json twice = Body(Server(Query("group", "create", "\"name\":\"team\"")));
    EXPECT_EQ(Number(twice.get(), L"data.status"), gAuthExists);
    // The refused create gives -1 here; the lookup by name below gives the real gid, above 0 and
    // so distinct from the root's 0.
    EXPECT_EQ(Number(twice.get(), L"data.result.result"), -1);
    Json found = Body(Server(Query("group", "get", "\"name\":\"team\"")));
    EXPECT_GT(Number(found.get(), L"data.result.gid"), 0);

    // Target and operation are matched without regard to case. The five are carl and four accounts
    // of the fixture; both attempts to create x were refused.
    Json listed = Body(Server(Query("User", "LIST")));
    EXPECT_EQ(Count(listed.get(), L"data.result"), 5u);
    // A query has to be a POST to the exact path; another method or a longer path gives 400. A
    // missing repository gives 404 although its query is well formed.
    EXPECT_EQ(Exchange(port(), "GET", "/rms", "", kAdmin).status, 400);
    EXPECT_EQ(Exchange(port(), "POST", "/rms/users", Query("user", "list"), kAdmin).status, 400);
    EXPECT_EQ(Call("GET", "/rms").status, 400);
    EXPECT_EQ(Exchange(port(), "POST", "/repos/ann/none/rms", Query("role", "list"), kAdmin).status, 404);
}

TEST_F(RmsTest, RolesAndSettingsOfARepository)
{
    EXPECT_EQ(Repo(Query("settings", "set-default", "\"setting\":112")).status, 200);
    EXPECT_EQ(Repo(Query("settings", "get-default"), kReader).body,
              "{\"data\":{\"result\":{\"setting\":112},\"status\":100,\"type\":\"auth\"}}");
    // The writer may not change the default; the refusal is a 500 from the operation, not a 403.
    EXPECT_EQ(Repo(Query("settings", "set-default", "\"setting\":16"), kWriter).status, 500);
    EXPECT_EQ(Repo(Query("role", "create", "\"name\":\"guests\"")).status, 200);
    EXPECT_EQ(Repo(Query("role", "add-user", "\"name\":\"guests\",\"user\":\"nobody\"")).status, 200);
    EXPECT_EQ(Repo(Query("settings", "add-setting", "\"path\":\"docs\",\"role\":\"guests\",\"setting\":16")).status,
              200);
    Json members = Body(Repo(Query("role", "member-list", "\"name\":\"guests\""), kNobody));
    EXPECT_EQ(Count(members.get(), L"data.result"), 1u);
    // The user nobody was given no setting of his own here; the single entry reaches him through
    // the role guests.
    Json settings = Body(Repo(Query("settings", "user-settings", "\"user\":\"nobody\"")));
    ASSERT_EQ(Count(settings.get(), L"data.result"), 1u);
    EXPECT_EQ(Text(gJsonArrayAt(gJsonPathGet(settings.get(), L"data.result"), 0), L"setting.path"), "docs");
    Json roles = Body(Repo(Query("role", "list")));
    // Three roles were there before guests was added.
    EXPECT_EQ(Count(roles.get(), L"data.result"), 4u);
    EXPECT_EQ(Repo(Query("role", "create", "\"name\":\"guests\"")).status, 500);
    EXPECT_EQ(Repo(Query("settings", "list-settings")).status, 400);
}

TEST_F(RmsTest, TheRightsSummaryIsSentOnlyWhenItChanged)
{
    // Asks as the writer, whoever the user in question is. The stamps are the ones the caller
    // holds, "" for none, and force goes in as a bare JSON boolean.
    auto summary = [&](const std::string &user, const std::string &sid1, const std::string &sid2, bool force) {
        return Body(Repo(Query("settings", "local-db",
                               "\"user\":\"" + user + "\",\"sid1\":\"" + sid1 + "\",\"sid2\":\"" + sid2 +
                                   "\",\"force\":" + (force ? "true" : "false")),
                         kWriter));
    };
    Json first = summary("writer", "", "", true);
    EXPECT_EQ(Number(first.get(), L"data.status"), 100);
    EXPECT_EQ(Text(first.get(), L"data.result.header.user"), "writer");
    EXPECT_TRUE(gJsonPathGetBool(first.get(), L"data.result.settings.changed"));
    EXPECT_EQ(Count(first.get(), L"data.result.settings.entries"), 1u);
    EXPECT_EQ(Number(first.get(), L"data.result.settings.default"), gPrivNone);
    EXPECT_FALSE(gJsonPathGetBool(first.get(), L"data.result.settings.refop"));
    EXPECT_EQ(Text(first.get(), L"data.result.header.sid2").size(), 40u);

    // Current stamps answer "unchanged". Other test programs may rewrite the
    // server-wide file meanwhile; the stamps then differ and we ask again.
    std::string sid1 = Text(first.get(), L"data.result.header.sid1");
    std::string sid2 = Text(first.get(), L"data.result.header.sid2");
    bool unchanged = false;
    // Up to ten tries. A changed answer is accepted only if sid1, the stamp of the server-wide
    // file, has moved; the new value is then sent on the next try. sid2 is kept, because this
    // repository's rights are left alone until the loop is done.
    for (int attempt = 0; attempt < 10 && !unchanged; ++attempt) {
        Json again = summary("writer", sid1, sid2, false);
        unchanged = !gJsonPathGetBool(again.get(), L"data.result.settings.changed");
        if (!unchanged) {
            ASSERT_NE(Text(again.get(), L"data.result.header.sid1"), sid1);
            sid1 = Text(again.get(), L"data.result.header.sid1");
        } else {
            EXPECT_FALSE(gJsonPathExists(again.get(), L"data.result.settings.entries"));
        }
    }
    EXPECT_TRUE(unchanged);

    // A change of the repository's rights changes its stamp.
    Repository repository = Open();
    // The rights are changed directly, not by a query, so the stamp has to follow the stored
    // rights.
    ASSERT_EQ(Rights()->settingsSetDefault(repository.get(), gPrivRead), gAuthOk);
    Json changed = summary("writer", sid1, sid2, false);
    EXPECT_TRUE(gJsonPathGetBool(changed.get(), L"data.result.settings.changed"));
    EXPECT_NE(Text(changed.get(), L"data.result.header.sid2"), sid2);
    EXPECT_EQ(Number(changed.get(), L"data.result.settings.default"), gPrivRead);

    // Empty stamps bring the summary even without force. The default just set to gPrivRead does
    // not bind the administrator, who gets gPrivAll.
    Json administrator = summary("RERIR", "", "", false);
    EXPECT_EQ(Number(administrator.get(), L"data.result.settings.default"), gPrivAll);
    EXPECT_EQ(Repo(Query("settings", "local-db", "\"user\":\"writer\""), kWriter).status, 400);
}

} // namespace
