/*
 * Drives the commit and revision routes of the server over HTTP and compares status, body and the
 * resulting head of master with fixed expectations. Bodies are assembled as plain JSON text, trees
 * are stored first, and the ids read from the replies feed the next requests, so most steps depend
 * on the one before. The creation tests pair each refusal with a look at the head, since a refused
 * request must leave the branch where it was. The last test reads one revision as several users,
 * whose rights decide which changed paths they get.
 */
#include <vector>

#include "repository_support.h"
#include "zor/oid.h"
#include "zor/revision.h"

namespace {

class CommitsTest : public RepositoryTest {
protected:
    // The body of a commit creation with these members (each "name":value
    // text already in JSON form).
    static std::string Create(const std::string &members) { return "{\"query\":{" + members + "}}"; }
    // Quotes and joins without escaping, so name and value must hold no quote, backslash or
    // control character. Members are separated by the caller, who adds the commas.
    static std::string Member(const std::string &name, const std::string &value)
    {
        return "\"" + name + "\":\"" + value + "\"";
    }

    // Five commits on master through the route, one second apart; their
    // ids, oldest first.
    std::vector<std::string> MakeChain()
    {
        std::vector<std::string> ids;
        // Only the first parent is read from the branch; after that each reply supplies the next
        // one. A commit that updates master has to name the current head as its parent, so a step
        // that fails breaks the steps after it.
        std::string parent = Head();
        for (int i = 1; i <= 5; ++i) {
            // The number is the whole content of f.txt, which gives each commit a tree of its own:
            // c[0] has "1" and c[4] has "5". The same digit ends the time, so the loop must stay
            // below 10 for the timestamp to keep its form.
            std::string tree = StoreTree({{"f.txt", std::to_string(i)}});
            RawReply made = Call("POST", "/commits",
                                 Create(Member("author", "ann") + "," + Member("message", "c" + std::to_string(i)) +
                                        "," + Member("tree", tree) + "," + Member("parent", parent) + "," +
                                        Member("update", "refs/heads/master") + "," +
                                        Member("time", "2024-01-01T00:00:0" + std::to_string(i) + "Z")));
            EXPECT_EQ(made.status, 200) << made.body;
            parent = Text(Body(made).get(), L"data.id");
            ids.push_back(parent);
        }
        return ids;
    }

