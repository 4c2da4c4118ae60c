// Who may do what: every route asked by no login, a wrong code, a reader,
// a writer and the administrator.
#include "repository_support.h"

namespace {

// Gives the destructive cases targets of their own: the repositories spare and gone are renamed
// and deleted, and the branch old is deleted, while the reading cases keep using ann/plan and its
// master branch.
class RulesTest : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        head_ = CommitFiles({{"docs/a.txt", "a"}, {"top.txt", "t"}});
        blob_ = StoreBlob("stored");
        for (const char *name : {"spare", "gone"})
            ASSERT_EQ(Exchange(port(), "POST", "/repos",
                               std::string("{\"query\":{\"owner\":\"ann\",\"name\":\"") + name + "\"}}", kAdmin)
                          .status,
                      200);
        // Branch() puts head_ into the body, so this has to follow the commit.
        ASSERT_EQ(Call("POST", "/branches", Branch("old"), kAdmin).status, 200);
    }

    std::string Branch(const std::string &name) const
    {
        return "{\"query\":{\"name\":\"" + name + "\",\"force\":true,\"target\":{\"type\":\"direct\",\"value\":\"" +
               head_ + "\"}}}";
    }

    // The commit made by SetUp. Branches and tags point at it, and the commit case names it as
    // parent.
    std::string head_;
    std::string blob_;
};

