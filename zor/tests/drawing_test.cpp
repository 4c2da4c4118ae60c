/*
 * Checks how DWX drawing files are written, read, refused and recognised, and how the keys in them
 * relate to a table. Helper functions assemble files byte by byte without using the writer, which
 * gives the tests an independent picture of the format and an easy way to damage it. A key joins
 * the tag its table had when the key was set with an object number, and takes 16 bytes in a file.
 * The fixture opens a repository and then a table in it; the tests fill a drawing from that table,
 * write it out and compare what comes back.
 */
#include "objects_support.h"

#include <vector>

#include "zor/drawing.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/object.h"

namespace {

// Puts the high half first: 0x0102030405060708 becomes Big32(0x01020304) followed by
// Big32(0x05060708).
std::string Big64(uint64_t value)
{
    return Big32((uint32_t)(value >> 32)) + Big32((uint32_t)value);
}

// Tag first, then object, 8 bytes each. A negative object keeps its two's complement form, so -1
// ends the key with eight 0xFF bytes.
std::string Key(uint64_t tag, int64_t object)
{
    return Big64(tag) + Big64((uint64_t)object);
}

// One section as it goes into a file. Its offset is not kept, as DwxFile works it out from the
// sizes.
struct SectionBytes {
    std::string name;
    std::string bytes;
};

// A DWX file assembled by hand, so that damaged variants are easy to make.
std::string DwxFile(uint32_t major, uint32_t minor, uint32_t check, const std::vector<SectionBytes> &sections)
{
    // A first pass with zero offsets, made only to learn how long the directory is; each entry
    // takes its name plus 8 bytes.
    std::string directorySized;
    for (const auto &s : sections)
        directorySized += Big32((uint32_t)s.name.size()) + s.name + Big32(0);
    // The fixed part is 25 bytes: 9 of magic with its terminator and four numbers of 4 bytes. The
    // six usual sections add 50 bytes of names and 48 of numbers, so their first section starts at
    // byte 123.
    uint32_t offset = 25 + (uint32_t)directorySized.size();
    std::string file = std::string("QVAD ZOR\0", 9) + Big32(major) + Big32(minor) + Big32(check) +
                       Big32((uint32_t)sections.size());
    std::string body;
    for (const auto &s : sections) {
        // Offsets count from the start of the file. The body must be measured before this section
        // is appended to it.
        file += Big32((uint32_t)s.name.size()) + s.name + Big32(offset + (uint32_t)body.size());
        body += s.bytes;
    }
    return file + body;
}

// A table id of 20 bytes, then keys for header, summary, DS and, if wanted, the VBA project. That
// makes 84 bytes with the last key and 68 without it.
std::string HeaderSection(bool withVba)
{
    return std::string(20, '\x11') + Key(5, -1) + Key(5, -2) + Key(5, -3) + (withVba ? Key(5, -4) : "");
}

// A complete set of sections with small contents. The tests below change or drop sections by
// position, for example 3 for the thumbnail, so the order must not change.
std::vector<SectionBytes> GoodSections()
{
    return {{"DWXHEADER", HeaderSection(true)},
            {"CLASSES", Big32(1) + Key(5, -101)},
            {"OBJECTS", Big32(2) + Key(5, 42) + Key(6, 43)},
            {"THUMBNAIL", Big32(3) + "bmp"},
            {"REFERENCE", Big32(2) + "rd"},
            {"EDUCATION", Key(5, -5)}};
}

class DrawingTest : public ScratchTest {
protected:
    // The base class goes first because the repository path lies in its scratch folder, and the
    // table needs the open repository.
    void SetUp() override
    {
        ScratchTest::SetUp();
        repository_ = gRepositoryInit(Wide("work").c_str(), false);
        ASSERT_NE(repository_, nullptr);
        table_ = gTableRand(repository_);
        ASSERT_NE(table_, nullptr);
    }
    // Undoes SetUp in reverse, so the table is gone before the repository it belongs to.
    void TearDown() override
    {
        gTableFree(table_);
        gRepositoryFree(repository_);
        ScratchTest::TearDown();
    }

