// Only objects git accepts get into a repository, one at a time or in a
// pack: anything else is refused with 400 before it is stored, and the
// repository passes git's strictest check after every request.
#include <git2.h>

#include <cstdio>

#include "repository_support.h"
#include "zor/object.h"

namespace {

// These are the 20 binary octets that git puts into trees, not the 40 hexadecimal digits.
std::string Raw(const git_oid &id)
{
    return std::string(reinterpret_cast<const char *>(id.id), GIT_OID_RAWSZ);
}

std::string BigEndian(uint32_t value)
{
    // The shifts are 24, 16, 8 and 0, so the highest octet comes first: 68 gives 00 00 00 44.
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

// A tree of raw entries: mode, name, id.
std::string TreeContent(const std::vector<std::tuple<std::string, std::string, std::string>> &entries)
{
    // Entries are written as given, neither sorted nor checked, which is what lets the tests build
    // trees that git refuses. The zero octet is added as a char, since a string literal would end
    // before it.
    std::string content;
    for (const auto &entry : entries) {
        git_oid id;
        git_oid_fromstr(&id, std::get<2>(entry).c_str());
        content += std::get<0>(entry) + " " + std::get<1>(entry) + '\0' + Raw(id);
    }
    return content;
}

// Gives each test a commit and a loose blob that really exist, so that a malformed object can
// refer to them and be wrong in one respect only.
class IntakeTest : public RepositoryTest {
protected:
    void SetUp() override
    {
        // The base comes first: the commit and the blob below need its repository.
        RepositoryTest::SetUp();
        head_ = CommitFiles({{"a.txt", "a"}});
        blob_ = StoreBlob("kept");
    }

    // The octets of an object of that type and content, under its true id.
    static std::string Octets(const std::string &type, const std::string &content)
    {
        git_oid id;
        // This only computes the id and stores nothing, so malformed content gets a matching id
        // too, and a refusal must then be due to the content.
        git_odb_hash(&id, content.data(), content.size(), git_object_string2type(type.c_str()));
        // The layout is id, type length, type, content length, content. A blob "x" takes 20 + 4 +
        // 4 + 4 + 1 = 33 octets.
        return Raw(id) + BigEndian(static_cast<uint32_t>(type.size())) + type +
               BigEndian(static_cast<uint32_t>(content.size())) + content;
    }

    // What "git fsck --full --strict" says of the repository; "" when clean.
    std::string Fsck() const
    {
        // popen reads standard output only, so the error messages are redirected into it. Objects
        // that nothing refers to, such as the blob from SetUp, are no error and are left out of
        // the report.
        std::string command = "git -C '" + root() + "/repos/ann/plan' fsck --full --strict --no-dangling 2>&1";
        FILE *pipe = popen(command.c_str(), "r");
        std::string output;
        char line[512];
        while (pipe && fgets(line, sizeof line, pipe))
            output += line;
        int status = pipe ? pclose(pipe) : -1;
        // A failure without any output still needs a text, because "" stands for success.
        return status == 0 ? std::string() : output.empty() ? "fsck failed" : output;
    }

    std::string head_;
    std::string blob_;
};

TEST_F(IntakeTest, ObjectsGitRefusesAreNotStored)
{
    // These lines are well formed, so that a case using them fails for its other parts.
    std::string author = "author ann <ann@x> 1700000000 +0000\ncommitter ann <ann@x> 1700000000 +0000\n";
    std::string tree = HeadTree();
    std::string missing(40, '1');
    // Git compares .git without regard to case and also refuses spellings that some file systems
    // reduce to it, such as one with a trailing dot and space. Entries must be sorted and unique,
    // and a mode has no leading zero. The ids of forty 1s are well formed but name no stored
    // object.
    struct Case {
        const char *what;
        std::string type, content;
    } cases[] = {
        {"garbage commit", "commit", "not a commit at all"},
        {"commit of a missing tree", "commit", "tree " + missing + "\n" + author + "\nm\n"},
        {"commit without a mail", "commit", "tree " + tree + "\nauthor ann 1700000000 +0000\n"
                                            "committer ann <a@x> 1700000000 +0000\n\nm\n"},
        {"garbage tree", "tree", "100644 broken"},
        {"tree with ..", "tree", TreeContent({{"100644", "..", blob_}})},
        {"tree with .git", "tree", TreeContent({{"40000", ".GIT", tree}})},
        {"tree with a dotted .git", "tree", TreeContent({{"40000", ".git. ", tree}})},
        {"tree with a slash", "tree", TreeContent({{"100644", "a/b", blob_}})},
        {"tree with a padded mode", "tree", TreeContent({{"0100644", "a", blob_}})},
        {"tree of a missing blob", "tree", TreeContent({{"100644", "a", missing}})},
        {"tree out of order", "tree", TreeContent({{"100644", "b", blob_}, {"100644", "a", blob_}})},
        {"tree given twice", "tree", TreeContent({{"100644", "a", blob_}, {"100644", "a", blob_}})},
        {"tag with a path for a name", "tag",
         "object " + head_ + "\ntype commit\ntag ../../x\ntagger ann <a@x> 1700000000 +0000\n\nm\n"},
        {"tag of a missing object", "tag",
         "object " + missing + "\ntype commit\ntag v1\ntagger ann <a@x> 1700000000 +0000\n\nm\n"},
    };
    std::string folder = root() + "/repos/ann/plan";
    for (const Case &c : cases) {
        // Comparing the folder before and after catches anything left behind by a refused request.
        // The states are compared inside EXPECT_TRUE, which keeps them out of the failure message.
        std::string before = FolderState(folder);
        EXPECT_EQ(Call("POST", "/objects", Octets(c.type, c.content)).status, 400) << c.what;
        EXPECT_TRUE(FolderState(folder) == before) << c.what;
    }
    // An id that the content does not hash to.
    std::string wrongId = Octets("blob", "x");
    // Flipping one bit of the id leaves lengths, type and content intact, so the mismatch is the
    // only thing wrong.
    wrongId[0] = static_cast<char>(wrongId[0] ^ 1);
    EXPECT_EQ(Call("POST", "/objects", wrongId).status, 400);
    EXPECT_EQ(Fsck(), "");

    // What git accepts goes in.
    EXPECT_EQ(Call("POST", "/objects", Octets("tree", TreeContent({{"100644", "b.txt", blob_}}))).status, 200);
    EXPECT_EQ(Fsck(), "");
}

TEST_F(IntakeTest, APackWithAnyObjectGitRefusesIsNotStored)
{
    // The objects are made in a second repository that the server does not manage, then carried
    // over as packs.
    Elsewhere outside(root() + "/outside");
    git_repository *git = nullptr;
    git_odb *odb = nullptr;
    ASSERT_EQ(git_repository_open_bare(&git, (root() + "/outside").c_str()), 0);
    ASSERT_EQ(git_repository_odb(&odb, git), 0);
    // git_odb_write stores the octets without parsing them, so even garbage gets a proper id and
    // can be packed.
    auto write = [odb](git_object_t type, const std::string &content) {
        git_oid id;
        EXPECT_EQ(git_odb_write(&id, odb, content.data(), content.size(), type), 0);
        char text[GIT_OID_HEXSZ + 1];
        return std::string(git_oid_tostr(text, sizeof text, &id));
    };
    std::string good = outside.Blob("good");
    std::string garbage = write(GIT_OBJECT_COMMIT, "garbage commit");
    std::string dotdot = write(GIT_OBJECT_TREE, TreeContent({{"100644", "..", good}}));
    // This tree is well formed; what makes it unacceptable is that its blob exists nowhere.
    std::string dangling = write(GIT_OBJECT_TREE, TreeContent({{"100644", "a", std::string(40, '2')}}));
    git_odb_free(odb);
    git_repository_free(git);
    std::string folder = root() + "/repos/ann/plan";
    // The refused object comes last in each list, so ids.back() names it in a message. In the
    // first two packs a good blob precedes it and must not be stored either: a pack goes in whole
    // or not at all.
    for (const std::vector<std::string> &ids :
         {std::vector<std::string>{good, garbage}, {good, dotdot}, {dangling}}) {
        std::string before = FolderState(folder);
        EXPECT_EQ(Call("POST", "/packs", outside.Pack(ids)).status, 400) << ids.back();
        EXPECT_TRUE(FolderState(folder) == before) << ids.back();
    }
    EXPECT_EQ(Fsck(), "");
    // The same blob is accepted once it travels alone, so the refusals above were due to its
    // companions.
    EXPECT_EQ(Call("POST", "/packs", outside.Pack({good})).status, 201);
    EXPECT_EQ(Call("HEAD", "/objects/" + good).status, 200);
    EXPECT_EQ(Fsck(), "");
}

} // namespace