TEST_F(RulesTest, EachRouteAnswersEachLoginAsItsRuleSays)
{
    // The raw octets of the stored blob: id, type, size, content.
    std::string octets;
    // Two hex digits make one octet, "a1" giving 0xa1, so the 40 digits of the id become 20
    // octets.
    for (size_t i = 0; i < 40; i += 2)
        octets += static_cast<char>(std::stoi(blob_.substr(i, 2), nullptr, 16));
    // The explicit count is needed because the literal starts with a zero octet, where a plain C
    // string would end. It adds up as 4 for the type's length, 4 for "blob", 4 for the content's
    // length and 6 for "stored", 18 in all.
    octets += std::string("\0\0\0\4blob\0\0\0\6stored", 18);
    // The push and pull cases use this table, which the /tables case above them creates.
    std::string table = "/tables/00112233445566778899aabbccddeeff00112233";
    std::string tree = "{\"query\":{\"base\":\"" + HeadTree() + "\",\"entries\":[{\"oper\":\"add\",\"id\":\"" + blob_ +
                       "\",\"path\":\"docs/b.txt\",\"mode\":33188}]}}";
    // Built once and sent unchanged by each login. It names no reference to update, and both the
    // writer and the administrator are expected to get 200 with the same parent.
    std::string commit = "{\"query\":{\"author\":\"w\",\"message\":\"m\",\"tree\":\"" +
                         StoreTree({{"docs/a.txt", "changed"}, {"top.txt", "t"}}) + "\",\"parent\":\"" + head_ + "\"}}";
    std::string rms = "{\"query\":{\"target\":\"role\",\"name\":\"list\"}}";
    // Unlike the listing above, this changes the rights: a reader or writer is refused, and on
    // this route that refusal is a 500, not a 403.
    std::string roleCreate = "{\"query\":{\"target\":\"role\",\"name\":\"create\",\"args\":{\"name\":\"r\"}}}";
    struct Case {
        const char *method;
        std::string path; // below /repos/ann/plan unless it starts with "!"
        std::string body;
        // Expected statuses for no login, a wrong code, the reader, the writer and the
        // administrator. The order must match the logins array below.
        int none, wrong, reader, writer, admin;
    } cases[] = {
        {"GET", "!/repos", "", 403, 403, 200, 200, 200},
        {"GET", "!/repos/ann", "", 403, 403, 200, 200, 200},
        {"GET", "", "", 403, 403, 200, 200, 200},
        {"POST", "!/repos", "{\"query\":{\"owner\":\"bob\",\"name\":\"new\"}}", 403, 403, 403, 403, 200},
        {"POST", "!/repos/ann/spare", "{\"query\":{\"newname\":\"renamed\"}}", 403, 403, 403, 403, 200},
        {"DELETE", "!/repos/ann/gone", "", 403, 403, 403, 403, 200},
        {"GET", "/refs", "", 403, 403, 200, 200, 200},
        {"GET", "/refs/heads/master", "", 403, 403, 200, 200, 200},
        {"GET", "/branches", "", 403, 403, 200, 200, 200},
        {"GET", "/branches/master", "", 403, 403, 200, 200, 200},
        {"POST", "/branches", Branch("new"), 403, 403, 403, 403, 200},
        {"DELETE", "/branches/old", "", 403, 403, 403, 403, 200},
        {"GET", "/tags", "", 403, 403, 200, 200, 200},
        {"POST", "/tags",
         "{\"query\":{\"name\":\"v1\",\"tagger\":\"t\",\"message\":\"m\",\"target\":\"" + head_ + "\",\"force\":true}}",
         403, 403, 403, 403, 200},
        {"GET", "/commits", "", 403, 403, 200, 200, 200},
        {"GET", "/commits/" + head_, "", 403, 403, 200, 200, 200},
        {"POST", "/commits", commit, 403, 403, 403, 200, 200},
        {"GET", "/revisions", "", 403, 403, 200, 200, 200},
        {"GET", "/revisions/" + head_, "", 403, 403, 200, 200, 200},
        {"GET", "/trees/" + HeadTree(), "", 403, 403, 200, 200, 200},
        {"POST", "/trees", tree, 403, 403, 403, 200, 200},
        {"GET", "/objects/" + blob_, "", 403, 403, 200, 200, 200},
        {"HEAD", "/objects/" + blob_, "", 403, 403, 200, 200, 200},
        {"POST", "/objects", octets, 403, 403, 403, 200, 200},
        {"POST", "/objects/missings", "{\"query\":{\"entries\":[]}}", 403, 403, 200, 200, 200},
        {"POST", "/packs/pull", "{\"query\":{\"entries\":[\"" + blob_ + "\"]}}", 403, 403, 200, 200, 200},
        {"POST", "/tables", "{\"query\":{\"id\":\"00112233445566778899aabbccddeeff00112233\"}}", 403, 403, 403, 201,
         201},
        {"POST", table + "/push", std::string(4, '\0'), 403, 403, 403, 201, 201},
        {"POST", table + "/pull", std::string(4, '\0'), 403, 403, 403, 200, 200},
        // The rights routes answer a rejected login with the rights reply.
        {"POST", "/rms", rms, 403, 500, 200, 200, 200},
        {"POST", "/rms", roleCreate, 403, 500, 500, 500, 200},
        {"POST", "!/rms", "{\"query\":{\"target\":\"user\",\"name\":\"list\"}}", 403, 500, 200, 200, 200},
    };
    // The cases share one server and run in table order, so what one creates or deletes stays that
    // way for the later ones.
    for (const Case &c : cases) {
        const int expected[] = {c.none, c.wrong, c.reader, c.writer, c.admin};
        const std::string logins[] = {"", kWrongCode, kReader, kWriter, kAdmin};
        // "!/repos" becomes "/repos" and "/refs" becomes "/repos/ann/plan/refs". An empty path
        // does not compare equal to "!", so it stands for the repository itself.
        std::string path = c.path.compare(0, 1, "!") == 0 ? c.path.substr(1) : "/repos/ann/plan" + c.path;
        // The administrator comes last on purpose of the deleting cases: for the repository gone,
        // four logins get 403 while it still exists, and only then does the fifth request delete
        // it.
        for (int login = 0; login < 5; ++login)
            EXPECT_EQ(Exchange(port(), c.method, path, c.body, logins[login]).status, expected[login])
                << c.method << " " << path << " as login " << login;
    }
}

} // namespace
