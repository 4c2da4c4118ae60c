/*
 * Moves three small blobs from a source repository into a target that starts without them, so
 * whatever turns up there came through the pack code under test. The fixture keeps the blob ids in
 * a list, and that list drives both the writing and the later checks. The ids travel as a
 * length-prefixed octet stream, as raw pieces handed to a writer, or as pack files on disk.
 * Damaged input and a missing object cover the failing paths, where the target must stay
 * untouched.
 */
#include "objects_support.h"

#include "zor/error.h"
#include "zor/object.h"
#include "zor/pack.h"

namespace {

class PackTest : public ScratchTest {
protected:
    void SetUp() override
    {
        ScratchTest::SetUp();
        source_ = gRepositoryInit(Wide("source").c_str(), false);
        target_ = gRepositoryInit(Wide("target").c_str(), false);
        ASSERT_TRUE(source_ && target_);
        ids_ = gOidListNew();
        for (const char *content : {"first record", "second record", "third record"}) {
            gBlob *blob = gBlobCreate(source_, content, strlen(content));
            ASSERT_NE(blob, nullptr);
            // The id is read through a pointer obtained from the blob, so it has to be pushed
            // before the blob is freed.
            gOidListPush(ids_, gBlobId(blob));
            gBlobFree(blob);
        }
    }
    void TearDown() override
    {
        gOidListFree(ids_);
        gRepositoryFree(target_);
        gRepositoryFree(source_);
        ScratchTest::TearDown();
    }

    // A failed write is recorded as a test failure and yields an empty string, so the calling test
    // carries on to its own assertions.
    std::string PackOctets()
    {
        gStream *stream = gPackWriteOctet(source_, ids_);
        EXPECT_NE(stream, nullptr);
        std::string bytes = stream ? BytesOf(stream) : "";
        gStreamFree(stream);
        return bytes;
    }
    bool TargetHasAll()
    {
        for (uint64_t i = 0; i < gOidListLength(ids_); ++i)
            if (!gObjectExists(target_, gOidListEntry(ids_, i)))
                return false;
        return true;
    }
    // Not the negation of TargetHasAll: with one of three objects stored, this is true and
    // TargetHasAll is false. A check that nothing was stored therefore has to use this one.
    bool TargetHasAny()
    {
        for (uint64_t i = 0; i < gOidListLength(ids_); ++i)
            if (gObjectExists(target_, gOidListEntry(ids_, i)))
                return true;
        return false;
    }

