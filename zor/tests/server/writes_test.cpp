// Every route that changes a repository refuses a missing login, a wrong
// code and a user without the right on the repository, and a refusal
// leaves every file of every repository as it was.
#include <functional>

#include "repository_support.h"

namespace {

// A power user who writes as "writer" does.
const std::string kKeeper = Login("keeper", kUserCode);

// Sets up a separate target for each removal or renaming: the branch old, the tag v0 and the
// repositories gone and spare. The keeper is a power user and also a member of the role writers.
class WritesTest : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        // The handle is needed for the role, which is granted on this repository, not on the
        // server as a whole.
        Repository repository = Open();
        ASSERT_EQ(Rights()->userCreate(L"keeper", nullptr, Widen(kUserCode).c_str(), nullptr, true, false), gAuthOk);
        ASSERT_EQ(Rights()->roleAddUser(repository.get(), L"writers", L"keeper"), gAuthOk);
        // Has to precede the branch and the tag below, whose bodies contain head_.
        head_ = CommitFiles({{"docs/a.txt", "a"}, {"top.txt", "t"}});
        for (const char *name : {"spare", "gone"})
            ASSERT_EQ(Exchange(port(), "POST", "/repos",
                               std::string("{\"query\":{\"owner\":\"ann\",\"name\":\"") + name + "\"}}", kAdmin)
                          .status,
                      200);
        ASSERT_EQ(Call("POST", "/branches", Branch("old")).status, 200);
        ASSERT_EQ(Call("POST", "/tags", Tag("v0")).status, 200);
        ASSERT_EQ(Call("POST", "/tables", "{\"query\":{\"id\":\"" + kTable + "\"}}").status, 201);
    }

    std::string Branch(const std::string &name) const
    {
        return "{\"query\":{\"name\":\"" + name + "\",\"force\":true,\"target\":{\"type\":\"direct\",\"value\":\"" +
               head_ + "\"}}}";
    }

    std::string Tag(const std::string &name) const
    {
        return "{\"query\":{\"name\":\"" + name + "\",\"tagger\":\"t\",\"message\":\"m\",\"target\":\"" + head_ +
               "\"}}";
    }

    // A commit of the tree on the reference, after its present head.
    std::string Commit(const std::string &tree, const std::string &reference)
    {
        // The parent is looked up when the body is built, so a commit made after an earlier one on
        // the same reference names that one as its parent.
        return "{\"query\":{\"author\":\"w\",\"message\":\"m\",\"tree\":\"" + tree + "\",\"parent\":\"" +
               Head(reference) + "\",\"update\":\"" + reference + "\"}}";
    }

    const std::string kTable = "00112233445566778899aabbccddeeff00112233";
    std::string head_;
};

