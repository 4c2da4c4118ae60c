/*
 * Compares drawings key by key, and checks what else depends on their keys: the prefetch of
 * records, the new table for a copied file, and the list of keys a newer file adds. The fixture
 * holds one table; sample() builds a drawing with a record in that table for each key it adds, and
 * copyOf() gives a second drawing with the same keys, ready to be changed. Keys are matched only
 * between drawings with the same table id, which two tests break with a random one. Tests that
 * have the table opened again by its id free the fixture's handle first and set it to null, so
 * that it is not freed twice.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/compare.h"
#include "workcopy.h"
#include "zor/error.h"
#include "zor/stream.h"

namespace {

class Compare : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        table = gTableRand(repository);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the table
        // without checking it.
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override
    {
        // The table goes before the working copy whose repository it was made from. It is null
        // here when a test has closed it early.
        gTableFree(table);
        WorkCopy::TearDown();
    }

    // Stores the value under the slice form of the key, the same form that record() looks up. A
    // failed ASSERT leaves only this method, and the test itself goes on.
    void put(const gDwxKey *key, const std::string &value)
    {
        gSlice *k = gDwxKeyToSlice(key);
        gSlice *v = gSliceNew(value.data(), value.size());
        ASSERT_TRUE(gTablePut(table, k, v));
        gSliceFree(k);
        gSliceFree(v);
    }

    // Two classes, three objects, header, summary, DS and EDU data, each
    // with its record in the table.
    gDrawing *sample()
    {
        gDrawing *drawing = gDrawingNew(nullptr, nullptr);
        // Ties the drawing to the table with its records; without the same id on both sides, a
        // comparison reports every part of the newer drawing as added.
        gDrawingTableIdSet(drawing, gTableId(table));
        for (int i = 0; i < 2; ++i)
            put(gDrawingClassAdd(drawing, table), "class");
        for (int64_t handle : {101, 102, 103})
            put(gDrawingObjectAdd(drawing, table, handle), "object " + std::to_string(handle));
        put(gDrawingHeaderSet(drawing, table), "header");
        put(gDrawingSummarySet(drawing, table), "summary");
        put(gDrawingDSSet(drawing, table), "ds");
        put(gDrawingEduDataSet(drawing, table), "edu");
        return drawing;
    }

    // Clones a drawing by writing it to a file and reading it back. The copy has the same keys and
    // table id but can be changed on its own, and the caller frees it.
    gDrawing *copyOf(gDrawing *drawing)
    {
        std::wstring path = wfull("copy.tmp");
        gDrawingWrite(drawing, path.c_str());
        gDrawing *copy = gDrawingRead(path.c_str());
        remove("copy.tmp");
        return copy;
    }

    // Flattens a diff to pairs of delta type and object number, in the order of the diff. A
    // deleted part has its key on the old side only, so the number is read there, and from the new
    // key for the other types.
    std::vector<std::pair<int, int64_t>> deltas(gDwxDiff *diff)
    {
        std::vector<std::pair<int, int64_t>> result;
        for (uint64_t i = 0; i < gDwxDiffCount(diff); ++i) {
            gDwxDelta *delta = gDwxDiffDelta(diff, i);
            const gDwxKey *key = gDwxDeltaType(delta) == gDwxDeltaDeleted ? gDwxDeltaOldKey(delta)
                                                                          : gDwxDeltaNewKey(delta);
            result.push_back({gDwxDeltaType(delta), key->object});
        }
        return result;
    }

    // Reads the record of a key as text. A missing record gives an empty string, so a test fails
    // on the comparison instead of reading through null.
    std::string record(gTable *in, const gDwxKey *key)
    {
        gSlice *k = gDwxKeyToSlice(key);
        gSlice *v = gTableGet(in, k);
        std::string value = v ? std::string((const char *)gSliceData(v), gSliceSize(v)) : "";
        gSliceFree(k);
        gSliceFree(v);
        return value;
    }

    // UTF-16LE with its terminator, as backward references are stored.
    static std::string utf16(const std::string &text)
    {
        std::string bytes;
        // The added zero character makes the loop write the terminator too: "ab" becomes 61 00 62
        // 00 00 00. The high byte is fixed at zero, so this holds for ASCII text only.
        for (char c : text + '\0')
            bytes += std::string{c, '\0'};
        return bytes;
    }

    gTable *table = nullptr;
};

} // namespace

TEST_F(Compare, NothingAgainstADrawingAddsEveryPartObjectsFirst)
{
    gDrawing *drawing = sample();
    gDwxDiff *diff = gDrawingCompare(repository, nullptr, drawing, 0);
    ASSERT_NE(diff, nullptr);
    std::vector<std::pair<int, int64_t>> got = deltas(diff);
    // Nine keys come from sample(): two classes, three objects and four single parts. The tenth is
    // one the drawing has without being given it.
    ASSERT_EQ(got.size(), 10u);
    EXPECT_EQ(got[0], std::make_pair((int)gDwxDeltaAdded, (int64_t)101));
    EXPECT_EQ(got[2].second, 103);
    EXPECT_EQ(got[9], std::make_pair((int)gDwxDeltaAdded, (int64_t)0));
    EXPECT_TRUE(gOidIsEqual(gDwxDiffBackend(diff), gTableId(table)));
    gDwxDelta *first = gDwxDiffDelta(diff, 0);
    // An added part has no old side, which shows as an old key with tag 0.
    EXPECT_EQ(gDwxDeltaOldKey(first)->tag, 0u);
    EXPECT_EQ(gDwxDiffDelta(diff, 10), nullptr);

    gSliceList *keys = xDiffNewKeys(diff);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(gSliceListLength(keys), 10u);
    gSliceListFree(keys);
    gDwxDiffFree(diff);

    // With the sides swapped the objects turn into deletions, type 1, and the flag leaves out the
    // classes and single parts.
    diff = gDrawingCompare(repository, drawing, nullptr, gDwxCompareObjectsOnly);
    EXPECT_EQ(deltas(diff), (std::vector<std::pair<int, int64_t>>{{1, 101}, {1, 102}, {1, 103}}));
    gDwxDiffFree(diff);
    gDrawingFree(drawing);
}

TEST_F(Compare, DeltasByObjectNumberAndFlags)
{
    gDrawing *older = sample();
    gDrawing *newer = copyOf(older);
    gDwxDiff *same = gDrawingCompare(repository, older, newer, 0);
    EXPECT_EQ(gDwxDiffCount(same), 0u);
    gDwxDiffFree(same);

    // Must come before the changes: keys made from here on get a tag that the older drawing's keys
    // do not have. Object 101 keeps its number on both sides, and the tag is what shows that it
    // was modified.
    ASSERT_TRUE(gTableTagIncrement(table));
    gDrawingObjectModify(newer, 0, table, 101);
    // Index 1 is object 102, since sample() added 101, 102 and 103 in that order.
    gDrawingObjectRemove(newer, 1);
    gDrawingObjectAdd(newer, table, 200);
    gDrawingClassModify(newer, 1, table);

    // The pairs hold the delta type, 0 for added, 1 for deleted and 2 for modified, and the object
    // number. Without flags, changes and additions of objects come first, then the changed class,
    // and the deletion of 102 comes last although it is an object. The other rows are the same
    // list with the types or parts named by the flags left out.
    struct Case {
        int flags;
        std::vector<std::pair<int, int64_t>> expected;
    } cases[] = {
        {0, {{2, 101}, {0, 200}, {2, gDrawingClassGetAt(older, 1)->object}, {1, 102}}},
        {gDwxCompareNoModified, {{0, 200}, {1, 102}}},
        {gDwxCompareNoAdded | gDwxCompareNoDeleted, {{2, 101}, {2, gDrawingClassGetAt(older, 1)->object}}},
        {gDwxCompareObjectsOnly, {{2, 101}, {0, 200}, {1, 102}}},
    };
    for (const Case &c : cases) {
        gDwxDiff *diff = gDrawingCompare(repository, older, newer, c.flags);
        EXPECT_EQ(deltas(diff), c.expected) << c.flags;
        gDwxDiffFree(diff);
    }
    gDwxDiff *diff = gDrawingCompare(repository, older, newer, 0);
    gDwxDelta *modified = gDwxDiffDelta(diff, 0);
    EXPECT_EQ(gDwxDeltaOldKey(modified)->tag, gDrawingObjectGetAt(older, 0)->tag);
    EXPECT_EQ(gDwxDeltaNewKey(modified)->tag, gDrawingObjectGetAt(newer, 0)->tag);
    EXPECT_NE(gDwxDeltaOldKey(modified)->tag, gDwxDeltaNewKey(modified)->tag);
    gDwxDiffFree(diff);

    // Drawings of different tables: everything of the newer one is new.
    gOid other;
    gOidRand(&other);
    gDrawingTableIdSet(older, &other);
    diff = gDrawingCompare(repository, older, newer, 0);
    // One object was removed and one added, so the newer drawing still has ten parts. The parts of
    // the older one are not reported as deleted.
    EXPECT_EQ(gDwxDiffCount(diff), 10u);
    for (const auto &delta : deltas(diff))
        EXPECT_EQ(delta.first, gDwxDeltaAdded);
    gDwxDiffFree(diff);

    EXPECT_EQ(gDrawingCompare(repository, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_EQ(gDrawingCompare(nullptr, older, newer, 0), nullptr);
    gDrawingFree(older);
    gDrawingFree(newer);
}

TEST_F(Compare, PrefetchOfALocalTableNeedsEveryRecordPresent)
{
    gDrawing *drawing = sample();
    // Every drawing lists its backward reference among its records.
    EXPECT_TRUE(gDrawingTableBackwardRefSet(table, nullptr, L"a.dwx"));
    // Closed first, because the prefetch is given only the repository and the drawing and has to
    // find the table by the id in the drawing.
    gTableFree(table);
    table = nullptr;
    EXPECT_TRUE(gDrawingPrefetch(repository, drawing));

    // No record was put under this key. It replaces the key of the first object, and this single
    // gap must make the prefetch fail.
    gDwxKey missing = {1, 999};
    gDrawing *incomplete = copyOf(drawing);
    *gDrawingObjectGetAt(incomplete, 0) = missing;
    EXPECT_FALSE(gDrawingPrefetch(repository, incomplete));
    EXPECT_FALSE(gDrawingPrefetch(repository, nullptr));
    gDrawingFree(incomplete);
    gDrawingFree(drawing);
}

TEST_F(Compare, ACopiedDrawingGetsATableOfItsOwn)
{
    gDrawing *drawing = sample();
    // The reference says Floor.dwx while the file is written as floor.dwx, so the check has to
    // ignore case or the original would be taken for a copy.
    ASSERT_TRUE(gDrawingTableBackwardRefSet(table, wfull("").c_str(), wfull("plans/Floor.dwx").c_str()));
    // Taken by value, because the pointer comes from the table that is freed next.
    gOid original = *gTableId(table);
    gTableFree(table);
    table = nullptr;
    write("plans/floor.dwx", "");
    write("plans/copy.dwx", "");
    ASSERT_TRUE(gDrawingWrite(drawing, wfull("plans/floor.dwx").c_str()));
    ASSERT_TRUE(gDrawingWrite(drawing, wfull("plans/copy.dwx").c_str()));

    gDrawingConfirmTableBackwardRef(wfull("plans/floor.dwx").c_str());
    gDrawing *same = gDrawingRead(wfull("plans/floor.dwx").c_str());
    EXPECT_TRUE(gOidIsEqual(gDrawingTableId(same), &original));

    // This file carries the same table id, but the reference in that table names another file, so
    // it gets a table of its own. The new id is written into the file, which is why the drawing is
    // read only afterwards.
    gDrawingConfirmTableBackwardRef(wfull("plans/copy.dwx").c_str());
    gDrawing *copy = gDrawingRead(wfull("plans/copy.dwx").c_str());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(gOidIsEqual(gDrawingTableId(copy), &original));

    gTable *copied = gTableByid(repository, gDrawingTableId(copy));
    gTable *kept = gTableByid(repository, &original);
    const gDwxKey backward = {0, 0};
    // The new table names the copy and holds the same records, under the keys the copied drawing
    // lists. The original table must keep its reference, with its spelling.
    std::string stored = record(copied, &backward);
    EXPECT_EQ(stored, utf16("./plans/copy.dwx"));
    EXPECT_EQ(record(copied, gDrawingObjectGetAt(copy, 2)), "object 103");
    EXPECT_EQ(record(copied, gDrawingHeader(copy)), "header");
    EXPECT_EQ(record(kept, &backward), utf16("./plans/Floor.dwx"));
    gTableFree(copied);
    gTableFree(kept);
    gDrawingFree(copy);
    gDrawingFree(same);
    gDrawingFree(drawing);
}

TEST_F(Compare, IncrementsListWhatTheNewerFileAdds)
{
    gDrawing *older = sample();
    gDrawing *newer = copyOf(older);
    ASSERT_TRUE(gTableTagIncrement(table));
    gDrawingObjectModify(newer, 0, table, 101);
    gDrawingObjectAdd(newer, table, 200);
    gDrawingHeaderSet(newer, table);
    gDrawingClassAdd(newer, table);
    ASSERT_TRUE(gDrawingWrite(older, wfull("older.dwx").c_str()));
    ASSERT_TRUE(gDrawingWrite(newer, wfull("newer.dwx").c_str()));
    gStream *olderFile = gFileStream(wfull("older.dwx").c_str(), L"rb");
    gStream *newerFile = gFileStream(wfull("newer.dwx").c_str(), L"rb");
    // Moves the stream off its start, as the result must not depend on where the caller left it.
    gStreamSeek(newerFile, 17, 0);

    gVector *keys = nullptr;
    ASSERT_TRUE(gDrawingIncrements(olderFile, newerFile, &keys));
    // Classes come before the header and objects here, unlike in a comparison, where objects lead.
    // Class 2 follows the two from sample(), object 0 is the modified 101, and object 3 is the new
    // 200 behind 101, 102 and 103.
    const gDwxKey *expected[] = {gDrawingClassGetAt(newer, 2), gDrawingHeader(newer), gDrawingObjectGetAt(newer, 0),
                                 gDrawingObjectGetAt(newer, 3)};
    ASSERT_EQ(gVectorSize(keys), 4u);
    for (uint64_t i = 0; i < 4; ++i) {
        uint8_t *stored = nullptr;
        ASSERT_TRUE(gVectorAt(keys, i, &stored));
        // A stored element is the 16 bytes of the key's slice form, the form under which put()
        // files a record.
        gSlice *want = gDwxKeyToSlice(expected[i]);
        EXPECT_EQ(memcmp(stored, gSliceData(want), 16), 0) << i;
        gSliceFree(want);
    }
    gVectorFree(keys);

    // A drawing of another table adds nothing: the out vector is left alone.
    gOid other;
    gOidRand(&other);
    gDrawingTableIdSet(older, &other);
    ASSERT_TRUE(gDrawingWrite(older, wfull("other.dwx").c_str()));
    gStream *otherFile = gFileStream(wfull("other.dwx").c_str(), L"rb");
    // Still holds the address of the freed vector; null lets the check below show that the failed
    // call left it alone.
    keys = nullptr;
    EXPECT_FALSE(gDrawingIncrements(otherFile, newerFile, &keys));
    EXPECT_EQ(keys, nullptr);
    gStream *notDrawing = gMemStream(0, 0);
    EXPECT_FALSE(gDrawingIncrements(olderFile, notDrawing, &keys));

    gStreamFree(notDrawing);
    gStreamFree(otherFile);
    gStreamFree(olderFile);
    gStreamFree(newerFile);
    gDrawingFree(older);
    gDrawingFree(newer);
}
