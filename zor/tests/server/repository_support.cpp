/*
 * Implements the fixture and helpers that the repository tests share. SetUp starts a server,
 * creates ann/plan over HTTP and gives the test users their roles through the rights table. From
 * there tests work in two ways: Call and Answer send requests, while the store and head helpers
 * open the repository themselves and bypass the routes. Those helpers pass object ids around as
 * text and give an empty string when a step fails. Elsewhere does the same in a second repository
 * and exports its objects as bytes to send.
 */
#include "repository_support.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "zor/pack.h"
#include "zor/stream.h"

#include "zor/commit.h"
#include "zor/object.h"
#include "zor/oid.h"
#include "zor/server.h"
#include "zor/tree.h"

// Every user of the fixture shares this code, so a login differs from another by its name alone.
const char kUserCode[] = "0123456789abcdef0123456789abcdef01234567";
// These strings are built at program start, and the order between source files is not fixed. Use
// them inside tests, not to initialise globals of another file.
const std::string kReader = Login("reader", kUserCode);
const std::string kWriter = Login("writer", kUserCode);
const std::string kNobody = Login("nobody", kUserCode);
const std::string kWrongCode = Login("writer", "ffffffffffffffffffffffffffffffffffffffff");

// unique_ptr calls its deleter for non-null pointers only, so an empty Json or Repository never
// gets here.
void JsonFreer::operator()(gJson *json) const
{
    gJsonFree(json);
}

void RepositoryFreer::operator()(gRepository *repository) const
{
    gRepositoryFree(repository);
}

std::string Text(const gJson *json, const wchar_t *path)
{
    const wchar_t *value = json ? gJsonPathGetString(json, path) : nullptr;
    return value ? Narrow(value) : "<none>";
}

// Existence is asked first to keep a stored 0 apart from a missing member, which gives -1. A
// stored -1 looks the same as a missing one.
int64_t Number(const gJson *json, const wchar_t *path)
{
    return json && gJsonPathExists(json, path) ? gJsonPathGetLarge(json, path) : -1;
}

// A null document counts 0 just like an empty array, so a test that expects 0 should check the
// status or body too.
size_t Count(const gJson *json, const wchar_t *path)
{
    return json ? gJsonArraySize(gJsonPathGet(json, path)) : 0;
}

// The order is fixed by what each step refers to: the server must run before the create request,
// the repository must exist before it is opened, and users and roles before they are joined. A
// failed ASSERT here keeps the test body from running.
void RepositoryTest::SetUp()
{
    ServerTest::SetUp();
    ASSERT_TRUE(Start(Configuration()));
    RawReply made = Exchange(port(), "POST", "/repos", "{\"query\":{\"owner\":\"ann\",\"name\":\"plan\"}}", kAdmin);
    ASSERT_EQ(made.status, 200) << made.body;
    gAuthService *rights = Rights();
    std::wstring code = Widen(kUserCode);
    Repository repository = Open();
    // nobody is created like the others but is left out of the role calls below.
    for (const wchar_t *user : {L"reader", L"writer", L"nobody"})
        ASSERT_EQ(rights->userCreate(user, nullptr, code.c_str(), nullptr, false, false), gAuthOk);
    ASSERT_EQ(rights->roleCreate(repository.get(), L"readers"), gAuthOk);
    ASSERT_EQ(rights->roleCreate(repository.get(), L"writers"), gAuthOk);
    ASSERT_EQ(rights->roleAddUser(repository.get(), L"readers", L"reader"), gAuthOk);
    ASSERT_EQ(rights->roleAddUser(repository.get(), L"writers", L"writer"), gAuthOk);
    // Both settings sit on the root path, so they reach the whole repository.
    ASSERT_EQ(rights->settingsAdd(repository.get(), L"/", L"readers", gPrivRead), gAuthOk);
    ASSERT_EQ(rights->settingsAdd(repository.get(), L"/", L"writers", gPrivRead | gPrivWrite), gAuthOk);
}

RawReply RepositoryTest::Call(const std::string &method, const std::string &path, const std::string &body,
                              const std::string &headers)
{
    return Exchange(port(), method, "/repos/ann/plan" + path, body, headers);
}

Json RepositoryTest::Body(const RawReply &reply)
{
    return Json(reply.json());
}

std::pair<int, std::string> RepositoryTest::Answer(const std::string &method, const std::string &path,
                                                   const std::string &body, const std::string &headers)
{
    RawReply reply = Call(method, path, body, headers);
    Json json = Body(reply);
    return {reply.status, reply.status < 300 ? "" : Text(json.get(), L"error.message")};
}

// Each call opens a new handle that the caller owns, so helpers do not share one.
Repository RepositoryTest::Open() const
{
    return Repository(gRepositoryOpenBare(Widen(root() + "/repos/ann/plan").c_str()));
}

gAuthService *RepositoryTest::Rights() const
{
    return gServerAuth();
}

