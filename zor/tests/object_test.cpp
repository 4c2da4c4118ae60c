/*
 * Exercises the git object model against real repositories created in the scratch folder.
 * ObjectTest opens the repository "work" for each test, and StoreBlob and Head supply objects to
 * look up by id, prefix or path. Fixtures that need libgit2 directly use a second handle from
 * git_() on the same folder, so what one handle stores the other can read from disk. The remaining
 * tests move objects between repositories as bytes, stream them through the object database and
 * write blobs out as files.
 */
#include "objects_support.h"

#include <cerrno>
#include <map>
#include <sys/stat.h>

#include "objects/odb.h"
#include "zor/error.h"
#include "zor/object.h"

namespace {

class ObjectTest : public ScratchTest {
protected:
    void SetUp() override
    {
        // Must come first: it starts libgit2 and sets the root folder that Wide builds on.
        ScratchTest::SetUp();
        repository_ = gRepositoryInit(Wide("work").c_str(), false);
        ASSERT_NE(repository_, nullptr);
    }
    void TearDown() override
    {
        // A test that never called git_() leaves raw_ null, which git_repository_free accepts.
        // Both handles are closed before the base class deletes the folder and shuts libgit2 down.
        git_repository_free(raw_);
        gRepositoryFree(repository_);
        ScratchTest::TearDown();
    }

    gOid StoreBlob(const std::string &bytes)
    {
        gBlob *blob = gBlobCreate(repository_, bytes.data(), bytes.size());
        EXPECT_NE(blob, nullptr);
        // Copies the id out before the blob is freed, so the caller gets a plain value with
        // nothing to release.
        gOid id = *gBlobId(blob);
        gBlobFree(blob);
        return id;
    }

    // HEAD's commit as a handle.
    gObject *Head()
    {
        git_oid id;
        EXPECT_EQ(git_reference_name_to_id(&id, git_(), "HEAD"), 0);
        // The cast relies on gOid and git_oid having the same layout of raw id bytes. The caller
        // frees the returned object.
        return gObjectByid(repository_, reinterpret_cast<gOid *>(&id), gOTypeCommit);
    }

    // A plain libgit2 handle for building fixtures.
    git_repository *git_()
    {
        // Opened on first use and kept in raw_, so repeated calls share one handle that TearDown
        // frees. Callers must not free it.
        if (!raw_)
            git_repository_open(&raw_, Narrow("work").c_str());
        return raw_;
    }

