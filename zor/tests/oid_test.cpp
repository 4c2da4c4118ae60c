/*
 * Tests object ids and lists of them. The first half turns ids into text and back, compares them,
 * and derives them from buffers and files; the second half pushes, sorts, trims and searches lists
 * and converts them to and from JSON. Counting and Filled build ids with known bytes, so that
 * expected texts and orders can be written down directly. Tests that parse or hash run under
 * OidTest, while OidListTest starts each test with a small unsorted list.
 */
#include "objects_support.h"

#include <set>
#include <vector>

#include "zor/error.h"
#include "zor/json.h"
#include "zor/oid.h"
#include "zor/vector.h"

namespace {

// Bytes 0 to 19 in order, in hex 00 to 13. No two bytes are equal, so a swapped or lost one shows
// in the text.
gOid Counting()
{
    gOid id;
    for (int i = 0; i < G_OID_RAWSZ; ++i)
        id.id[i] = (uint8_t)i;
    return id;
}

// All bytes equal, so checking id[0] is enough to recognise the id in a list.
gOid Filled(uint8_t byte)
{
    gOid id;
    memset(id.id, byte, sizeof id.id);
    return id;
}

// libgit2 parses and hashes ids, so it is started around each test.
class OidTest : public ScratchTest {};

TEST_F(OidTest, TextFormsOfOneId)
{
    gOid id = Counting();
    wchar_t text[64];
    ASSERT_TRUE(gOidFormat(text, &id));
    EXPECT_STREQ(text, L"000102030405060708090a0b0c0d0e0f10111213");
    // The path form puts a slash after the first byte, which makes it 41 characters instead of 40.
    ASSERT_TRUE(gOidPathFormat(text, &id));
    EXPECT_STREQ(text, L"00/0102030405060708090a0b0c0d0e0f10111213");
    EXPECT_STREQ(gOidToStr(&id), L"000102030405060708090a0b0c0d0e0f10111213");
    EXPECT_STREQ(gOidToShortStr(&id), L"00010203");
}

TEST_F(OidTest, PartialFormatCountsAreClamped)
{
    // The count is in hex digits, not bytes: 3 gives "000", the whole of byte 00 and half of byte
    // 01. Anything above 40 gives the full id; without that limit a count of 1000 could overrun
    // the 64-character buffer.
    const struct {
        size_t count;
        const wchar_t *expected;
    } cases[] = {
        {0, L""},
        {3, L"000"},
        {39, L"000102030405060708090a0b0c0d0e0f1011121"},
        {40, L"000102030405060708090a0b0c0d0e0f10111213"},
        {41, L"000102030405060708090a0b0c0d0e0f10111213"},
        {1000, L"000102030405060708090a0b0c0d0e0f10111213"},
    };
    gOid id = Counting();
    for (const auto &c : cases) {
        wchar_t text[64];
        ASSERT_TRUE(gOidNFormat(text, c.count, &id));
        EXPECT_STREQ(text, c.expected) << c.count;
    }
}

TEST_F(OidTest, ParsingAcceptsEitherCaseAndRefusesShortText)
{
    gOid lower, upper, untouched = Filled(7);
    ASSERT_TRUE(gOidFromStr(&lower, L"000102030405060708090a0b0c0d0e0f10111213"));
    ASSERT_TRUE(gOidFromStr(&upper, L"000102030405060708090A0B0C0D0E0F10111213"));
    gOid expected = Counting();
    EXPECT_TRUE(gOidIsEqual(&lower, &expected));
    EXPECT_TRUE(gOidIsEqual(&upper, &expected));

    // The first two texts are too short and the third has letters that are not hex digits. The
    // last is 39 characters long but 40 bytes in UTF-8, so a check of the byte length alone would
    // let it through.
    for (const wchar_t *bad : {L"0001020304", L"", L"zz0102030405060708090a0b0c0d0e0f10111213",
                               L"\u00e90102030405060708090a0b0c0d0e0f10111213"}) {
        // Starts from a known value each time, to prove that a failed parse leaves the output
        // unchanged.
        gOid out = untouched;
        EXPECT_FALSE(gOidFromStr(&out, bad)) << bad;
        EXPECT_EQ(gErrorClass(), gErrGit);
        EXPECT_TRUE(gOidIsEqual(&out, &untouched));
    }
    EXPECT_FALSE(gOidFromStr(nullptr, L"00"));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST_F(OidTest, ZeroAndNullIds)
{
    gOid one = Filled(1);
    // A null id counts as zero here, yet gOidIsEqual below does not treat null as equal to the
    // zero id.
    EXPECT_TRUE(gOidIsZero(nullptr));
    EXPECT_TRUE(gOidIsZero(gOidIdentity()));
    EXPECT_FALSE(gOidIsZero(&one));
    EXPECT_EQ(gOidCompare(nullptr, nullptr), 0);
    EXPECT_NE(gOidCompare(nullptr, &one), 0);
    EXPECT_NE(gOidCompare(&one, nullptr), 0);
    EXPECT_FALSE(gOidIsEqual(nullptr, gOidIdentity()));
    ASSERT_TRUE(gOidZero(&one));
    EXPECT_TRUE(gOidIsZero(&one));

    gErrorClear();
    // Null yields a printable placeholder and not a null pointer, but the error is still set.
    EXPECT_STREQ(gOidToStr(nullptr), L"<NULL>");
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST_F(OidTest, CompareIsUnsignedBytewise)
{
    // 0xF0 is 240 as an unsigned byte and -16 as a signed one, so a signed comparison would
    // reverse the order.
    gOid low = Filled(0x01), high = Filled(0xF0);
    EXPECT_LT(gOidCompare(&low, &high), 0);
    EXPECT_GT(gOidCompare(&high, &low), 0);
}

TEST_F(OidTest, RandomIdsDiffer)
{
    std::set<std::wstring> seen;
    for (int i = 0; i < 100; ++i) {
        gOid id;
        ASSERT_TRUE(gOidRand(&id));
        EXPECT_FALSE(gOidIsZero(&id));
        seen.insert(gOidToStr(&id));
    }
    // A set drops duplicates, so 100 entries mean that all the ids differ.
    EXPECT_EQ(seen.size(), 100u);
}

TEST_F(OidTest, DigestsOfBuffersAndFiles)
{
    gOid id;
    ASSERT_TRUE(gOidFromBuffer(&id, "abc", 3));
    EXPECT_STREQ(gOidToStr(&id), L"a9993e364706816aba3e25717850c26c9cd0d89d");
    // A null buffer is accepted with length 0 and gives the SHA-1 of empty input; with length 1 it
    // is refused.
    ASSERT_TRUE(gOidFromBuffer(&id, nullptr, 0));
    EXPECT_STREQ(gOidToStr(&id), L"da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_FALSE(gOidFromBuffer(&id, nullptr, 1));

    // The id git gives the file as a blob, not the plain digest.
    WriteFile("hello.txt", "hello\n");
    // Git hashes a header, "blob 6" and a zero byte here, ahead of the 6 content bytes.
    ASSERT_TRUE(gOidFromFile(&id, Wide("hello.txt").c_str()));
    EXPECT_STREQ(gOidToStr(&id), L"ce013625030ba8dba906f756967f9e9ca394464a");
    EXPECT_FALSE(gOidFromFile(&id, Wide("missing.txt").c_str()));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
}

TEST_F(OidTest, PathAppendAddsOneComponent)
{
    gOid id = Counting();
    // The id is appended in place, so the buffer needs room for 42 more characters: a slash, two
    // digits, a slash and 38 digits.
    wchar_t path[1024] = L"/repo/tables";
    ASSERT_TRUE(gOidPathAppend(path, &id));
    EXPECT_STREQ(path, L"/repo/tables/00/0102030405060708090a0b0c0d0e0f10111213");
}

// Each test starts with the ids 5, 1, 3, pushed in that order so that insertion order and sorted
// order differ.
class OidListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list_ = gOidListNew();
        ASSERT_NE(list_, nullptr);
        for (uint8_t byte : {5, 1, 3}) {
            gOid id = Filled(byte);
            ASSERT_TRUE(gOidListPush(list_, &id));
        }
    }
    void TearDown() override { gOidListFree(list_); }

    gOidList *list_ = nullptr;
};

TEST_F(OidListTest, ExistsBeforeAndAfterSorting)
{
    gOid three = Filled(3), four = Filled(4);
    EXPECT_TRUE(gOidListExists(list_, &three));
    EXPECT_FALSE(gOidListExists(list_, &four));
    ASSERT_TRUE(gOidListSort(list_));
    // Sorting turns 5, 1, 3 into 1, 3, 5.
    EXPECT_EQ(gOidListEntry(list_, 0)->id[0], 1);
    EXPECT_EQ(gOidListLast(list_)->id[0], 5);
    EXPECT_TRUE(gOidListExists(list_, &three));
    EXPECT_FALSE(gOidListExists(list_, &four));

    // A push ends the sorted state; the new id is found by scanning.
    ASSERT_TRUE(gOidListPush(list_, &four));
    EXPECT_FALSE(gVectorIsSorted(list_));
    EXPECT_TRUE(gOidListExists(list_, &four));
}

TEST_F(OidListTest, TrimPopAndRemoveBounds)
{
    // Trimming to the present length or beyond it succeeds and changes nothing.
    ASSERT_TRUE(gOidListTrim(list_, 3));
    ASSERT_TRUE(gOidListTrim(list_, 100));
    EXPECT_EQ(gOidListLength(list_), 3u);

    EXPECT_FALSE(gOidListRemove(list_, 3));
    EXPECT_EQ(gErrorClass(), gErrOutOfRange);
    // Removing the 5 moves the others up: 1 is now at index 0, 3 at index 1, and index 2 is past
    // the end.
    ASSERT_TRUE(gOidListRemove(list_, 0));
    EXPECT_EQ(gOidListEntry(list_, 0)->id[0], 1);
    EXPECT_EQ(gOidListEntry(list_, 2), nullptr);

    ASSERT_TRUE(gOidListTrim(list_, 0));
    EXPECT_TRUE(gOidListIsEmpty(list_));
    EXPECT_FALSE(gOidListPop(list_));
    EXPECT_EQ(gErrorClass(), gErrOutOfRange);
    EXPECT_EQ(gOidListLast(list_), nullptr);
}

TEST(OidListRecordTest, CallerOwnedRecord)
{
    // The record lives on the stack, so it is paired with Init and Deinit instead of New and Free.
    gVector record;
    ASSERT_TRUE(gOidListInit(&record));
    gOid id = Filled(9);
    ASSERT_TRUE(gOidListPush(&record, &id));
    // Changing the local id after the push shows that the list holds its own copy.
    id.id[0] = 0;
    EXPECT_EQ(gOidListEntry(&record, 0)->id[0], 9);
    gOidListDeinit(&record);
    EXPECT_FALSE(gOidListInit(nullptr));
}

// Filter results by position: -1 stops, -2 cancels, 1 skips.
int FilterByPosition(const gOid *id, void *user)
{
    const std::vector<int> &verdicts = *static_cast<const std::vector<int> *>(user);
    // The first byte must lie between 1 and the number of verdicts, as the index is not checked.
    // An id filled with 5 reads verdicts[4].
    return verdicts[id->id[0] - 1];
}

TEST_F(OidListTest, JsonFormWithFilters)
{
    gOid four = Filled(4);
    ASSERT_TRUE(gOidListPush(list_, &four)); // list: 5, 1, 3, 4
    // Without a filter every id is kept, in list order.
    gJson *all = gOidListToJson(list_, nullptr, nullptr);
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(gJsonArraySize(all), 4u);
    EXPECT_STREQ(gJsonGetString(gJsonArrayAt(all, 0)), gOidToStr(gOidListEntry(list_, 0)));

    gOidList *back = gOidListFromJson(all, nullptr, nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(gOidListLength(back), 4u);
    EXPECT_TRUE(gOidIsEqual(gOidListEntry(back, 3), &four));
    gOidListFree(back);

    // Verdicts indexed by the id's first byte minus one.
    std::vector<int> stopAtThird = {0, 0, -1, 0, 0};
    gJson *partial = gOidListToJson(list_, FilterByPosition, &stopAtThird);
    ASSERT_NE(partial, nullptr);
    // The list runs 5, 1, 3, 4, so the stop at 3 leaves 5 and 1; the id that stops is not
    // included.
    EXPECT_EQ(gJsonArraySize(partial), 2u);
    gJsonFree(partial);

    std::vector<int> skipFive = {0, 0, 0, 0, 1};
    back = gOidListFromJson(all, FilterByPosition, &skipFive);
    ASSERT_NE(back, nullptr);
    // Skipping drops just the 5 and goes on, which leaves 1, 3 and 4.
    EXPECT_EQ(gOidListLength(back), 3u);
    gOidListFree(back);

    // Unlike a stop, a cancel gives no partial result: both directions return null and set the
    // canceled error.
    std::vector<int> cancel = {0, 0, -2, 0, 0};
    EXPECT_EQ(gOidListToJson(list_, FilterByPosition, &cancel), nullptr);
    EXPECT_EQ(gErrorClass(), gErrCanceled);
    EXPECT_EQ(gOidListFromJson(all, FilterByPosition, &cancel), nullptr);
    EXPECT_EQ(gErrorClass(), gErrCanceled);
    gJsonFree(all);
}

TEST_F(OidTest, JsonOnlyArraysOfIdStrings)
{
    gJson *empty = gJsonNewArray(nullptr);
    // An empty array is valid and gives an empty list, so null is left to mean failure.
    gOidList *list = gOidListFromJson(empty, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(gOidListIsEmpty(list));
    gOidListFree(list);
    gJsonFree(empty);

    gJson *number = gJsonNewArray(gJsonNewInt(7), nullptr);
    gJson *badText = gJsonNewArray(gJsonNewString(L"12ab"), nullptr);
    // One array holds a number, the other a string too short for an id; a single bad element makes
    // the whole conversion fail.
    for (gJson *bad : {number, badText}) {
        EXPECT_EQ(gOidListFromJson(bad, nullptr, nullptr), nullptr);
        EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
        gJsonFree(bad);
    }
}

} // namespace
