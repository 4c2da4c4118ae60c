// Names are used exactly as sent or refused: hostile forms through every
// capture of the path, through the query and through bodies change nothing.
#include "repository_support.h"

namespace {

class NamesTest : public RepositoryTest {
protected:
    // The names are chosen as bait. The repositories tim and tim2 share a beginning, so a name cut
    // short or matched by its start would hit one that exists. The branch old and the tag v0 give
    // the deletions below something real to destroy.
    void SetUp() override
    {
        RepositoryTest::SetUp();
        std::string head = CommitFiles({{"a.txt", "a"}});
        for (const char *name : {"tim", "tim2"})
            ASSERT_EQ(Exchange(port(), "POST", "/repos",
                               std::string("{\"query\":{\"owner\":\"vic\",\"name\":\"") + name + "\"}}", kAdmin)
                          .status,
                      200);
        ASSERT_EQ(Call("POST", "/branches",
                       "{\"query\":{\"name\":\"old\",\"target\":{\"type\":\"direct\",\"value\":\"" + head + "\"}}}")
                      .status,
                  200);
        ASSERT_EQ(Call("POST", "/tags",
                       "{\"query\":{\"name\":\"v0\",\"tagger\":\"t\",\"message\":\"m\",\"target\":\"" + head + "\"}}")
                      .status,
                  200);
    }
};

TEST_F(NamesTest, HostileNamesInEveryCaptureAreRefusedAndChangeNothing)
{
    // Each stands where a name goes; "N" marks the place.
    const std::string hostile[] = {
        "tim%00zz", "tim%01", "tim%0a", "tim%7f", "..", "%2e%2e", "%2E%2E", "tim%2F..%2Fplan", "%252e%252e",
        "tim%2500", std::string(4096, 'x'),
    };
    struct Place {
        const char *method;
        std::string path;
    } places[] = {
        {"DELETE", "/repos/N/tim"},
        {"DELETE", "/repos/vic/N"},
        {"POST", "/repos/vic/N"},
        {"DELETE", "/repos/N/plan/branches/old"},
        {"DELETE", "/repos/ann/N/branches/old"},
        {"DELETE", "/repos/ann/plan/branches/N"},
        {"DELETE", "/repos/ann/plan/tags/N"},
        {"GET", "/repos/ann/plan/refs/N"},
        {"GET", "/repos/ann/plan/objects/N"},
        {"POST", "/repos/ann/plan/tables/N/push"},
    };
    std::string repos = root() + "/repos";
    // Every place is tried with every name, 10 * 11 = 110 requests in all.
    for (const Place &place : places) {
        for (const std::string &name : hostile) {
            std::string path = place.path;
            // Only the first N is replaced, so a place's path must hold no other capital N before
            // its mark.
            path.replace(path.find('N'), 1, name);
            // The state is taken anew for each request, so that a change is blamed on the request
            // that made it and not on those after it.
            std::string before = FolderState(repos);
            // The body matters to the rename under /repos/vic/N, which would otherwise lack a new
            // name and could be refused for that reason alone.
            RawReply reply = Exchange(port(), place.method, path, "{\"query\":{\"newname\":\"taken\"}}", kAdmin);
            EXPECT_TRUE(reply.status == 400 || reply.status == 404 || reply.status == 414)
                << place.method << " " << path.substr(0, 80) << ": " << reply.status;
            // The states are compared inside EXPECT_TRUE because EXPECT_EQ would print both of
            // them in full on a failure.
            EXPECT_TRUE(FolderState(repos) == before) << place.method << " " << path.substr(0, 80) << " changed files";
        }
    }
    // The example that once deleted vic/tim2.
    EXPECT_EQ(Exchange(port(), "DELETE", "/repos/" + std::string(4096, 'x') + "/vic/tim2", "", kAdmin).status, 414);
    EXPECT_EQ(Exchange(port(), "GET", "/repos/vic/tim2", "", kAdmin).status, 200);
}

TEST_F(NamesTest, CapturesComeFromThePathAlone)
{
    std::string repos = root() + "/repos";
    std::string before = FolderState(repos);
    // The query spells the names of the path's captures. If its values were taken for captures,
    // the first case would amount to deleting vic/tim.
    struct Case {
        const char *method;
        std::string path;
        int status;
    } cases[] = {
        {"DELETE", "/repos/vic?:repo=tim", 400},
        {"DELETE", "/repos?:owner=vic&:repo=tim", 400},
        {"DELETE", "/repos/ann/plan/branches?:other=old", 400},
        {"DELETE", "/repos/ann/plan/tags?:other=v0", 400},
        {"POST", "/repos/ann/plan/tables?:other=" + std::string(40, 'a') + "/push", 400},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Exchange(port(), c.method, c.path, "", kAdmin).status, c.status) << c.method << " " << c.path;
    EXPECT_TRUE(FolderState(repos) == before);
}

TEST_F(NamesTest, NamesInBodiesAreNeverCut)
{
    std::string repos = root() + "/repos";
    std::string before = FolderState(repos);
    // The doubled backslash sends the six characters of a JSON escape, so the zero byte appears
    // only when the server decodes the string. Cut there, the names would become tim, tim2 and
    // old, which all exist. The branch case sets force, so that an existing branch is no reason
    // for the refusal.
    struct Case {
        std::string path;
        std::string body;
    } cases[] = {
        {"/repos", "{\"query\":{\"owner\":\"vic\",\"name\":\"tim\\u0000zz\"}}"},
        {"/repos", "{\"query\":{\"owner\":\"vic\",\"name\":\"new\\u0001\"}}"},
        {"/repos/vic/tim", "{\"query\":{\"newname\":\"tim2\\u0000x\"}}"},
        {"/repos/ann/plan/branches", "{\"query\":{\"name\":\"old\\u0000x\",\"force\":true,\"target\":{\"type\":"
                                     "\"symbolic\",\"value\":\"refs/heads/master\"}}}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Exchange(port(), "POST", c.path, c.body, kAdmin).status, 400) << c.body;
    EXPECT_TRUE(FolderState(repos) == before);
}

} // namespace