TEST_F(WritesTest, EveryWriteNeedsTheRightAndARefusalChangesNothing)
{
    // Lies beside the repos folder, so objects made here do not show up in the folder state
    // compared below. Each of the three blobs serves one upload, which thus brings content of its
    // own.
    Elsewhere outside(root() + "/outside");
    std::string loose = outside.Blob("loose");
    std::string packed = outside.Blob("packed");
    std::string pushed = outside.Blob("pushed");
    // One pair, the key k with the value v, and the end mark: 4 + 1 + 4 + 1 + 4 = 14 octets. The
    // count is explicit because of the zero octets. The pull case later asks for this same key.
    std::string row = std::string("\0\0\0\1k\0\0\0\1v\0\0\0\0", 14);
    struct Case {
        const char *method;
        std::string path; // below /repos/ann/plan unless it starts with "!"
        // A function rather than a string, because some bodies depend on earlier cases: the second
        // commit on master needs the head that the first one left.
        std::function<std::string()> body;
        // The login expected to succeed. Where it is the keeper, the plain writer has to be
        // refused as well.
        std::string rightful;
        int done;
    } cases[] = {
        {"POST", "/objects", [&] { return outside.Octets(loose); }, kWriter, 200},
        {"POST", "/packs", [&] { return outside.Pack({packed}); }, kWriter, 201},
        {"POST", "/packs/push", [&] { return outside.Pack({pushed}); }, kWriter, 201},
        {"POST", "/trees",
         [&] {
             return "{\"query\":{\"base\":\"" + HeadTree() + "\",\"entries\":[{\"oper\":\"add\",\"id\":\"" +
                    StoreBlob("b") + "\",\"path\":\"docs/b.txt\",\"mode\":33188}]}}";
         },
         kWriter, 200},
        // A commit that changes no file still moves the reference.
        {"POST", "/commits", [&] { return Commit(HeadTree(), "refs/heads/master"); }, kWriter, 200},
        {"POST", "/commits",
         [&] { return Commit(StoreTree({{"docs/a.txt", "changed"}, {"top.txt", "t"}}), "refs/heads/master"); },
         kWriter, 200},
        // Moving a branch other than the main line asks what creating it asks.
        {"POST", "/commits", [&] { return Commit(HeadTree("refs/heads/old"), "refs/heads/old"); }, kKeeper, 200},
        {"POST", "/tables", [&] { return "{\"query\":{\"id\":\"" + std::string(40, 'e') + "\"}}"; }, kWriter, 201},
        {"POST", "/tables/" + kTable + "/push", [&] { return row; }, kWriter, 201},
        {"POST", "/tables/" + kTable + "/pull", [&] { return std::string("\0\0\0\1k\0\0\0\0", 9); }, kWriter, 200},
        {"POST", "/branches", [&] { return Branch("new"); }, kKeeper, 200},
        {"DELETE", "/branches/old", [] { return std::string(); }, kKeeper, 200},
        {"POST", "/tags", [&] { return Tag("v1"); }, kKeeper, 200},
        {"DELETE", "/tags/v0", [] { return std::string(); }, kKeeper, 200},
        {"POST", "!/repos", [] { return std::string("{\"query\":{\"owner\":\"bob\",\"name\":\"new\"}}"); }, kKeeper,
         200},
        {"POST", "!/repos/ann/spare", [] { return std::string("{\"query\":{\"newname\":\"renamed\"}}"); }, kKeeper,
         200},
        {"DELETE", "!/repos/ann/gone", [] { return std::string(); }, kKeeper, 200},
        {"POST", "/rms",
         [] {
             return std::string("{\"query\":{\"target\":\"directories\",\"name\":\"create\",\"args\":{\"path\":"
                                "\"plans\",\"ref\":\"refs/heads/master\"}}}");
         },
         kKeeper, 200},
    };
    // Covers all repositories, so a refused request that touches another one is noticed too.
    std::string repos = root() + "/repos";
    for (Case &c : cases) {
        std::string path = c.path.compare(0, 1, "!") == 0 ? c.path.substr(1) : "/repos/ann/plan" + c.path;
        // Building a body may itself store blobs or trees in the repository, so it has to happen
        // before the first snapshot. The same bytes then go out with each login.
        std::string body = c.body();
        std::vector<std::string> refused = {"", kWrongCode, kNobody, kReader};
        if (c.rightful == kKeeper)
            refused.push_back(kWriter);
        for (const std::string &login : refused) {
            // Taken anew for each login, so that a change is blamed on the request that made it.
            std::string before = FolderState(repos);
            RawReply reply = Exchange(port(), c.method, path, body, login);
            // The rights route answers a wrong code with 500, hence the exception for that one
            // path.
            EXPECT_TRUE(reply.status == 403 || (reply.status == 500 && c.path == "/rms"))
                << c.method << " " << path << " as " << login << ": " << reply.status << " " << reply.body;
            // Compared as a plain condition, so a failure prints the route and login instead of
            // two whole folder states.
            EXPECT_TRUE(FolderState(repos) == before) << c.method << " " << path << " as " << login << " changed files";
        }
        // Sent last and with the identical body, this shows that the refusals were due to the
        // login and not to a malformed request. Its effect remains for the cases that follow.
        RawReply done = Exchange(port(), c.method, path, body, c.rightful);
        EXPECT_EQ(done.status, c.done) << c.method << " " << path << ": " << done.body;
    }
}

} // namespace
