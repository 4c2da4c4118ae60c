/*
 * Sends the "directories" calls of /rms to a running server and checks their effect in the
 * repository itself. Ask posts a create, list, delete or rename query, as an administrator unless
 * given another login, and Files then reads master's tree as a map from path to blob id, so that a
 * moved file shows up as a new key with its old id. The steps of a test build on one another:
 * later lists and deletes count on the folders made before them.
 */
#include "repository_support.h"

#include "zor/commit.h"
#include "zor/tree.h"

namespace {

// The arguments are pasted in as ready JSON members, with no escaping, so the caller escapes for
// both C++ and JSON. A folder written as A\\\\B in the source is A\\B in the JSON and reaches the
// server as A\B.
std::string Directories(const std::string &name, const std::string &args)
{
    return "{\"query\":{\"target\":\"directories\",\"name\":\"" + name + "\",\"args\":{" + args + "}}}";
}

class DirectoriesTest : public RepositoryTest {
protected:
    RawReply Ask(const std::string &name, const std::string &args, const std::string &headers = kAdmin)
    {
        return Call("POST", "/rms", Directories(name, args), headers);
    }
    // The files of master's tree, each with its blob's id.
    std::map<std::string, std::string> Files()
    {
        Repository repository = Open();
        std::map<std::string, std::string> files;
        gCommit *head = gCommitByref(repository.get(), L"refs/heads/master");
        gTree *tree = head ? gCommitTree(head) : nullptr;
        // The callback captures nothing, so that it can be passed as a plain function; the map
        // reaches it through the user pointer instead.
        gTreeWalk(
            tree,
            [](const wchar_t *root, const gTreeEntry *entry, void *user) {
                // Folders add no key of their own but show in the paths of their files. No
                // separator is put between root and name, so root has to bring its trailing slash:
                // "A/B/" and ".gitkeep" give "A/B/.gitkeep".
                if (gTreeEntryType(entry) == gOTypeBlob) {
                    (*static_cast<std::map<std::string, std::string> *>(
                        user))[Narrow(root) + Narrow(gTreeEntryName(entry))] = Narrow(gOidToStr(gTreeEntryId(entry)));
                }
                return 0;
            },
            &files);
        gTreeFree(tree);
        gCommitFree(head);
        return files;
    }
};

TEST_F(DirectoriesTest, FoldersAreMarkedByTheirMarkerFile)
{
    // Nothing is there before the first commit.
    EXPECT_EQ(Ask("list", "\"ref\":\"HEAD\"").body, "{\"data\":{\"status\":100,\"type\":\"auth\"}}");

    std::string head = Head();
    RawReply made = Ask("create", "\"path\":\"A\\\\B\",\"ref\":\"HEAD\"");
    ASSERT_EQ(made.status, 200) << made.body;
    // Creating A\B adds one file only: the backslash became a slash, and the parent A got no
    // marker.
    auto files = Files();
    ASSERT_EQ(files.size(), 1u);
    std::string marker = files["A/B/.gitkeep"];
    RawReply octets = Call("GET", "/objects/" + marker);
    // The marker's text is 68 octets long, 0x44, and is stored behind that length as four octets,
    // highest first. The explicit 4 keeps the string from ending at its first zero octet.
    std::string expected =
        std::string("\0\0\0\x44", 4) + "# Ignore everything in this directory\n*\n# Except this file !.gitkeep";
    // The reply holds the id (20), the type's length and "blob" (4 + 4), the content's length (4)
    // and the content (4 + 68 = 72). The content therefore starts at 20 + 8 + 4 = 32.
    ASSERT_EQ(octets.body.size(), 20u + 8 + 4 + 72);
    EXPECT_EQ(octets.body.substr(32), expected);

    // One commit by the asking user, on top of what the reference held.
    Json log = Body(Call("GET", "/commits?limit=2"));
    const gJson *newest = gJsonArrayAt(gJsonPathGet(log.get(), L"data.entries"), 0);
    EXPECT_EQ(Text(newest, L"author"), "rerir");
    EXPECT_EQ(Text(newest, L"message"), "Create folder");
    EXPECT_EQ(Text(gJsonArrayAt(gJsonPathGet(log.get(), L"data.entries"), 1), L"id"), head);

    // A exists so far only as the parent of A/B and has no marker, so this is no duplicate. It is
    // made through master and listed through HEAD, which must show the same folders.
    EXPECT_EQ(Ask("create", "\"path\":\"A\",\"ref\":\"master\"").status, 200);
    EXPECT_EQ(Ask("list", "\"ref\":\"HEAD\"", kReader).body,
              "{\"data\":{\"result\":[\"A\",\"A/B\"],\"status\":100,\"type\":\"auth\"}}");
    // The marker is found without regard to case.
    EXPECT_EQ(Ask("create", "\"path\":\"a/b\",\"ref\":\"HEAD\"").status, 400);
    EXPECT_EQ(Ask("create", "\"path\":\"C\",\"ref\":\"nosuch\"").status, 400);
    EXPECT_EQ(Ask("create", "\"path\":\"C\"").status, 400);
    EXPECT_EQ(Ask("list", "\"ref\":\"nosuch\"").status, 500);
    EXPECT_EQ(Number(Body(Ask("list", "\"ref\":\"nosuch\"")).get(), L"data.status"), 107);
    // Changes need an administrator or power user.
    EXPECT_EQ(Ask("create", "\"path\":\"D\",\"ref\":\"HEAD\"", kWriter).status, 500);

    EXPECT_EQ(Ask("delete", "\"path\":\"A/B\",\"ref\":\"HEAD\"").status, 200);
    EXPECT_EQ(Files().count("A/B/.gitkeep"), 0u);
    EXPECT_EQ(Files().count("A/.gitkeep"), 1u);
}

TEST_F(DirectoriesTest, ARenamedFolderTakesEverythingBelowIt)
{
    // Each file has a content of its own, so the blob ids differ and a mix-up of files would show
    // in the comparison.
    CommitFiles({{"Plans/Old/.gitkeep", "k"}, {"Plans/Old/a.dwx", "a"}, {"Plans/Old/deep/b.txt", "b"}, {"x.txt", "x"}});
    auto before = Files();
    // The new name replaces the last part of the path only: Plans/Old becomes Plans/New.
    RawReply renamed = Ask("rename", "\"path\":\"Plans/Old\",\"ref\":\"HEAD\",\"newname\":\"New\"");
    ASSERT_EQ(renamed.status, 200) << renamed.body;
    auto after = Files();
    std::map<std::string, std::string> expected = {{"Plans/New/.gitkeep", before["Plans/Old/.gitkeep"]},
                                                   {"Plans/New/a.dwx", before["Plans/Old/a.dwx"]},
                                                   {"Plans/New/deep/b.txt", before["Plans/Old/deep/b.txt"]},
                                                   {"x.txt", before["x.txt"]}};
    EXPECT_EQ(after, expected);

    // A folder without entries still gets its commit.
    std::string head = Head();
    EXPECT_EQ(Ask("rename", "\"path\":\"Empty\",\"ref\":\"HEAD\",\"newname\":\"Full\"").status, 200);
    EXPECT_NE(Head(), head);
    Json log = Body(Call("GET", "/commits?limit=1"));
    EXPECT_EQ(Text(gJsonArrayAt(gJsonPathGet(log.get(), L"data.entries"), 0), L"message"), "Rename folder");
    EXPECT_EQ(Ask("rename", "\"path\":\"Plans\",\"ref\":\"HEAD\"").status, 400);

    // A name git refuses is no rename: no commit, nothing moved.
    head = Head();
    before = Files();
    for (const char *refused : {"..", ".git"}) {
        std::string args = std::string("\"path\":\"Plans/New\",\"ref\":\"HEAD\",\"newname\":\"") + refused + "\"";
        EXPECT_EQ(Ask("rename", args).status, 400) << refused;
    }
    EXPECT_EQ(Head(), head);
    EXPECT_EQ(Files(), before);
}

} // namespace
