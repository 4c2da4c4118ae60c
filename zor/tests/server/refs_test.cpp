/*
 * Checks over HTTP how references are read and how branches and tags are created, replaced and
 * deleted. Each test starts from a repository with one commit, whose id is kept in head_ as the
 * target of new references. Most checks compare the reply, and the branch test also looks at the
 * repository itself through Head to see where a reference really points. The steps inside a test
 * build on each other, since later requests meet the branches and tags that earlier ones left
 * behind.
 */
#include "repository_support.h"

namespace {

class RefsTest : public RepositoryTest {
protected:
    // The base class must be set up first, since the commit needs the repository it prepares.
    void SetUp() override
    {
        RepositoryTest::SetUp();
        head_ = CommitFiles({{"a.txt", "a"}});
    }

    std::string head_;
};

TEST_F(RefsTest, ReferencesAreReadByTheirFullNames)
{
    Json all = Body(Call("GET", "/refs"));
    // The only commit so far created just the master branch, so the list has one entry.
    ASSERT_EQ(Count(all.get(), L"data.entries"), 1u);
    const gJson *master = gJsonArrayAt(gJsonPathGet(all.get(), L"data.entries"), 0);
    EXPECT_EQ(Text(master, L"refname"), "refs/heads/master");
    EXPECT_EQ(Text(master, L"reftype"), "direct");
    EXPECT_EQ(Text(master, L"target"), head_);
    EXPECT_EQ(Text(master, L"type"), "ref");
    EXPECT_EQ(Text(master, L"url"), "/repos/ann/plan/refs/heads/master");

    // The leading refs/ of the full name may be left out or written; both forms must lead to the
    // same reference.
    for (const char *path : {"/refs/heads/master", "/refs/refs/heads/master"}) {
        Json one = Body(Call("GET", path));
        EXPECT_EQ(Text(one.get(), L"data.refname"), "refs/heads/master") << path;
    }
    // A path in front of /repos, here /svc, must come back in the links of the record, so that
    // they still work for a client that reaches the server through it.
    Json behind = Body(Exchange(port(), "GET", "/svc/repos/ann/plan/refs/heads/master", "", kAdmin));
    EXPECT_EQ(Text(behind.get(), L"data.url"), "/svc/repos/ann/plan/refs/heads/master");

    // HEAD is not served as a reference, and the methods that would change a reference are refused
    // here; branches and tags have paths of their own for that.
    struct Case {
        const char *method;
        const char *path;
        int status;
        const char *message;
    } cases[] = {
        {"GET", "/refs/HEAD", 404, "The reference HEAD does not exist.: Not Found"},
        {"POST", "/refs", 400, "This method is not supported.: Bad Request"},
        {"PUT", "/refs/heads/master", 400, "This method is not supported.: Bad Request"},
        {"DELETE", "/refs/heads/master", 400, "This method is not supported.: Bad Request"},
        {"PUT", "/refs", 400, "Bad Request: Bad Request"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Answer(c.method, c.path), std::make_pair(c.status, std::string(c.message))) << c.path;
}

TEST_F(RefsTest, BranchesAreCreatedMovedAndDeleted)
{
    // The target is an id for the type direct and the full name of another reference for the type
    // symbolic.
    auto branch = [](const std::string &name, const std::string &type, const std::string &value, bool force) {
        return "{\"query\":{\"name\":\"" + name + "\",\"force\":" + (force ? "true" : "false") +
               ",\"target\":{\"type\":\"" + type + "\",\"value\":\"" + value + "\"}}}";
    };
    RawReply made = Call("POST", "/branches", branch("work", "direct", head_, false));
    ASSERT_EQ(made.status, 200) << made.body;
    Json record = Body(made);
    EXPECT_EQ(Text(record.get(), L"data.name"), "work");
    EXPECT_EQ(Text(record.get(), L"data.target.type"), "direct");
    EXPECT_EQ(Text(record.get(), L"data.target.value"), head_);
    EXPECT_EQ(Text(record.get(), L"data.url"), "/repos/ann/plan/branches/work");

    // A second commit gives an id different from head_, so that a branch that moved can be told
    // from one that stayed.
    std::string moved = CommitFiles({{"b.txt", "b"}});
    // Where the message is null only the status is compared.
    struct Case {
        std::string body;
        int status;
        const char *message;
    } cases[] = {
        // An existing branch is kept unless forced.
        {branch("work", "direct", moved, false), 500, nullptr},
        {"{\"name\":\"x\"}", 400, "The field query is invalid.: Bad Request"},
        {"{\"query\":{\"name\":7}}", 400, "The field name is invalid.: Bad Request"},
        {branch("bad", "direct", "00000000000000000000000000000000000000aa", false), 400, nullptr},
        {"", 400, "The request needs a body of the type application/json.: Bad Request"},
        {"{", 400, "The request body cannot be read.: Bad Request"},
    };
    for (const Case &c : cases) {
        auto answer = Answer("POST", "/branches", c.body);
        EXPECT_EQ(answer.first, c.status) << c.body;
        // The check for null is needed, because comparing a string with a null pointer is
        // undefined.
        if (c.message) {
            EXPECT_EQ(answer.second, c.message) << c.body;
        }
    }
    // The unforced request in the table must have left the branch where it was; the forced one on
    // the next line moves it.
    EXPECT_EQ(Head("refs/heads/work"), head_);
    EXPECT_EQ(Call("POST", "/branches", branch("work", "direct", moved, true)).status, 200);
    EXPECT_EQ(Head("refs/heads/work"), moved);
    RawReply symbolic = Call("POST", "/branches", branch("alias", "symbolic", "refs/heads/work", false));
    EXPECT_EQ(Text(Body(symbolic).get(), L"data.target.type"), "symbolic");

    // Only a user with the reference right changes branches.
    EXPECT_EQ(Answer("POST", "/branches", branch("mine", "direct", head_, false), kWriter),
              std::make_pair(403, std::string("You are not allowed to do this.: Forbidden")));
    // Head gives an empty string for a reference that does not exist, so the refused request
    // created nothing.
    EXPECT_EQ(Head("refs/heads/mine"), "");
    EXPECT_EQ(Call("DELETE", "/branches/work", "", kWriter).status, 403);

    Json all = Body(Call("GET", "/branches"));
    // The three are master, work and alias.
    EXPECT_EQ(Count(all.get(), L"data.entries"), 3u);
    EXPECT_EQ(Text(Body(Call("GET", "/branches/work")).get(), L"data.target.value"), moved);
    EXPECT_EQ(Answer("GET", "/branches/none"),
              std::make_pair(404, std::string("The branch none was not found.: Not Found")));
    // Deleting the symbolic branch must remove only alias itself. The check of work two lines down
    // shows that its target was not deleted in its place.
    EXPECT_EQ(Call("DELETE", "/branches/alias").status, 200);
    EXPECT_EQ(Call("DELETE", "/branches/alias").status, 404);
    EXPECT_EQ(Head("refs/heads/work"), moved);
    EXPECT_EQ(Call("PUT", "/branches").status, 400);
}

TEST_F(RefsTest, TagsAreCreatedReplacedAndDeleted)
{
    // The name is always v1, which makes every later request meet the tag made first. The text in
    // more needs a comma of its own in front.
    auto tag = [this](const std::string &target, const std::string &more) {
        return "{\"query\":{\"name\":\"v1\",\"tagger\":\"ann\",\"message\":\"first\",\"target\":\"" + target + "\"" +
               more + "}}";
    };
    // The time is fixed so that the record can be compared exactly.
    RawReply made = Call("POST", "/tags", tag(head_, ",\"time\":\"2024-05-06T07:08:09Z\""));
    ASSERT_EQ(made.status, 200) << made.body;
    Json record = Body(made);
    EXPECT_EQ(Text(record.get(), L"data.type"), "tag");
    EXPECT_EQ(Text(record.get(), L"data.name"), "v1");
    EXPECT_EQ(Text(record.get(), L"data.tagger"), "ann");
    EXPECT_EQ(Text(record.get(), L"data.message"), "first");
    EXPECT_EQ(Text(record.get(), L"data.target"), head_);
    EXPECT_EQ(Text(record.get(), L"data.time"), "2024-05-06T07:08:09Z");
    EXPECT_EQ(Text(record.get(), L"data.url"), "/repos/ann/plan/tags/v1");
    std::string first = Text(record.get(), L"data.id");

    // The first case is refused only because v1 exists already. The ones with a tree or a
    // malformed id as target give 400 and not 409, so the target is checked before the name.
    struct Case {
        std::string body;
        int status;
        const char *message;
    } cases[] = {
        {tag(head_, ""), 409, "The tag v1 already exists.: Conflict"},
        {tag(HeadTree(), ""), 400, nullptr},
        {tag("abc", ""), 400, "The field target is invalid.: Bad Request"},
        {"{\"query\":{\"name\":\"v2\",\"message\":\"m\",\"target\":\"" + head_ + "\"}}", 400,
         "The field tagger is required.: Bad Request"},
        {"{\"query\":{\"name\":\"v2\",\"tagger\":\"t\",\"message\":\"m\"}}", 400,
         "The field target is required.: Bad Request"},
        {tag(head_, ",\"time\":\"yesterday\""), 400, "The field time is invalid.: Bad Request"},
    };
    for (const Case &c : cases) {
        auto answer = Answer("POST", "/tags", c.body);
        EXPECT_EQ(answer.first, c.status) << c.body;
        if (c.message) {
            EXPECT_EQ(answer.second, c.message) << c.body;
        }
    }
    // The message holds an id known only at run time, which is why it is compared here and not in
    // the table of plain C strings.
    EXPECT_EQ(Answer("POST", "/tags", tag(HeadTree(), "")).second,
              "The target " + HeadTree() + " is not a commit of the repository.: Bad Request");

    // This tag carries no fixed time, unlike the first, so its content differs and it gets another
    // id.
    RawReply replaced = Call("POST", "/tags", tag(head_, ",\"force\":true"));
    ASSERT_EQ(replaced.status, 200);
    EXPECT_NE(Text(Body(replaced).get(), L"data.id"), first);
    Json all = Body(Call("GET", "/tags"));
    // A forced tag takes the place of the old one, so the list must still have one entry, with the
    // new id.
    ASSERT_EQ(Count(all.get(), L"data.entries"), 1u);
    EXPECT_EQ(Text(gJsonArrayAt(gJsonPathGet(all.get(), L"data.entries"), 0), L"id"),
              Text(Body(replaced).get(), L"data.id"));

    // The writer may neither replace nor delete a tag. The successful deletion that follows also
    // shows that the refused one left it in place.
    EXPECT_EQ(Call("POST", "/tags", tag(head_, ",\"force\":true"), kWriter).status, 403);
    EXPECT_EQ(Call("DELETE", "/tags/v1", "", kWriter).status, 403);
    EXPECT_EQ(Call("DELETE", "/tags/v1").status, 200);
    EXPECT_EQ(Answer("GET", "/tags/v1"), std::make_pair(404, std::string("The tag v1 was not found.: Not Found")));
    EXPECT_EQ(Call("DELETE", "/tags/v1").status, 404);
}

} // namespace