    // Reuses one file name, so each call overwrites the bytes of the last. The caller owns the
    // drawing, which is null when the bytes are refused.
    gDrawing *ReadBytes(const std::string &bytes)
    {
        WriteFile("probe.dwx", bytes);
        return gDrawingRead(Wide("probe.dwx").c_str());
    }

    gRepository *repository_ = nullptr;
    gTable *table_ = nullptr;
};

TEST_F(DrawingTest, EmptyDrawingFileIsByteExact)
{
    gDrawing *drawing = gDrawingNew(nullptr, nullptr);
    ASSERT_NE(drawing, nullptr);
    ASSERT_TRUE(gDrawingWrite(drawing, Wide("empty.dwx").c_str()));
    gDrawingFree(drawing);

    // What an empty drawing must contain: a zero table id with four zero keys, four zero counts or
    // sizes, and one zero key for the education data.
    std::vector<SectionBytes> sections = {{"DWXHEADER", std::string(84, '\0')},
                                          {"CLASSES", Big32(0)},
                                          {"OBJECTS", Big32(0)},
                                          {"THUMBNAIL", Big32(0)},
                                          {"REFERENCE", Big32(0)},
                                          {"EDUCATION", std::string(16, '\0')}};
    std::string expected = DwxFile(1, 1, 0xD2FD1072u, sections);
    std::string written = ReadFile("empty.dwx");
    // The size is 123 bytes up to the first section, 84 for the header, four times 4 for the
    // counts and 16 for the last key. Checking it first gives a clearer message than two unequal
    // strings.
    ASSERT_EQ(written.size(), 239u);
    EXPECT_EQ(written, expected);

    drawing = gDrawingRead(Wide("empty.dwx").c_str());
    ASSERT_NE(drawing, nullptr);
    // The size starts at 7, so reading 0 later proves that the call set it.
    uint32_t major = 0, minor = 0, size = 7;
    gDrawingVersion(drawing, &major, &minor);
    EXPECT_EQ(major, 1u);
    EXPECT_EQ(minor, 1u);
    EXPECT_EQ(gDrawingClassCount(drawing), 0u);
    EXPECT_EQ(gDrawingObjectCount(drawing), 0u);
    EXPECT_EQ(gDrawingThumbnail(drawing, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(gStreamSize(gDrawingReference(drawing, nullptr, nullptr)), 0);
    EXPECT_TRUE(gOidIsZero(gDrawingTableId(drawing)));
    gDrawingFree(drawing);
}

// Fills each kind of key, writes the drawing and reads it back. The table's tag is raised once on
// the way, so the expected tags also show that a key takes the tag current at the moment it is
// set.
TEST_F(DrawingTest, KeysOfEveryKindSurviveWriteAndRead)
{
    gDrawing *drawing = gDrawingNew(nullptr, nullptr);
    ASSERT_TRUE(gDrawingTableIdSet(drawing, gTableId(table_)));
    gDrawingHeaderSet(drawing, table_);
    gDrawingSummarySet(drawing, table_);
    // Header and summary above keep tag 1; everything set from here on gets tag 2.
    ASSERT_TRUE(gTableTagIncrement(table_));
    gDrawingDSSet(drawing, table_);
    gDrawingEduDataSet(drawing, table_);
    ASSERT_NE(gDrawingVbaProjectSet(drawing, table_, "vba", 3), nullptr);
    gDrawingClassAdd(drawing, table_);
    gDrawingClassAdd(drawing, table_);
    gDrawingObjectAdd(drawing, table_, 0x1F);
    gDrawingObjectAdd(drawing, table_, -7);
    gDrawingObjectAdd(drawing, table_, 0x20);
    // Removes 0x20, the third object. Only positions 0 and 1 are left, so the same call fails the
    // second time.
    ASSERT_TRUE(gDrawingObjectRemove(drawing, 2));
    EXPECT_FALSE(gDrawingObjectRemove(drawing, 2));
    std::string thumbnail(1000, 'T');
    ASSERT_TRUE(gDrawingSetThumbnail(drawing, 1000, thumbnail.data()));
    // The stream belongs to the drawing: what is written to it goes out with the file, and the
    // test doesn't free it.
    gStream *reference = gDrawingReference(drawing, nullptr, nullptr);
    gStreamWrite(reference, "ref-data", 8);
    ASSERT_TRUE(gDrawingWrite(drawing, Wide("plan.dwx").c_str()));
    gDrawingFree(drawing);

    drawing = gDrawingRead(Wide("plan.dwx").c_str());
    ASSERT_NE(drawing, nullptr);
    EXPECT_TRUE(gOidIsEqual(gDrawingTableId(drawing), gTableId(table_)));
    // Each part has a fixed object number from -1 to -5, and classes count down from -101. Objects
    // keep the number they were given, negative ones included.
    const struct {
        const gDwxKey *key;
        uint64_t tag;
        int64_t object;
    } expected[] = {
        {gDrawingHeader(drawing), 1, -1},        {gDrawingSummary(drawing), 1, -2},
        {gDrawingDS(drawing), 2, -3},            {gDrawingEduData(drawing), 2, -5},
        {gDrawingVbaProject(drawing), 2, -4},    {gDrawingClassGetAt(drawing, 0), 2, -101},
        {gDrawingClassGetAt(drawing, 1), 2, -102}, {gDrawingObjectGetAt(drawing, 0), 2, 0x1F},
        {gDrawingObjectGetAt(drawing, 1), 2, -7},
    };
    for (const auto &e : expected) {
        ASSERT_NE(e.key, nullptr);
        EXPECT_EQ(gDrawingKeyTag(e.key), e.tag);
        EXPECT_EQ(gDrawingKeyObject(e.key), e.object);
    }
    EXPECT_EQ(gDrawingObjectCount(drawing), 2u);
    EXPECT_EQ(gDrawingObjectGetAt(drawing, 2), nullptr);
    EXPECT_TRUE(gDrawingHasVba(drawing));
    uint32_t size = 0;
    const uint8_t *bytes = gDrawingThumbnail(drawing, &size);
    EXPECT_EQ(std::string((const char *)bytes, size), thumbnail);
    EXPECT_EQ(BytesOf(gDrawingReference(drawing, nullptr, nullptr)), "ref-data");
    gDrawingFree(drawing);

    // Reads the thumbnail straight from the file. Unlike the bytes from gDrawingThumbnail, this
    // buffer is the caller's to free.
    uint8_t *file = gDrawingFileThumbnail(Wide("plan.dwx").c_str(), &size);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(size, 1000u);
    EXPECT_EQ(std::string((const char *)file, size), thumbnail);
    gFree(file);
    uint32_t major = 0;
    gStream *data = gReadReferenceData(Wide("plan.dwx").c_str(), &major, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(BytesOf(data), "ref-data");
    EXPECT_EQ(major, 1u);
    gStreamFree(data);

    // The project's bytes went into the table under its key.
    gDwxKey vba = {2, -4};
    gSlice *key = gDwxKeyToSlice(&vba);
    EXPECT_EQ(std::string((const char *)key->bytes, 16), Key(2, -4));
    gSlice *stored = gTableGet(table_, key);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::string((const char *)stored->bytes, stored->size), "vba");
    gSliceFree(stored);
    gSliceFree(key);
}

// Covers the tag counter stored in the table, then how modifying a part changes its key.
TEST_F(DrawingTest, TagCounterAndPartKeys)
{
    // A table without a stored counter counts as 1.
    EXPECT_EQ(gTableTagGet(table_), 1u);
    ASSERT_TRUE(gTableTagIncrement(table_));
    EXPECT_EQ(gTableTagGet(table_), 2u);
    ASSERT_TRUE(gTableTagSet(table_, 0x0102030405060708ull));
    // The counter lives in the table as an ordinary value of 8 bytes, under a key of sixteen 0xFF
    // bytes.
    gSlice *prefix = gDwxKeyTablePrefix();
    EXPECT_EQ(std::string((const char *)prefix->bytes, prefix->size), std::string(16, '\xFF'));
    gSlice *value = gTableGet(table_, prefix);
    EXPECT_EQ(std::string((const char *)value->bytes, value->size), Big64(0x0102030405060708ull));
    gSliceFree(value);
    // A value that isn't 8 bytes long can't be a counter, so the tag falls back to 1, as it does
    // for a null table.
    gSlice *odd = gSliceNew("abc", 3);
    gTablePut(table_, prefix, odd);
    EXPECT_EQ(gTableTagGet(table_), 1u);
    gSliceFree(odd);
    gSliceFree(prefix);
    EXPECT_EQ(gTableTagGet(nullptr), 1u);

    gDrawing *drawing = gDrawingNew(nullptr, nullptr);
    EXPECT_FALSE(gDrawingHasVba(drawing));
    // Without project data no key is made. The drawing keeps the tag 0xFFFFFFFF of a missing
    // project, and gDrawingHasVba stays false.
    EXPECT_EQ(gDrawingVbaProjectSet(drawing, table_, nullptr, 0), nullptr);
    EXPECT_FALSE(gDrawingHasVba(drawing));
    EXPECT_EQ(gDrawingKeyTag(gDrawingVbaProject(drawing)), 0xFFFFFFFFu);

    gDrawingClassAdd(drawing, table_);
    gDrawingClassAdd(drawing, table_);
    gTableTagSet(table_, 9);
    // Modifying a class keeps its object number and takes the table's current tag, so -101 moves
    // to tag 9. With no table given, the tag is 1.
    gDwxKey *modified = gDrawingClassModify(drawing, 0, table_);
    ASSERT_NE(modified, nullptr);
    EXPECT_EQ(gDrawingKeyObject(modified), -101);
    EXPECT_EQ(gDrawingKeyTag(modified), 9u);
    EXPECT_EQ(gDrawingKeyTag(gDrawingClassModify(drawing, 1, nullptr)), 1u);
    EXPECT_EQ(gDrawingClassModify(drawing, 2, table_), nullptr);
    // There is no object at position 0 yet, so there is nothing to modify.
    EXPECT_EQ(gDrawingObjectModify(drawing, 0, table_, 5), nullptr);
    gDrawingObjectAdd(drawing, table_, 5);
    // For an object the number itself is replaced, here 5 by 6.
    EXPECT_EQ(gDrawingKeyObject(gDrawingObjectModify(drawing, 0, table_, 6)), 6);
    EXPECT_EQ(gDrawingHeaderSet(drawing, nullptr), nullptr);
    gDrawingFree(drawing);
}

TEST_F(DrawingTest, ForeachVisitsObjectsThenTheRest)
{
    gDrawing *drawing = gDrawingNew(nullptr, nullptr);
    gDrawingObjectAdd(drawing, table_, 10);
    gDrawingClassAdd(drawing, table_);
    gDrawingHeaderSet(drawing, table_);
    gDrawingEduDataSet(drawing, table_);

    std::vector<std::pair<int64_t, bool>> seen;
    // Without captures this converts to a plain function pointer, so the result list is passed as
    // the user pointer.
    auto collect = [](const gDwxKey *key, bool isObject, void *user) {
        static_cast<std::vector<std::pair<int64_t, bool>> *>(user)->push_back({key->object, isObject});
    };
    ASSERT_TRUE(gDrawingForeach(drawing, true, collect, &seen));
    EXPECT_EQ(seen, (std::vector<std::pair<int64_t, bool>>{{10, true}}));
    seen.clear();
    ASSERT_TRUE(gDrawingForeach(drawing, false, collect, &seen));
    // After the objects come the classes and then the single parts, all marked as not being
    // objects. The last pair has object 0 because it comes from a part that was never set.
    EXPECT_EQ(seen, (std::vector<std::pair<int64_t, bool>>{{10, true}, {-101, false}, {-1, false}, {-5, false}, {0, false}}));
    EXPECT_FALSE(gDrawingForeach(drawing, false, nullptr, nullptr));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gDrawingFree(drawing);
}

TEST_F(DrawingTest, BackwardReferenceIsUtf16WithTerminator)
{
    ASSERT_TRUE(gDrawingTableBackwardRefSet(table_, nullptr, L"a/\u00e9.dwx"));
    // The reference is stored under a key of sixteen zero bytes.
    gSlice *zero = gSliceNew(std::string(16, '\0').data(), 16);
    gSlice *value = gTableGet(table_, zero);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::string((const char *)value->bytes, value->size), std::string("a\0/\0\xe9\0.\0d\0w\0x\0\0\0", 16));
    gSliceFree(value);

    std::wstring file = Wide("work/plans/site.dwx");
    // With a base folder given, the path is stored relative to it: work/plans/site.dwx below work
    // becomes ./plans/site.dwx.
    ASSERT_TRUE(gDrawingTableBackwardRefSet(table_, Wide("work").c_str(), file.c_str()));
    value = gTableGet(table_, zero);
    ASSERT_NE(value, nullptr);
    std::string text;
    // Keeps the low byte of each unit, which is enough for an ASCII path. The terminator is part
    // of the value and so appears in the expected text.
    for (uint64_t i = 0; i + 1 < value->size; i += 2)
        text.push_back((char)value->bytes[i]);
    EXPECT_EQ(text, std::string("./plans/site.dwx") + '\0');
    gSliceFree(value);
    gSliceFree(zero);
    EXPECT_FALSE(gDrawingTableBackwardRefSet(nullptr, nullptr, L"x"));
}

TEST_F(DrawingTest, AcceptedVariants)
{
    std::vector<SectionBytes> sections = GoodSections();
    gDrawing *drawing = ReadBytes(DwxFile(1, 1, 0, sections));
    ASSERT_NE(drawing, nullptr) << "an unset check value is not tested";
    EXPECT_EQ(gDrawingObjectCount(drawing), 2u);
    gDrawingFree(drawing);

    std::vector<SectionBytes> old = sections;
    // A version 1.0 header ends after the DS key, so the VBA key has to come out with object 0
    // instead of being read from the next section.
    old[0].bytes = HeaderSection(false);
    drawing = ReadBytes(DwxFile(1, 0, 0xD2FD1072u, old));
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(gDrawingKeyObject(gDrawingDS(drawing)), -3);
    EXPECT_EQ(gDrawingKeyObject(gDrawingVbaProject(drawing)), 0);
    // Written back, it becomes a 1.1 file with the full header.
    ASSERT_TRUE(gDrawingWrite(drawing, Wide("upgraded.dwx").c_str()));
    gDrawingFree(drawing);
    std::string upgraded = ReadFile("upgraded.dwx");
    // Bytes 9 to 16 hold the two version numbers, right after the magic.
    EXPECT_EQ(upgraded.substr(9, 8), Big32(1) + Big32(1));
    // The result has the size of a full 1.1 file, 16 bytes more than the file that was read, for
    // the added VBA key.
    EXPECT_EQ(upgraded.size(), DwxFile(1, 1, 0, sections).size());

    // The thumbnail section may be missing and section names match in any letter case. Both
    // variants also carry the older version 0.5.
    std::vector<SectionBytes> noThumbnail = sections;
    noThumbnail.erase(noThumbnail.begin() + 3);
    std::vector<SectionBytes> mixedCase = sections;
    mixedCase[5].name = "education";
    for (const auto *variant : {&noThumbnail, &mixedCase}) {
        drawing = ReadBytes(DwxFile(0, 5, 0, *variant));
        ASSERT_NE(drawing, nullptr);
        gDrawingFree(drawing);
    }
}

// Each case must be refused with a null drawing rather than read in part. Several of them claim
// counts or sizes far larger than the file, which the reader has to check before it allocates or
// reads anything.
TEST_F(DrawingTest, DamagedFilesAreRefused)
{
    const std::string good = DwxFile(1, 1, 0xD2FD1072u, GoodSections());
    std::vector<SectionBytes> unknown = GoodSections();
    unknown.push_back({"EXTRA", "x"});
    std::vector<SectionBytes> hugeCount = GoodSections();
    // Claims 0xFFFFFFFF keys where only one follows.
    hugeCount[2].bytes = Big32(0xFFFFFFFFu) + Key(1, 1);
    std::vector<SectionBytes> hugeThumbnail = GoodSections();
    // The thumbnail's bytes start at 267, and 267 plus this size wraps to 251 in 32 bits, which
    // would seem to lie inside the file.
    hugeThumbnail[3].bytes = Big32(0xFFFFFFF0u) + "abc";
    std::vector<SectionBytes> hugeReference = GoodSections();
    hugeReference[4].bytes = Big32(0x7FFFFFFFu) + "rd";
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"other check value", DwxFile(1, 1, 0x12345678u, GoodSections())},
        {"version 1.2", DwxFile(1, 2, 0, GoodSections())},
        {"version 2.0", DwxFile(2, 0, 0, GoodSections())},
        {"unknown section", DwxFile(1, 1, 0, unknown)},
        {"other magic", std::string("QVAD ZOX") + good.substr(8)},
        {"empty file", ""},
        {"cut in the directory", good.substr(0, 40)},
        {"cut in a section", good.substr(0, good.size() - 5)},
        {"offset past the end", std::string(good).replace(34, 4, Big32(100000))},
        {"section count beyond the directory", std::string(good).replace(21, 4, Big32(0x7FFFFFFFu))},
        {"name length beyond the file", std::string(good).replace(25, 4, Big32(0xFFFFFFFFu))},
        {"key count beyond the file", DwxFile(1, 1, 0, hugeCount)},
        {"thumbnail size beyond the file", DwxFile(1, 1, 0, hugeThumbnail)},
        {"reference size beyond the file", DwxFile(1, 1, 0, hugeReference)},
    };
    for (const auto &c : cases) {
        gDrawing *drawing = ReadBytes(c.bytes);
        EXPECT_EQ(drawing, nullptr) << c.what;
        // Matters only if a case was wrongly accepted; otherwise the pointer is null.
        gDrawingFree(drawing);
    }
    EXPECT_EQ(gDrawingRead(Wide("missing.dwx").c_str()), nullptr);
    uint32_t size = 5;
    // 60 bytes end inside the directory. The size must be set to 0 even though the call fails,
    // which is why it starts at 5.
    WriteFile("cut.dwx", good.substr(0, 60));
    EXPECT_EQ(gDrawingFileThumbnail(Wide("cut.dwx").c_str(), &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(gReadReferenceData(Wide("cut.dwx").c_str(), nullptr, nullptr), nullptr);
}

TEST_F(DrawingTest, DetectionByNameStreamAndBlob)
{
    const std::string good = DwxFile(1, 1, 0xD2FD1072u, GoodSections());
    // Both files hold a valid drawing and only the extension differs. The first is recognised
    // despite its capitals, the second is not, so content alone does not decide for a file on
    // disk.
    WriteFile("PLAN.DWX", good);
    WriteFile("plan.dwg", good);
    gOid table;
    ASSERT_TRUE(gDrawingDetect(&table, Wide("PLAN.DWX").c_str()));
    EXPECT_EQ(table.id[0], 0x11);
    EXPECT_FALSE(gDrawingDetect(nullptr, Wide("plan.dwg").c_str()));
    // The right extension is not enough either.
    WriteFile("bad.dwx", "not a drawing");
    EXPECT_FALSE(gDrawingDetect(nullptr, Wide("bad.dwx").c_str()));

    gStream *a = StreamOf(good), *b = StreamOf(good);
    // Moving one stream first shows that the comparison doesn't depend on the current position and
    // leaves the stream at its start.
    gStreamSeek(a, 30, 0);
    EXPECT_TRUE(gDrawingTableSame(a, b));
    EXPECT_EQ(gStreamTell(a), 0);
    // Byte 123 is the first byte of the header section and so of the table id; changing it alone
    // makes the tables differ.
    gStream *other = StreamOf(std::string(good).replace(123, 1, "\x22"));
    EXPECT_FALSE(gDrawingTableSame(a, other));
    gStreamFree(other);
    gStreamFree(a);
    gStreamFree(b);

    // A blob has no file name, so here detection goes by the content alone.
    gBlob *blob = gBlobCreate(repository_, good.data(), good.size());
    ASSERT_NE(blob, nullptr);
    ASSERT_TRUE(gDrawingDetectObject(&table, repository_, gBlobId(blob)));
    EXPECT_EQ(table.id[19], 0x11);
    gDrawing *drawing = gDrawingByid(repository_, gBlobId(blob));
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(gDrawingClassCount(drawing), 1u);
    gDrawingFree(drawing);
    gBlobFree(blob);
    EXPECT_FALSE(gDrawingDetectObject(nullptr, nullptr, &table));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

} // namespace