    // The ids of a commit listing, newest first.
    std::vector<std::string> Listed(const std::string &query)
    {
        // The status of the reply is not looked at here; callers compare the ids alone.
        Json body = Body(Call("GET", "/commits" + query));
        std::vector<std::string> ids;
        const gJson *entries = gJsonPathGet(body.get(), L"data.entries");
        for (uint64_t i = 0; i < gJsonArraySize(entries); ++i)
            ids.push_back(Text(gJsonArrayAt(entries, i), L"id"));
        return ids;
    }
};

TEST_F(CommitsTest, HistoryIsWalkedAlongFirstParents)
{
    // c[0] carries second 01 and c[4] second 05. The expectations fix the bounds: until is
    // exclusive, as 05 starts the listing at c[3], while since is inclusive, as 04 still yields
    // c[3]. The count of 6 further down is these five plus the commit that was the head before the
    // chain, and shows that limit=0 does not cut the listing.
    std::vector<std::string> c = MakeChain();
    EXPECT_EQ(Listed("?limit=2"), (std::vector<std::string>{c[4], c[3]}));
    EXPECT_EQ(Listed("?until=2024-01-01T00:00:05Z&limit=3"), (std::vector<std::string>{c[3], c[2], c[1]}));
    EXPECT_EQ(Listed("?since=2024-01-01T00:00:04Z"), (std::vector<std::string>{c[4], c[3]}));
    // A head may be a commit id, which starts the walk in the middle of the chain, or a short
    // branch name as in the next check.
    EXPECT_EQ(Listed("?head=" + c[2] + "&limit=3"), (std::vector<std::string>{c[2], c[1], c[0]}));
    EXPECT_EQ(Listed("?head=master&limit=1"), (std::vector<std::string>{c[4]}));
    // A bound that does not parse is no bound.
    EXPECT_EQ(Listed("?since=soon&limit=0").size(), 6u);

    Json brief = Body(Call("GET", "/commits?limit=1"));
    const gJson *newest = gJsonArrayAt(gJsonPathGet(brief.get(), L"data.entries"), 0);
    EXPECT_EQ(Text(newest, L"type"), "commit");
    EXPECT_EQ(Text(newest, L"author"), "ann");
    EXPECT_EQ(Text(newest, L"message"), "c5");
    EXPECT_EQ(Text(newest, L"date"), "2024-01-01T00:00:05Z");
    // Entries of a listing have no url; the single commit fetched next does.
    EXPECT_EQ(Text(newest, L"url"), "<none>");

    Json full = Body(Call("GET", "/commits/" + c[0]));
    EXPECT_EQ(Text(full.get(), L"data.url"), "/repos/ann/plan/commits/" + c[0]);
    EXPECT_EQ(Text(full.get(), L"data.owner"), "ann");
    // Storing the same content again gives the same tree id, so this compares with the tree of the
    // chain's first commit without having kept its id.
    EXPECT_EQ(Text(full.get(), L"data.tree"), StoreTree({{"f.txt", "1"}}));

    // Forty hex digits form a valid id that names nothing, hence 404; "abc" is malformed and gets
    // 400.
    std::string unknown(40, 'c');
    EXPECT_EQ(Answer("GET", "/commits/" + unknown),
              std::make_pair(404, "The commit " + unknown + " does not exist.: Not Found"));
    EXPECT_EQ(Answer("GET", "/commits/abc"), std::make_pair(400, std::string("Bad Request: Bad Request")));
    EXPECT_EQ(Answer("GET", "/commits?head=nosuch"),
              std::make_pair(404, std::string("The commit nosuch does not exist.: Not Found")));
    EXPECT_EQ(Call("POST", "/commits/x").status, 400);
}

TEST_F(CommitsTest, ACommitMovesItsReferenceOnlyFromTheHeadTheClientSaw)
{
    std::string origin = Head();
    std::string tree = StoreTree({{"a.txt", "a"}});
    // The extra text follows the tree member directly, so it must be empty or begin with a comma.
    auto create = [&](const std::string &more) {
        return Create(Member("author", "ann") + "," + Member("message", "m") + "," + Member("tree", tree) + more);
    };
    // The short name master is accepted for update as well as the full reference name. This commit
    // makes origin stale, which the first row of the table relies on.
    RawReply moved =
        Call("POST", "/commits", create("," + Member("update", "master") + "," + Member("parent", origin)), kWriter);
    ASSERT_EQ(moved.status, 200) << moved.body;
    Json record = Body(moved);
    std::string head = Text(record.get(), L"data.id");
    EXPECT_EQ(Head(), head);
    EXPECT_EQ(Text(record.get(), L"data.author"), "ann");
    EXPECT_EQ(Text(record.get(), L"data.tree"), tree);

    std::string unknown(40, 'c');
    // Each row spoils one thing. An existing reference demands a parent, while one yet to be
    // created refuses it. The row for refs/heads/mine also lacks author, message and tree, yet
    // must answer 403, which proves that the right is checked before the fields. A malformed tree
    // id and an unknown one are both 400 but differ in message, whereas both kinds of bad parent
    // read the same.
    struct Case {
        std::string body;
        std::string headers;
        int status;
        std::string message;
    } cases[] = {
        // A client that saw an older head must update first.
        {create("," + Member("update", "refs/heads/master") + "," + Member("parent", origin)), kAdmin, 409,
         "The branch has moved on; update the working copy first.: Conflict"},
        {create("," + Member("update", "HEAD")), kAdmin, 400, "The field query.parent is required.: Bad Request"},
        {create("," + Member("update", "refs/heads/fresh") + "," + Member("parent", head)), kAdmin, 400,
         "The field query.parent is not acceptable here.: Bad Request"},
        // A new reference needs the reference right, before anything else.
        {Create(Member("update", "refs/heads/mine")), kWriter, 403, "You are not allowed to do this.: Forbidden"},
        {create("," + Member("parent", unknown)), kAdmin, 400, "The field query.parent is invalid.: Bad Request"},
        {create("," + Member("parent", "abc")), kAdmin, 400, "The field query.parent is invalid.: Bad Request"},
        {create("," + Member("time", "now")), kAdmin, 400, "The field time is invalid.: Bad Request"},
        {Create(Member("message", "m") + "," + Member("tree", tree)), kAdmin, 400,
         "The field query.author is required.: Bad Request"},
        {Create(Member("author", "a") + "," + Member("tree", tree)), kAdmin, 400,
         "The field query.message is required.: Bad Request"},
        {Create(Member("author", "a") + "," + Member("message", "m")), kAdmin, 400,
         "The field query.tree is required.: Bad Request"},
        {Create(Member("author", "a") + "," + Member("message", "m") + "," + Member("tree", "t")), kAdmin, 400,
         "The field tree is invalid.: Bad Request"},
        {Create(Member("author", "a") + "," + Member("message", "m") + "," + Member("tree", unknown)), kAdmin, 400,
         "The tree " + unknown + " does not exist.: Bad Request"},
        {"", kAdmin, 400, "The request needs a body of the type application/json.: Bad Request"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Answer("POST", "/commits", c.body, c.headers), std::make_pair(c.status, c.message)) << c.body;
    // None of the refusals may have moved master from the commit made at the start.
    EXPECT_EQ(Head(), head);

    // A first commit on a new reference, and a commit without parent that
    // moves nothing.
    RawReply fresh = Call("POST", "/commits", create("," + Member("update", "refs/heads/fresh")));
    // Passing without a parent also shows that the refused row for refs/heads/fresh created no
    // reference, because an existing one would require query.parent.
    ASSERT_EQ(fresh.status, 200) << fresh.body;
    EXPECT_EQ(Head("refs/heads/fresh"), Text(Body(fresh).get(), L"data.id"));
    RawReply loose = Call("POST", "/commits", create(""));
    ASSERT_EQ(loose.status, 200);
    // No reference leads to this commit, so it can be read back only by its id.
    Json looseCommit = Body(Call("GET", "/commits/" + Text(Body(loose).get(), L"data.id")));
    EXPECT_EQ(Text(looseCommit.get(), L"data.tree"), tree);
    EXPECT_EQ(Head(), head);
}

TEST_F(CommitsTest, ACommitOfAnUploadedTreeIsCheckedLikeATreeBuild)
{
    std::string origin = CommitFiles({{"docs/sub/b.txt", "b"}, {"docs/c.txt", "c"}});
    Repository repository = Open();
    // Writers keep only read access below docs/sub. The new tree changes a file there and
    // docs/c.txt beside it, so the refusal must list docs/sub alone.
    ASSERT_EQ(Rights()->settingsAdd(repository.get(), L"docs/sub", L"writers", gPrivRead), gAuthOk);
    std::string changed = StoreTree({{"docs/sub/b.txt", "changed"}, {"docs/c.txt", "changed"}});
    std::string body = "{\"query\":{\"author\":\"w\",\"message\":\"m\",\"tree\":\"" + changed +
                       "\",\"update\":\"refs/heads/master\",\"parent\":\"" + origin + "\"}}";
    RawReply refused = Call("POST", "/commits", body, kWriter);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.body, "{\"error\":{\"code\":401,\"entries\":[{\"path\":\"docs/sub\"}],\"message\":\"You are not "
                            "allowed to do this.: Unauthorized\"}}");
    EXPECT_EQ(Head(), origin);
    // The reader is turned away with 403, not with the 401 and path list that the writer gets.
    EXPECT_EQ(Call("POST", "/commits", body, kReader).status, 403);
    // The same body works for the default caller because the refusals left master at origin. This
    // request must stay last: it moves the branch, and the parent in the body would then be stale.
    EXPECT_EQ(Call("POST", "/commits", body).status, 200);
}

TEST_F(CommitsTest, RevisionsComeFromTheCacheWithTheChangesTheUserMayRead)
{
    CommitFiles({{"docs/a.txt", "a"}});
    std::string head = CommitFiles({{"docs/a.txt", "b"}, {"secret/s.txt", "s"}, {"top.txt", "t"}});
    Repository repository = Open();
    // The right is withdrawn after the commits exist, so it has to take effect on history already
    // written.
    ASSERT_EQ(Rights()->settingsAdd(repository.get(), L"secret", L"writers", gPrivNone), gAuthOk);

    // Changed paths of the newest revision, as each user sees them.
    auto paths = [](const gJson *revision) {
        // Joining the paths into one string lets a single comparison check both their set and
        // their order.
        std::string text;
        const gJson *changes = gJsonPathGet(revision, L"changes");
        for (uint64_t i = 0; i < gJsonArraySize(changes); ++i)
            text += Text(gJsonArrayAt(changes, i), L"new_file.path") + ";";
        return text;
    };
    RawReply one = Call("GET", "/revisions/" + head);
    ASSERT_EQ(one.status, 200) << one.body;
    Json record = Body(one);
    EXPECT_EQ(Text(record.get(), L"oid"), head);
    EXPECT_EQ(paths(record.get()), "docs/a.txt;secret/s.txt;top.txt;");
    {
        // The revision must be in the cache after the read above. The next reads ask for the same
        // id as other users and expect fewer paths, so the cached record must not be narrowed to
        // one user's view.
        gRevdb *cache = gRevdbOpen(repository.get());
        gOid id;
        ASSERT_TRUE(gOidFromStr(&id, Widen(head).c_str()));
        EXPECT_TRUE(gRevdbExists(cache, &id));
        gRevdbFree(cache);
    }
    EXPECT_EQ(paths(Body(Call("GET", "/revisions/" + head, "", kWriter)).get()), "docs/a.txt;top.txt;");
    EXPECT_EQ(paths(Body(Call("GET", "/revisions/" + head, "", kNobody)).get()), "");

    Json listed = Body(Call("GET", "/revisions?limit=2", "", kWriter));
    ASSERT_EQ(Count(listed.get(), L"data.entries"), 2u);
    EXPECT_EQ(paths(gJsonArrayAt(gJsonPathGet(listed.get(), L"data.entries"), 0)), "docs/a.txt;top.txt;");
    // Three entries are the two commits made here and the one the repository already had. In brief
    // form the changes member is absent altogether, not just empty.
    Json brief = Body(Call("GET", "/revisions?brief=YES&head=" + head));
    ASSERT_EQ(Count(brief.get(), L"data.entries"), 3u);
    EXPECT_FALSE(gJsonPathExists(gJsonArrayAt(gJsonPathGet(brief.get(), L"data.entries"), 0), L"changes"));

    // SUBSET here and subset below reach the same route, and the rights filter applies to its
    // entries too. An empty list of ids is a valid request with an empty answer.
    Json subset = Body(Call("POST", "/revisions/SUBSET", "[{\"oid\":\"" + head + "\"}]", kWriter));
    ASSERT_EQ(Count(subset.get(), L"data.entries"), 1u);
    EXPECT_EQ(paths(gJsonArrayAt(gJsonPathGet(subset.get(), L"data.entries"), 0)), "docs/a.txt;top.txt;");
    EXPECT_EQ(Call("POST", "/revisions/subset", "[]").body, "{\"data\":{\"entries\":[]}}");

    std::string unknown(40, 'c');
    // Unlike the commits route, which ignores a since it cannot parse, this one answers 400 for a
    // bad bound. An unknown head gives a plain 404 that does not name it.
    struct Case {
        const char *method;
        std::string path;
        std::string body;
        int status;
        std::string message;
    } cases[] = {
        {"GET", "/revisions?brief=maybe", "", 400, "The field ?brief is invalid.: Bad Request"},
        {"GET", "/revisions?since=soon", "", 400, "The field ?since is invalid.: Bad Request"},
        {"GET", "/revisions?until=soon", "", 400, "The field ?until is invalid.: Bad Request"},
        {"GET", "/revisions?head=nosuch", "", 404, "Not Found: Not Found"},
        {"GET", "/revisions/abc", "", 400, "The field id is invalid.: Bad Request"},
        {"GET", "/revisions/" + unknown, "", 404, "The revision " + unknown + " does not exist.: Not Found"},
        {"POST", "/revisions/subset", "[{}]", 400, "The field id is required.: Bad Request"},
        {"POST", "/revisions/subset", "[{\"oid\":\"x\"}]", 400, "The field id is invalid.: Bad Request"},
        {"POST", "/revisions/subset", "{}", 400, "The request body cannot be read.: Bad Request"},
        {"POST", "/revisions", "[]", 400, "Bad Request: Bad Request"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Answer(c.method, c.path, c.body), std::make_pair(c.status, c.message)) << c.path;
}

} // namespace