    gRepository *repository_ = nullptr;
    git_repository *raw_ = nullptr;
};

TEST(OTypeTest, NamesAndNumbers)
{
    const struct {
        gOType type;
        const wchar_t *name;
    } cases[] = {{1, L"commit"}, {2, L"tree"}, {3, L"blob"}, {4, L"tag"}, {-2, L"any"}, {-1, L"bad"}};
    // Each pair is checked in both directions. -1 is a type of its own, "bad", and also the answer
    // for names that are not known.
    for (const auto &c : cases) {
        EXPECT_STREQ(gOTypeName(c.type), c.name);
        EXPECT_EQ(gOTypeId(c.name), c.type);
    }
    // 0 and 7 lie outside the table and fall back to "bad".
    EXPECT_STREQ(gOTypeName(0), L"bad");
    EXPECT_STREQ(gOTypeName(7), L"bad");
    // Names are matched with regard to case, so "Tree" is not "tree".
    EXPECT_EQ(gOTypeId(L"Tree"), -1);
    EXPECT_EQ(gOTypeId(nullptr), -1);
}

TEST_F(ObjectTest, EmptyTreeIsKnownToTheDatabaseButNotStored)
{
    gOid empty;
    ASSERT_TRUE(gOidFromStr(&empty, L"4b825dc642cb6eb9a060e54bf8d69288fbee4904"));
    gRepository *fresh = gRepositoryInit(Wide("bare.git").c_str(), true);
    ASSERT_NE(fresh, nullptr);
    // Drop what init stored, so that the tree is known only by its id.
    gRepositoryFree(fresh);
    // Loose objects lie in a folder named by the first two hex digits, with the other 38 as the
    // file name.
    std::string loose = "bare.git/objects/4b/825dc642cb6eb9a060e54bf8d69288fbee4904";
    // The result is ignored on purpose of the setup: whether or not the file was there, it is gone
    // afterwards.
    remove(Narrow(loose).c_str());
    fresh = gRepositoryOpenBare(Wide("bare.git").c_str());
    gOdb *odb = gOdbOpen(fresh);
    ASSERT_NE(odb, nullptr);
    // The database answers for this id without a file, while gObjectExists reports only what is
    // stored.
    EXPECT_TRUE(gOdbExists(odb, &empty));
    EXPECT_FALSE(gObjectExists(fresh, &empty));
    EXPECT_EQ(gOdbOwner(odb), fresh);
    gOdbFree(odb);
    gRepositoryFree(fresh);
}

TEST_F(ObjectTest, HandlesLookupsAndPeeling)
{
    gOid id = StoreBlob("contents");
    gObject *blob = gObjectByid(repository_, &id, gOTypeAny);
    ASSERT_NE(blob, nullptr);
    EXPECT_TRUE(gObjectIsBlob(blob));
    EXPECT_FALSE(gObjectIsTree(blob));
    EXPECT_EQ(gObjectType(blob), gOTypeBlob);
    EXPECT_EQ(gObjectOwner(blob), repository_);
    EXPECT_EQ(gBlobSize(blob), 8u);
    // The length is passed explicitly, so the check does not depend on a terminator after the 8
    // bytes.
    EXPECT_EQ(std::string((const char *)gBlobData(blob), 8), "contents");
    gObject *copy = gObjectDup(blob);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(gOidIsEqual(gObjectId(copy), &id));
    // The duplicate is a handle of its own and is freed separately from the original.
    gObjectFree(copy);
    gObjectFree(blob);

    // The id exists, but as a blob; asking for it as a tree fails instead of returning an object
    // of another type.
    EXPECT_EQ(gObjectByid(repository_, &id, gOTypeTree), nullptr);
    EXPECT_NE(gErrorClass(), gErrNone);

    // The test commits nothing itself, so this works only because gRepositoryInit leaves HEAD
    // pointing at a commit.
    gObject *commit = Head();
    ASSERT_NE(commit, nullptr);
    gObject *tree = gObjectPeel(commit, gOTypeTree);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(gObjectIsTree(tree));
    EXPECT_EQ(gObjectPeel(commit, gOTypeBlob), nullptr);
    gObjectFree(tree);
    gObjectFree(commit);
}

TEST_F(ObjectTest, PrefixLookupReportsAmbiguity)
{
    std::map<std::wstring, gOid> byPrefix;
    // Stores numbered blobs until two ids share their first four hex digits. There are 65,536 such
    // prefixes, so the loop ends by the 65,537th blob at the latest, and a clash is to be expected
    // after a few hundred. The contents are fixed, so each run needs the same number.
    for (int i = 0;; ++i) {
        gOid id = StoreBlob("blob " + std::to_string(i));
        std::wstring prefix = std::wstring(gOidToStr(&id)).substr(0, 4);
        auto found = byPrefix.find(prefix);
        if (found == byPrefix.end()) {
            gObject *object = gObjectByprefix(repository_, &id, 4, gOTypeBlob);
            ASSERT_NE(object, nullptr);
            EXPECT_TRUE(gOidIsEqual(gObjectId(object), &id));
            gObjectFree(object);
            byPrefix[prefix] = id;
            continue;
        }
        // Removes older errors, so that the code checked below comes from the ambiguous lookup.
        gErrorClear();
        EXPECT_EQ(gBlobByprefix(repository_, &id, 4), nullptr);
        EXPECT_EQ(gErrorCode(), GIT_EAMBIGUOUS);
        // All 40 digits name one object, so the same id that was ambiguous at length 4 is found.
        gBlob *exact = gBlobByprefix(repository_, &id, 40);
        ASSERT_NE(exact, nullptr);
        gBlobFree(exact);
        break;
    }
}

TEST_F(ObjectTest, OctetExportImportVerifiesTheId)
{
    gOid id = StoreBlob("drawing record");
    gStream *octets = gObjectExport(repository_, &id);
    ASSERT_NE(octets, nullptr);
    std::string bytes = BytesOf(octets);
    gStreamFree(octets);
    // The layout is the 20 id bytes, the length of the type name, the name, the content size and
    // the content, with both numbers big-endian. The type name thus starts at byte 24, the size at
    // 28 and the content at 32, for 46 bytes in all.
    std::string expected = std::string((const char *)id.id, 20) + Big32(4) + "blob" + Big32(14) + "drawing record";
    EXPECT_EQ(bytes, expected);

    // A separate repository is needed, because the first one already holds the object and would
    // hide an import that stored nothing.
    gRepository *second = gRepositoryInit(Wide("second").c_str(), false);
    ASSERT_NE(second, nullptr);
    gStream *in = StreamOf(bytes);
    gOid imported;
    ASSERT_TRUE(gObjectImport(&imported, second, in));
    gStreamFree(in);
    EXPECT_TRUE(gOidIsEqual(&imported, &id));
    EXPECT_TRUE(gObjectExists(second, &id));

    // Each entry breaks one part of the 46 bytes. The last content byte no longer fits the id;
    // size 15 asks for a byte that is not there; size 13 leaves one over; "blub" keeps the length
    // of "blob"; and 26 bytes end inside the type name.
    const struct {
        const char *what;
        std::string octets;
    } damaged[] = {
        {"content byte changed", std::string(bytes).replace(bytes.size() - 1, 1, "X")},
        {"size beyond the bytes", std::string(bytes).replace(28, 4, Big32(15))},
        {"size short of the bytes", std::string(bytes).replace(28, 4, Big32(13))},
        {"unknown type", std::string(bytes).replace(24, 4, "blub")},
        {"cut in the header", bytes.substr(0, 26)},
    };
    for (const auto &d : damaged) {
        gStream *stream = StreamOf(d.octets);
        gErrorClear();
        EXPECT_FALSE(gObjectImport(nullptr, second, stream)) << d.what;
        EXPECT_NE(gErrorClass(), gErrNone) << d.what;
        gStreamFree(stream);
    }
    gRepositoryFree(second);

    gOid absent;
    gOidRand(&absent);
    EXPECT_EQ(gObjectExport(repository_, &absent), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
}

TEST_F(ObjectTest, OdbWritesAndReadsThroughStreams)
{
    gOdb *odb = gOdbOpen(repository_);
    ASSERT_NE(odb, nullptr);
    gStream *in = StreamOf("streamed content");
    gOid id;
    // The size is declared up front, and "streamed content" is exactly 16 bytes long.
    ASSERT_TRUE(gOdbWriteStream(&id, odb, gOTypeBlob, 16, in));
    gStreamFree(in);
    EXPECT_EQ(gOdbObjectSize(odb, &id), 16u);
    EXPECT_EQ(xOdbObjectType(odb, &id), gOTypeBlob);

    in = StreamOf("too short");
    // Only 9 bytes are supplied for a declared 16, so the write must fail.
    EXPECT_FALSE(gOdbWriteStream(nullptr, odb, gOTypeBlob, 16, in));
    EXPECT_EQ(gErrorClass(), gErrGit);
    gStreamFree(in);

    // A loose object is read through libgit2's own stream, which cannot
    // rewind; the content still arrives whole.
    gStream *out = xOdbOpenStream(odb, &id);
    ASSERT_NE(out, nullptr);
    char buffer[64] = {};
    uint64_t got = gStreamRead(out, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, got), "streamed content");
    gErrorClear();
    // Either outcome is accepted, as rewinding depends on the kind of stream; if it is refused,
    // the code must be ENOTSUP.
    if (!gStreamRewind(out)) {
        EXPECT_EQ(gErrorCode(), ENOTSUP);
    }
    gStreamFree(out);
    gOdbFree(odb);
}

TEST_F(ObjectTest, BlobCheckoutAndExport)
{
    gOid id = StoreBlob("line\n");
    gBlob *blob = gBlobByid(repository_, &id);
    ASSERT_NE(blob, nullptr);
    // The path is relative to the working folder, and the missing folders a and b are created.
    // gBlobExport, checked below, fails when its target folder does not exist.
    ASSERT_TRUE(gBlobCheckout(blob, L"a/b/c.dwg"));
    EXPECT_EQ(ReadFile("work/a/b/c.dwg"), "line\n");
    ASSERT_TRUE(gBlobExport(blob, Wide("exported.bin").c_str(), L"wb"));
    EXPECT_EQ(ReadFile("exported.bin"), "line\n");
    gStream *loaded = gBlobLoad(blob);
    ASSERT_NE(loaded, nullptr);
    char buffer[16];
    EXPECT_EQ(gStreamRead(loaded, buffer, sizeof buffer), 5u);
    gStreamFree(loaded);
    EXPECT_FALSE(gBlobExport(blob, Wide("no/such/folder/x").c_str(), L"wb"));
    gBlobFree(blob);

    gRepository *bare = gRepositoryInit(Wide("bare.git").c_str(), true);
    ASSERT_NE(bare, nullptr);
    gBlob *bareBlob = gBlobCreate(bare, "x", 1);
    ASSERT_NE(bareBlob, nullptr);
    gErrorClear();
    // A bare repository has no working folder to check out into, so this counts as an invalid
    // argument.
    EXPECT_FALSE(gBlobCheckout(bareBlob, L"x.dwg"));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gBlobFree(bareBlob);
    gRepositoryFree(bare);
}

TEST_F(ObjectTest, PathLookupBelowACommit)
{
    gOid id = StoreBlob("plan");
    git_treebuilder *builder = nullptr;
    // With no source tree given, the builder starts empty, and the tree ends up with the single
    // entry inserted below.
    ASSERT_EQ(git_treebuilder_new(&builder, git_(), nullptr), 0);
    ASSERT_EQ(git_treebuilder_insert(nullptr, builder, "plan.dwx", reinterpret_cast<git_oid *>(&id),
                                     GIT_FILEMODE_BLOB), 0);
    git_oid tree;
    ASSERT_EQ(git_treebuilder_write(&tree, builder), 0);
    git_treebuilder_free(builder);

    // Written through the raw handle and read back through repository_, since both use the same
    // folder.
    gObject *treeHandle = gObjectByid(repository_, reinterpret_cast<gOid *>(&tree), gOTypeTree);
    ASSERT_NE(treeHandle, nullptr);
    gBlob *blob = gBlobBypath(treeHandle, L"plan.dwx");
    ASSERT_NE(blob, nullptr);
    EXPECT_TRUE(gOidIsEqual(gBlobId(blob), &id));
    EXPECT_EQ(gBlobOwner(blob), repository_);
    gBlobFree(blob);
    EXPECT_EQ(gObjectBypath(treeHandle, L"missing.dwx", gOTypeAny), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    gObjectFree(treeHandle);
}

} // namespace