// The builder starts without a base tree, so nothing but the given files ends up in the result.
std::string RepositoryTest::StoreTree(const std::map<std::string, std::string> &files)
{
    Repository repository = Open();
    gTreeBuilder *builder = gTreeBuilderNew(repository.get(), nullptr);
    for (const auto &file : files) {
        gBlob *blob = gBlobCreate(repository.get(), file.second.data(), file.second.size());
        // EXPECT rather than ASSERT lets the function go on to the frees below after a failure.
        EXPECT_TRUE(blob && gTreeBuilderInsert(builder, Widen(file.first).c_str(), gBlobId(blob))) << file.first;
        gBlobFree(blob);
    }
    gTree *tree = gTreeBuilderWrite(builder, repository.get());
    // The id belongs to the tree, so it is copied into a string before the tree is freed.
    std::string id = tree ? Narrow(gOidToStr(gTreeId(tree))) : std::string();
    EXPECT_FALSE(id.empty());
    gTreeFree(tree);
    gTreeBuilderFree(builder);
    return id;
}

std::string RepositoryTest::CommitFiles(const std::map<std::string, std::string> &files, const std::string &reference,
                                        const std::string &message)
{
    std::string treeId = StoreTree(files);
    Repository repository = Open();
    gOid id;
    // The stored tree is looked up again by its id. A failure here or in the commit passes on as
    // null and ends in an empty result with a failed expectation.
    gTree *tree = gOidFromStr(&id, Widen(treeId).c_str()) ? gTreeByid(repository.get(), &id) : nullptr;
    gCommit *commit =
        tree ? gCommitCreate(repository.get(), Widen(reference).c_str(), L"ann", Widen(message).c_str(), tree)
             : nullptr;
    std::string made = commit ? Narrow(gOidToStr(gCommitId(commit))) : std::string();
    EXPECT_FALSE(made.empty());
    gCommitFree(commit);
    gTreeFree(tree);
    return made;
}

// Unlike StoreTree, this reports no test failure; the caller sees an empty id.
std::string RepositoryTest::StoreBlob(const std::string &content)
{
    Repository repository = Open();
    gBlob *blob = gBlobCreate(repository.get(), content.data(), content.size());
    std::string id = blob ? Narrow(gOidToStr(gBlobId(blob))) : std::string();
    gBlobFree(blob);
    return id;
}

// A reference that yields no commit gives an empty string and no test failure.
std::string RepositoryTest::Head(const std::string &reference)
{
    Repository repository = Open();
    gCommit *commit = gCommitByref(repository.get(), Widen(reference).c_str());
    std::string id = commit ? Narrow(gOidToStr(gCommitId(commit))) : std::string();
    gCommitFree(commit);
    return id;
}

std::string RepositoryTest::HeadTree(const std::string &reference)
{
    Repository repository = Open();
    gCommit *commit = gCommitByref(repository.get(), Widen(reference).c_str());
    std::string id = commit ? Narrow(gOidToStr(gCommitTreeId(commit))) : std::string();
    gCommitFree(commit);
    return id;
}

// Directories get no line of their own, so an added or removed empty folder goes unnoticed.
// std::hash promises equal results only within one run of the program, so compare states taken in
// the same run and do not store them.
std::string FolderState(const std::string &folder)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        // Binary mode keeps the size and hash true to the bytes where text mode would translate
        // line ends.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // The map sorts by relative path, since the iterator's own order is unspecified.
        files[std::filesystem::relative(entry.path(), folder).string()] =
            std::to_string(bytes.str().size()) + " " + std::to_string(std::hash<std::string>()(bytes.str()));
    }
    std::string state;
    for (const auto &file : files)
        state += file.first + " " + file.second + "\n";
    return state;
}

namespace {

// Takes over the stream and frees it, even when it cannot be rewound; null or a failed rewind
// gives an empty string.
std::string Drained(gStream *stream)
{
    std::string bytes;
    char chunk[4096];
    // Reading ends at the first read of 0 bytes. With full chunks, 10000 bytes arrive as 4096,
    // 4096 and 1808.
    if (stream && gStreamRewind(stream))
        for (uint64_t n; (n = gStreamRead(stream, chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, n);
    gStreamFree(stream);
    return bytes;
}

} // namespace

// A constructor cannot use ASSERT, so a failed init is recorded and the object still exists, with
// a null repository.
Elsewhere::Elsewhere(const std::string &folder) : repository_(gRepositoryInit(Widen(folder).c_str(), true))
{
    EXPECT_TRUE(repository_) << folder;
}

std::string Elsewhere::Blob(const std::string &content)
{
    gBlob *blob = gBlobCreate(repository_.get(), content.data(), content.size());
    std::string id = blob ? Narrow(gOidToStr(gBlobId(blob))) : std::string();
    gBlobFree(blob);
    return id;
}

// An id that does not parse gives an empty string.
std::string Elsewhere::Octets(const std::string &id)
{
    gOid oid;
    return gOidFromStr(&oid, Widen(id).c_str()) ? Drained(gObjectExport(repository_.get(), &oid)) : std::string();
}

std::string Elsewhere::Pack(const std::vector<std::string> &ids)
{
    gOidList *list = gOidListNew();
    for (const std::string &id : ids) {
        gOid oid;
        // An id that does not parse is reported and left out, and the pack is still written from
        // the rest.
        EXPECT_TRUE(gOidFromStr(&oid, Widen(id).c_str()) && gOidListPush(list, &oid)) << id;
    }
    // The stream is read to its end before the list it was made from is freed.
    std::string bytes = Drained(gPackWriteOctet(repository_.get(), list));
    gOidListFree(list);
    return bytes;
}