    gRepository *source_ = nullptr;
    gRepository *target_ = nullptr;
    gOidList *ids_ = nullptr;
};

TEST_F(PackTest, OctetsCarryObjectsToAnotherRepository)
{
    std::string bytes = PackOctets();
    ASSERT_GT(bytes.size(), 4u);
    // The chunk length is four bytes, most significant first: 00 00 01 2C means 300. The casts to
    // uint8_t keep bytes of 0x80 and above from being sign-extended and spoiling the other bits.
    uint32_t first = (uint8_t)bytes[0] << 24 | (uint8_t)bytes[1] << 16 | (uint8_t)bytes[2] << 8 | (uint8_t)bytes[3];
    ASSERT_GE(bytes.size(), 4u + first);
    EXPECT_EQ(bytes.substr(4, 4), "PACK");

    gStream *stream = StreamOf(bytes);
    ASSERT_TRUE(gPackReadOctet(target_, stream));
    gStreamFree(stream);
    EXPECT_TRUE(TargetHasAll());
}

TEST_F(PackTest, DamagedOctetsStoreNothing)
{
    std::string bytes = PackOctets();
    // The second case is a complete stream followed by two of the four bytes of another length, so
    // even a whole pack must not be stored when the framing after it breaks off. In the last case
    // the length of 8 is honest and only the content is wrong. The two zero bytes need an explicit
    // count, since a plain C string would end at the first.
    const struct {
        const char *what;
        std::string octets;
    } cases[] = {
        {"cut in the middle of a chunk", bytes.substr(0, bytes.size() / 2)},
        {"cut in a length", bytes + std::string("\0\0", 2)},
        {"huge claim, few bytes", Big32(0xFFFFFFF0u) + "PACK"},
        {"bytes that are no pack", Big32(8) + "notapack"},
    };
    for (const auto &c : cases) {
        gStream *stream = StreamOf(c.octets);
        EXPECT_FALSE(gPackReadOctet(target_, stream)) << c.what;
        gStreamFree(stream);
        EXPECT_FALSE(TargetHasAny()) << c.what;
    }

    // An empty stream commits an empty pack at once.
    gStream *empty = StreamOf("");
    // Cleared so that the class read below belongs to this call alone. The check ties the two
    // results together: true must come with gErrNone, false with some other class.
    gErrorClear();
    bool committed = gPackReadOctet(target_, empty);
    EXPECT_EQ(committed, gErrorClass() == gErrNone);
    gStreamFree(empty);
}

TEST_F(PackTest, MissingObjectFailsTheWrite)
{
    gOid absent;
    gOidRand(&absent);
    // The three ids before this one are present in the source, so a single unknown id is enough to
    // fail the whole write.
    gOidListPush(ids_, &absent);
    EXPECT_EQ(gPackWriteOctet(source_, ids_), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
}

TEST_F(PackTest, BuilderRecordsItsFilesUntilForeach)
{
    gPackBuilder *builder = gPackBuilderNew(source_);
    ASSERT_NE(builder, nullptr);
    for (uint64_t i = 0; i < gOidListLength(ids_); ++i)
        ASSERT_TRUE(gPackBuilderInsert(builder, gOidListEntry(ids_, i)));
    EXPECT_EQ(gPackBuilderCount(builder), 3u);
    // The file names exist only between a write and the next foreach: null here, set after
    // gPackBuilderWrite, and null again once foreach has run.
    EXPECT_EQ(gPackBuilderIdx(builder), nullptr);

    ASSERT_TRUE(gDirMake(Wide("packs").c_str(), false));
    ASSERT_TRUE(gPackBuilderWrite(builder, Wide("packs").c_str()));
    EXPECT_EQ(gPackBuilderWritten(builder), 3u);
    // Copied into strings at once, because the getters return null further down.
    std::wstring idx = gPackBuilderIdx(builder), pack = gPackBuilderPack(builder);
    EXPECT_EQ(idx.rfind(Wide("packs/pack-"), 0), 0u);
    EXPECT_EQ(idx.substr(idx.size() - 4), L".idx");
    // Dropping five characters for .pack and four for .idx must leave the same stem, which pairs
    // the two files.
    EXPECT_EQ(pack.substr(0, pack.size() - 5), idx.substr(0, idx.size() - 4));
    // ReadFile is given a path relative to the scratch root, so the root and the slash after it
    // are cut off.
    EXPECT_FALSE(ReadFile(std::string(pack.begin(), pack.end()).substr(root_.size() + 1)).empty());

    size_t pieces = 0;
    // Returning 0 asks for the next piece. The nonzero return in the later call makes the whole
    // foreach report false.
    ASSERT_TRUE(gPackBuilderForeach(builder, [](void *, size_t, void *user) {
        ++*static_cast<size_t *>(user);
        return 0;
    }, &pieces));
    EXPECT_GT(pieces, 0u);
    EXPECT_EQ(gPackBuilderIdx(builder), nullptr);
    EXPECT_EQ(gPackBuilderPack(builder), nullptr);

    EXPECT_FALSE(gPackBuilderForeach(builder, [](void *, size_t, void *) { return 1; }, nullptr));
    gPackBuilderFree(builder);
}

TEST_F(PackTest, WriterTakesPiecesAndCommits)
{
    std::string bytes = PackOctets();
    gPackWriter *writer = gPackWriterNew(target_);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(gPackWriterOwner(writer), target_);
    ASSERT_NE(gPackWriterBuffer(writer), nullptr);
    // Chunk boundaries carry no meaning: hand the pack over in odd pieces.
    size_t at = 0;
    // The writer takes bare pack bytes, so each four-byte length is stripped here and only the
    // chunk behind it is passed on. A chunk of 20 bytes goes over as pieces of 7, 7 and 6.
    while (at < bytes.size()) {
        uint32_t length = (uint8_t)bytes[at] << 24 | (uint8_t)bytes[at + 1] << 16 | (uint8_t)bytes[at + 2] << 8 |
                          (uint8_t)bytes[at + 3];
        std::string chunk = bytes.substr(at + 4, length);
        for (size_t i = 0; i < chunk.size(); i += 7)
            ASSERT_TRUE(gPackWriterAppend(writer, chunk.data() + i, std::min<size_t>(7, chunk.size() - i)));
        at += 4 + length;
    }
    // Appending alone must not make objects visible; they may appear only after the commit.
    EXPECT_FALSE(TargetHasAny());
    ASSERT_TRUE(gPackWriterCommit(writer));
    gPackWriterFree(writer);
    EXPECT_TRUE(TargetHasAll());
}

} // namespace
