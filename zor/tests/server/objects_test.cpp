/*
 * Checks over HTTP how the server reads, probes, stores, packs and lists objects, and how it
 * builds trees from lists of changes. The tests put objects in place with StoreBlob, StoreTree or
 * CommitFiles, then send requests and compare status, fields and body. The helpers at the top
 * build the binary form of an object by hand, so the server's bytes are held against bytes it did
 * not make. An object's id follows from its content, so storing the same content again gives the
 * same id, and many expected ids are worked out that way. The tests about rights set them on the
 * opened repository before sending the requests that depend on them.
 */
#include "repository_support.h"

#include "zor/object.h"
#include "zor/tree.h"

namespace {

// Turns each pair of hex digits into one byte, so an id of 40 digits becomes 20 bytes. A single
// digit left at the end is dropped: "0a1" gives the one byte 0x0a.
std::string Raw(const std::string &hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Writes the highest byte first by shifting 24, 16, 8 and 0 bits. The value 258 becomes the bytes
// 0, 0, 1, 2.
std::string BigEndian(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

// The octet form of one object.
std::string Octets(const std::string &id, const std::string &type, const std::string &content)
{
    // Both lengths count bytes and stand right before what they measure. A blob holding "hello"
    // takes 20 + 4 + 4 + 4 + 5 = 37 bytes.
    return Raw(id) + BigEndian(static_cast<uint32_t>(type.size())) + type +
           BigEndian(static_cast<uint32_t>(content.size())) + content;
}

// The administrator's login asking for JSON.
std::string AcceptJson()
{
    // The login is itself a header line with its own line end, so it can follow directly.
    return "Accept: application/json\r\n" + kAdmin;
}

using ObjectsTest = RepositoryTest;

// Takes one blob through its whole round: read as octets and as JSON, probed with HEAD, and stored
// again from the very octets that were read.
TEST_F(ObjectsTest, ObjectsAreReadProbedAndStoredAsOctets)
{
    std::string blob = StoreBlob("hello");
    RawReply octets = Call("GET", "/objects/" + blob);
    ASSERT_EQ(octets.status, 200);
    EXPECT_EQ(octets.field("content-type"), "application/octet-stream");
    EXPECT_EQ(octets.body, Octets(blob, "blob", "hello"));

    // The path is the same as before; the Accept header alone turns the answer from octets into a
    // JSON record.
    Json record = Body(Call("GET", "/objects/" + blob, "", AcceptJson()));
    EXPECT_EQ(Text(record.get(), L"data.type"), "blob");
    EXPECT_EQ(Text(record.get(), L"data.id"), blob);
    EXPECT_EQ(Text(record.get(), L"data.owner"), "ann");
    EXPECT_EQ(Text(record.get(), L"data.url"), "/repos/ann/plan/objects/" + blob);

    std::string unknown(40, 'a');
    RawReply quiet = Call("GET", "/objects/" + unknown, "", AcceptJson());
    EXPECT_EQ(quiet.status, 404);
    // With JSON asked for, the message stands without the status text that Answer finds at its end
    // for the same path below.
    EXPECT_EQ(quiet.body, "{\"error\":{\"code\":404,\"message\":\"The object " + unknown + " does not exist.\"}}");
    EXPECT_EQ(Answer("GET", "/objects/" + unknown),
              std::make_pair(404, "The object " + unknown + " does not exist.: Not Found"));
    // An id that is not well formed is a bad request, while a well-formed id that nothing has is
    // not found.
    EXPECT_EQ(Answer("GET", "/objects/abc"),
              std::make_pair(400, std::string("The field id is required.: Bad Request")));

    // Probes answer with a status alone.
    struct Probe {
        // The last probe names an object that exists but sends no login, and must get 403 rather
        // than 200.
        std::string path;
        std::string headers;
        int status;
    } probes[] = {
        {"/repos/ann/plan/objects/" + blob, kAdmin, 200}, {"/repos/ann/plan/objects/" + unknown, kAdmin, 404},
        {"/repos/ann/plan/objects/abc", kAdmin, 400},     {"/repos/ann/plan/objects", kAdmin, 400},
        {"/repos/ann/none/objects/" + blob, kAdmin, 404}, {"/repos/ann/plan/objects/" + blob, "", 403},
    };
    for (const Probe &p : probes) {
        RawReply reply = Exchange(port(), "HEAD", p.path, "", p.headers);
        EXPECT_EQ(reply.status, p.status) << p.path;
        EXPECT_EQ(reply.body, "") << p.path;
        // A HEAD reply here gives a length of zero and not the size of the object it asks about.
        EXPECT_EQ(reply.field("content-length"), "0") << p.path;
    }

    // Stored octets must hash to the id they name.
    std::string other = StoreBlob("other");
    // The octets are well formed but pair the id of "other" with the content "hello", so only
    // hashing the content can reveal the mismatch. The next line does the same with a shortened
    // content.
    EXPECT_EQ(Answer("POST", "/objects", Octets(other, "blob", "hello")),
              std::make_pair(400, std::string("The content is invalid.: Bad Request")));
    EXPECT_EQ(Answer("POST", "/objects", Octets(blob, "blob", "hel")).first, 400);
    EXPECT_EQ(Answer("POST", "/objects").first, 400);
    // What a GET returned is sent back unchanged. The object is already there, and storing it
    // again still succeeds with the same id.
    RawReply stored = Exchange(port(), "POST", "/repos/ann/plan/objects", octets.body, kAdmin);
    ASSERT_EQ(stored.status, 200) << stored.body;
    EXPECT_EQ(Text(Body(stored).get(), L"data.id"), blob);
    EXPECT_EQ(Call("POST", "/objects/other").status, 400);
}

// The ids go in as b, here, a. The answer must be b, a, so neither sorting the ids nor keeping the
// present one would pass.
TEST_F(ObjectsTest, MissingObjectsAreNamedInRequestOrder)
{
    std::string here = StoreBlob("here");
    std::string a(40, 'a'), b(40, 'b');
    RawReply reply =
        Call("POST", "/objects/MISSINGS", "{\"query\":{\"entries\":[\"" + b + "\",\"" + here + "\",\"" + a + "\"]}}");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "{\"data\":{\"entries\":[\"" + b + "\",\"" + a + "\"]}}");
    EXPECT_EQ(Call("POST", "/objects/missings", "{\"query\":{\"entries\":[]}}").body, "{\"data\":{\"entries\":[]}}");
    // One malformed id fails the whole request, even though the id before it could have been
    // answered.
    EXPECT_EQ(Answer("POST", "/objects/missings", "{\"query\":{\"entries\":[\"" + a + "\",\"abc\"]}}"),
              std::make_pair(400, std::string("The content is invalid.: Bad Request")));
    EXPECT_EQ(Answer("POST", "/objects/missings", "{\"query\":{}}"),
              std::make_pair(400, std::string("The field query.entries is missing or invalid.: Bad Request")));
}

// Reads a pack from one repository, takes its framing apart, and then pushes it to an empty
// repository before and after the objects it depends on.
TEST_F(ObjectsTest, PacksCarryExactlyTheListedObjects)
{
    CommitFiles({{"docs/a.txt", "a"}, {"b.txt", "b"}});
    // This content is the same as that of docs/a.txt, so the id returned is that of the committed
    // file.
    std::string blob = StoreBlob("a"), tree = HeadTree();
    RawReply pack = Call("POST", "/packs/PULL", "{\"query\":{\"entries\":[\"" + blob + "\",\"" + tree + "\"]}}");
    ASSERT_EQ(pack.status, 200) << pack.body;
    EXPECT_EQ(pack.field("content-type"), "application/octet-stream");
    // Frames of a 4-byte count and that many bytes, joining into a git pack
    // of two objects.
    std::string joined;
    // Walks from frame to frame. Each turn moves on by at least the 4 bytes of the count, so even
    // a frame with a count of zero cannot stall the loop.
    for (size_t at = 0; at < pack.body.size();) {
        ASSERT_GE(pack.body.size() - at, 4u);
        uint32_t count = 0;
        // The cast to unsigned char is needed: a byte of 0x80 or more could otherwise be negative,
        // and its sign bits would overwrite the bytes already gathered. The bytes 0, 0, 1, 2 give
        // 258.
        for (int i = 0; i < 4; ++i)
            count = count << 8 | static_cast<unsigned char>(pack.body[at + i]);
        // The count must fit in what is left, since substr would quietly return a shorter piece
        // and hide a truncated frame.
        ASSERT_LE(at + 4 + count, pack.body.size());
        joined += pack.body.substr(at + 4, count);
        at += 4 + count;
    }
    // The header of a git pack has 12 bytes: the letters PACK, a version and the number of
    // objects, each number with its highest byte first.
    ASSERT_GE(joined.size(), 12u);
    EXPECT_EQ(joined.substr(0, 4), "PACK");
    EXPECT_EQ(joined.substr(8, 4), BigEndian(2));

    ASSERT_EQ(Exchange(port(), "POST", "/repos", "{\"query\":{\"owner\":\"bob\",\"name\":\"copy\"}}", kAdmin).status,
              200);
    // A pack goes in only when every object its trees name is there: the
    // rest of the tree goes first.
    std::string docs = StoreTree({{"a.txt", "a"}});
    // The root tree in the first pack names the folder docs and the file b.txt. This pack brings
    // that folder's tree, its file and the blob of b.txt, which is all the first pack lacks.
    RawReply rest = Call("POST", "/packs/pull", "{\"query\":{\"entries\":[\"" + docs + "\",\"" + blob + "\",\"" +
                                                    StoreBlob("b") + "\"]}}");
    // The order of the three pushes is the test. The same bytes are refused while the folder's
    // tree and b.txt are absent, and accepted once the other pack is in.
    ASSERT_EQ(Exchange(port(), "POST", "/repos/bob/copy/packs", pack.body, kAdmin).status, 400);
    ASSERT_EQ(Exchange(port(), "POST", "/repos/bob/copy/packs", rest.body, kAdmin).status, 201);
    RawReply pushed = Exchange(port(), "POST", "/repos/bob/copy/packs", pack.body, kAdmin);
    ASSERT_EQ(pushed.status, 201) << pushed.body;
    EXPECT_EQ(pushed.body,
              "{\"data\":{\"owner\":\"bob\",\"repo\":\"copy\",\"type\":\"pack\",\"url\":\"/repos/bob/copy/packs\"}}");
    for (const std::string &id : {blob, tree})
        EXPECT_EQ(Exchange(port(), "HEAD", "/repos/bob/copy/objects/" + id, "", kAdmin).status, 200) << id;
    // What was not listed did not travel.
    std::string untravelled = StoreBlob("never listed");
    // The copy must name this id as missing, so finding it in the reply is the good outcome.
    EXPECT_NE(Exchange(port(), "POST", "/repos/bob/copy/objects/missings",
                       "{\"query\":{\"entries\":[\"" + untravelled + "\"]}}", kAdmin)
                  .body.find(untravelled),
              std::string::npos);

    struct Case {
        const char *method;
        const char *path;
        std::string body;
        int status;
    } cases[] = {
        {"POST", "/packs/push", "", 400},
        {"POST", "/packs/push", "\0\0\0\3abc", 400},
        {"POST", "/packs/pull", "{\"query\":{\"entries\":[\"abc\"]}}", 400},
        {"POST", "/packs/pull", "{\"query\":{}}", 400},
        {"POST", "/packs/fetch", "", 404},
        {"GET", "/packs", "", 400},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Call(c.method, c.path, c.body).status, c.status) << c.path;
    // An empty list is a valid request, unlike the body without entries in the table above.
    EXPECT_EQ(Call("POST", "/packs/pull", "{\"query\":{\"entries\":[]}}").status, 200);
}

// Lists one tree for three logins whose rights differ, to show which entries each login sees and
// which mode is reported for them.
TEST_F(ObjectsTest, ListingsShowWhatTheUserMayReadAndWrite)
{
    CommitFiles({{"docs/a.dwx", "a"},
                 {"docs/sub/b.txt", "b"},
                 {"secret/.gitkeep", "k"},
                 {"secret/c.txt", "c"},
                 {"top.txt", "t"}});
    Repository repository = Open();
    // Writers lose all rights on secret and keep only reading on docs/sub. The listings below
    // depend on both settings.
    ASSERT_EQ(Rights()->settingsAdd(repository.get(), L"secret", L"writers", gPrivNone), gAuthOk);
    ASSERT_EQ(Rights()->settingsAdd(repository.get(), L"docs/sub", L"writers", gPrivRead), gAuthOk);
    std::string tree = HeadTree();

    // path/name mode for every entry listed.
    auto listing = [&](const std::string &query, const std::string &login) {
        Json body = Body(Call("GET", "/trees/" + tree + query, "", login));
        std::string text;
        const gJson *entries = gJsonPathGet(body.get(), L"data.entries");
        for (uint64_t i = 0; i < gJsonArraySize(entries); ++i) {
            const gJson *entry = gJsonArrayAt(entries, i);
            text += Text(entry, L"path") + Text(entry, L"name") + " " + std::to_string(Number(entry, L"mode")) + ";";
        }
        return text;
    };
    // The modes are octal here but decimal in the reply: 0100644 is 33188, 0100444 is 33060 and
    // 040000 is 16384.
    const std::string file = std::to_string(0100644), readOnly = std::to_string(0100444),
                      folder = std::to_string(040000);
    // A file the writer may only read is shown with the read-only mode, though the tree stores it
    // as 0100644. In the closed folder secret/c.txt is left out, but the folder itself and its
    // .gitkeep stay visible.
    EXPECT_EQ(listing("", kWriter), "docs " + folder + ";docs/a.dwx " + file + ";docs/sub " + folder +
                                        ";docs/sub/b.txt " + readOnly + ";secret " + folder + ";secret/.gitkeep " +
                                        file + ";top.txt " + file + ";");
    EXPECT_NE(listing("", kAdmin).find("secret/c.txt " + file), std::string::npos);
    // A login without rights still sees the folders and the .gitkeep, but no other file.
    EXPECT_EQ(listing("", kNobody),
              "docs " + folder + ";docs/sub " + folder + ";secret " + folder + ";secret/.gitkeep " + file + ";");
    // The value is accepted in capitals. Without recursion only the entries at the top of the tree
    // remain.
    EXPECT_EQ(listing("?recursive=FALSE", kWriter), "docs " + folder + ";secret " + folder + ";top.txt " + file + ";");
    // Asking for blobs drops the folders from the list but still goes down into them. For the
    // administrator docs/sub/b.txt has its plain mode again.
    EXPECT_EQ(listing("?otype=blob&recursive=1", kAdmin), "docs/a.dwx " + file + ";docs/sub/b.txt " + file +
                                                              ";secret/.gitkeep " + file + ";secret/c.txt " + file +
                                                              ";top.txt " + file + ";");
    EXPECT_EQ(listing("?otype=bogus", kAdmin), "");

    // The id given is that of a commit, and the answer describes the tree of that commit.
    Json record = Body(Call("GET", "/trees/" + Head()));
    EXPECT_EQ(Text(record.get(), L"data.id"), tree);
    EXPECT_EQ(Text(record.get(), L"data.type"), "tree");
    EXPECT_EQ(Text(record.get(), L"data.url"), "/repos/ann/plan/trees/" + tree);
    EXPECT_GT(Number(record.get(), L"data.size"), 0);
    // Index 1 is docs/a.dwx, since the folder docs comes first in the listing. Its size is 1 for
    // the single byte "a".
    const gJson *dwx = gJsonArrayAt(gJsonPathGet(record.get(), L"data.entries"), 1);
    EXPECT_EQ(Number(dwx, L"size"), 1);
    EXPECT_EQ(Text(dwx, L"type"), "blob");
    EXPECT_EQ(Text(dwx, L"id"), StoreBlob("a"));

    // A malformed id is answered here with 404, whereas /objects answers 400.
    EXPECT_EQ(Answer("GET", "/trees/abc"), std::make_pair(404, std::string("The field id is invalid.: Not Found")));
    // This object exists but is a blob, and the answer is the same as for a tree that is not
    // there.
    std::string blob = StoreBlob("t");
    EXPECT_EQ(Answer("GET", "/trees/" + blob), std::make_pair(404, "The tree " + blob + " does not exist.: Not Found"));
    EXPECT_EQ(Call("GET", "/trees").status, 400);
}

// Covers the rights check on the folders touched, the content of the resulting tree and the
// messages for malformed entries.
TEST_F(ObjectsTest, TreesAreBuiltFromChangesTheUserMayWrite)
{
    CommitFiles({{"docs/sub/b.txt", "b"}, {"docs/keep.txt", "k"}, {"top.txt", "t"}});
    Repository repository = Open();
    ASSERT_EQ(Rights()->settingsAdd(repository.get(), L"docs/sub", L"writers", gPrivRead), gAuthOk);
    std::string base = HeadTree(), added = StoreBlob("new");
    // The text in more goes directly behind the base, so it must start with a comma of its own.
    auto build = [&](const std::string &entries, const std::string &more = "") {
        return "{\"query\":{\"base\":\"" + base + "\"" + more + ",\"entries\":[" + entries + "]}}";
    };
    // Without an id the entry uses the blob "new". Delete entries carry an id and a mode as well,
    // and the mode 33188 is the octal 0100644 of a plain file.
    auto entry = [&](const std::string &oper, const std::string &path, const std::string &id = "") {
        return "{\"oper\":\"" + oper + "\",\"path\":\"" + path + "\",\"id\":\"" + (id.empty() ? added : id) +
               "\",\"mode\":33188}";
    };

    // One refused folder, listed once.
    RawReply refused = Call("POST", "/trees",
                            build(entry("delete", "docs/sub/b.txt") + "," + entry("add", "docs/sub/c.txt") + "," +
                                  entry("add", "docs/e.txt")),
                            kWriter);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.body, "{\"error\":{\"code\":401,\"entries\":[{\"path\":\"docs/sub\"}],\"message\":\"You are not "
                            "allowed to do this.: Unauthorized\"}}");

    // Top-level files and other folders are the writer's.
    RawReply built =
        Call("POST", "/trees",
             build(entry("delete", "top.txt") + "," + entry("add", "new.txt") + "," + entry("modify", "docs/keep.txt")),
             kWriter);
    ASSERT_EQ(built.status, 200) << built.body;
    Json record = Body(built);
    EXPECT_EQ(Text(record.get(), L"data.type"), "tree");
    EXPECT_EQ(Text(record.get(), L"data.url"), "/repos/ann/plan/trees/" + Text(record.get(), L"data.id"));
    // The expected id comes from a tree built from scratch with the files that should remain.
    // Equal ids mean equal content, so this checks all three changes at once, and that docs/sub
    // was carried over from the base.
    EXPECT_EQ(Text(record.get(), L"data.id"),
              StoreTree({{"docs/sub/b.txt", "b"}, {"docs/keep.txt", "new"}, {"new.txt", "new"}}));
    // Without a base the tree holds only what is added.
    RawReply fresh = Call("POST", "/trees", "{\"query\":{\"entries\":[" + entry("add", "x/y.txt") + "]}}");
    EXPECT_EQ(Text(Body(fresh).get(), L"data.id"), StoreTree({{"x/y.txt", "new"}}));

    // The messages name the entry by its index counted from zero, so a fault in the second entry
    // must be reported as entries[1]. The case built with a second base expects the later value to
    // count. The last one gives a blob as the base, which is reported as a tree that does not
    // exist.
    struct Case {
        std::string body;
        int status;
        std::string message;
    } cases[] = {
        {build(entry("rename", "a.txt")), 400, "The field entries[0] is invalid.: Bad Request"},
        {build(entry("add", "a.txt") + ",{\"oper\":\"add\",\"id\":\"" + added + "\"}"), 400,
         "The field entries[1].path is required.: Bad Request"},
        {build("{\"path\":\"a.txt\"}"), 400, "The field entries[0] is invalid.: Bad Request"},
        {build("{\"oper\":\"add\",\"path\":\"a.txt\",\"id\":\"" + added + "\",\"mode\":0}"), 400,
         "The field entries[0] is invalid.: Bad Request"},
        {build(entry("add", "a.txt", "xyz")), 400, "The field xyz is invalid.: Bad Request"},
        {"{\"query\":{}}", 400, "The field query is required.: Bad Request"},
        {"{\"query\":{\"entries\":{}}}", 400, "The field entries is invalid.: Bad Request"},
        {build("", ",\"base\":\"abc\""), 400, "The field base is invalid.: Bad Request"},
        {"{\"query\":{\"base\":\"" + added + "\",\"entries\":[]}}", 400,
         "The tree " + added + " does not exist.: Bad Request"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Answer("POST", "/trees", c.body), std::make_pair(c.status, c.message)) << c.body;
}

// The refusals differ: reading one blob and posting to the collection give 404, the other
// combinations give 400.
TEST_F(ObjectsTest, BlobsServeNothing)
{
    struct Case {
        const char *method;
        const char *path;
        int status;
    } cases[] = {
        {"GET", "/blobs/x", 404},  {"POST", "/blobs", 404},     {"GET", "/blobs", 400},
        {"POST", "/blobs/x", 400}, {"DELETE", "/blobs/x", 400},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Call(c.method, c.path).status, c.status) << c.method << " " << c.path;
}

} // namespace
