/*
 * Checks byte slices, lists of slices and the key-value table that uses both. Slices carry keys
 * and values into a table and out again, lists name the keys to export or look for, and streams
 * carry length-prefixed records from one table to another. An open table keeps its folder locked,
 * so a test must free one handle before it opens the same folder again. Damaged records are put
 * together octet by octet, and reading them must fail without storing anything.
 */
#include "objects_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <thread>
#include <vector>

#include "zor/error.h"
#include "zor/global.h"
#include "zor/table.h"

namespace {

// The length is passed along, so bytes after an embedded zero are kept. The caller frees the
// result, unless it goes to a list, which takes it over.
gSlice *S(const std::string &bytes)
{
    return gSliceNew(bytes.data(), bytes.size());
}

// The "<null>" text keeps an absent slice apart from an empty one in comparisons.
std::string Text(const gSlice *slice)
{
    return slice ? std::string((const char *)slice->bytes, slice->size) : "<null>";
}

// Builds the expected record without the code under test: "key" becomes the length 3 and then its
// three bytes, seven octets in all.
std::string SliceOctets(const std::string &bytes)
{
    return Big32((uint32_t)bytes.size()) + bytes;
}

TEST(SliceTest, ConstructionAndOrder)
{
    // Null bytes are refused even with length 0, while "" with length 0 is a valid empty slice.
    EXPECT_EQ(gSliceNew(nullptr, 0), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gSlice *empty = gSliceNew("", 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(gSliceSize(empty), 0u);
    // An empty slice gives null data, so test the handle itself, not its data, to learn whether a
    // slice exists.
    EXPECT_EQ(gSliceData(empty), nullptr);

    gSlice *b = S("b"), *aa = S("aa"), *ab = S("ab");
    // Length decides first, then the bytes: "b" comes before "aa" because 1 < 2, and "aa" before
    // "ab" by the second byte. A null slice sorts before an empty one.
    EXPECT_LT(gSliceCompare(b, aa), 0);
    EXPECT_LT(gSliceCompare(aa, ab), 0);
    EXPECT_LT(gSliceCompare(nullptr, empty), 0);
    EXPECT_EQ(gSliceCompare(nullptr, nullptr), 0);
    gSlice *copy = gSliceDup(ab);
    EXPECT_EQ(gSliceCompare(copy, ab), 0);

    // This record lives on the stack: gSliceDeinit drops its bytes and resets the fields, and
    // gSliceFree must not be used on it.
    gSlice record;
    ASSERT_TRUE(gSliceInit(&record, "xyz", 3));
    EXPECT_EQ(Text(&record), "xyz");
    gSliceDeinit(&record);
    EXPECT_EQ(record.bytes, nullptr);
    EXPECT_EQ(record.size, 0u);

    for (gSlice *slice : {empty, b, aa, ab, copy})
        gSliceFree(slice);
}

TEST(SliceTest, OctetsRoundTripAndRefuseDamage)
{
    gSlice *slice = S("key");
    gStream *stream = gMemStream(0, 0);
    ASSERT_TRUE(gSliceWriteOctet(slice, stream));
    EXPECT_EQ(BytesOf(stream), SliceOctets("key"));
    // Writing left the position at the end, so reading needs the rewind.
    gStreamRewind(stream);
    gSlice *back = gSliceReadOctet(stream);
    EXPECT_EQ(Text(back), "key");
    gSliceFree(back);
    gSliceFree(slice);
    gStreamFree(stream);

    const struct {
        const char *what;
        std::string octets;
    } damaged[] = {
        {"three length bytes", std::string("\0\0\0", 3)},
        {"length with the top bit", Big32(0x80000000u) + "x"},
        {"bytes cut short", Big32(5) + "abc"},
        // Claims almost 2 GiB and sends four bytes: must fail without
        // reserving the claimed size.
        {"huge claim, few bytes", Big32(0x7FFFFFFFu) + "abcd"},
    };
    for (const auto &d : damaged) {
        gStream *in = StreamOf(d.octets);
        // Cleared for each case, so that the class and code below cannot be left over from the one
        // before.
        gErrorClear();
        EXPECT_EQ(gSliceReadOctet(in), nullptr) << d.what;
        EXPECT_EQ(gErrorClass(), gErrStd) << d.what;
        EXPECT_EQ(gErrorCode(), EIO) << d.what;
        gStreamFree(in);
    }
}

class SliceListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list_ = gSliceListNew();
        // The keys go in neither by length nor by byte order, so that a sort is sure to change the
        // list.
        for (const char *key : {"ccc", "b", "aa"})
            ASSERT_TRUE(gSliceListPush(list_, S(key)));
    }
    // The pushed slices are not freed one by one in these tests; they go with the list.
    void TearDown() override { gSliceListFree(list_); }

    // Turns a refused write into "<failed>", so one comparison covers both the result and the
    // octets.
    std::string Written(uint64_t first, uint64_t count)
    {
        gStream *stream = gMemStream(0, 0);
        std::string bytes = gSliceListWriteRange(list_, first, count, stream) ? BytesOf(stream) : "<failed>";
        gStreamFree(stream);
        return bytes;
    }

    gSliceList *list_ = nullptr;
};

TEST_F(SliceListTest, SortsShorterFirstAndFinds)
{
    gSlice *aa = S("aa"), *zz = S("zz");
    // Asked before and after the sort, since a lookup has to work on an unsorted list too.
    EXPECT_TRUE(gSliceListExists(list_, aa));
    ASSERT_TRUE(gSliceListSort(list_));
    EXPECT_EQ(Text(gSliceListEntry(list_, 0)), "b");
    EXPECT_EQ(Text(gSliceListEntry(list_, 1)), "aa");
    EXPECT_EQ(Text(gSliceListEntry(list_, 2)), "ccc");
    EXPECT_TRUE(gSliceListExists(list_, aa));
    EXPECT_FALSE(gSliceListExists(list_, zz));
    // Index 3 equals the length, one past the last entry, and gives null.
    EXPECT_EQ(gSliceListEntry(list_, 3), nullptr);
    gSliceFree(aa);
    gSliceFree(zz);
}

TEST_F(SliceListTest, OctetRanges)
{
    const std::string end = Big32(0);
    // Slices are written in list order, and a zero length closes the list.
    EXPECT_EQ(Written(0, 3), SliceOctets("ccc") + SliceOctets("b") + SliceOctets("aa") + end);
    // The count is cut to what is left: 100 asked from index 1 gives the two remaining slices.
    EXPECT_EQ(Written(1, 100), SliceOctets("b") + SliceOctets("aa") + end);
    // A start equal to the length is refused here, although the list is only at its end.
    EXPECT_EQ(Written(3, 1), "<failed>");
    EXPECT_EQ(gErrorClass(), gErrOutOfRange);

    gStream *stream = StreamOf(Written(0, 3));
    gSliceList *back = gSliceListReadOctet(stream);
    gStreamFree(stream);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(gSliceListLength(back), 3u);
    // Reading keeps the written order, and the end mark does not become an entry.
    EXPECT_EQ(Text(gSliceListEntry(back, 2)), "aa");
    gSliceListFree(back);

    ASSERT_TRUE(gSliceListClear(list_));
    // For an empty list, start 0 is accepted and just the end mark is written.
    EXPECT_EQ(Written(0, 0), end);

    // "x" is whole, but the next record claims nine bytes and brings three. The result is null,
    // not a list of the part that could be read.
    stream = StreamOf(SliceOctets("x") + Big32(9) + "cut");
    EXPECT_EQ(gSliceListReadOctet(stream), nullptr);
    gStreamFree(stream);
}

class TableTest : public ScratchTest {
protected:
    void SetUp() override
    {
        ScratchTest::SetUp();
        repository_ = gRepositoryInit(Wide("work").c_str(), false);
        ASSERT_NE(repository_, nullptr);
        table_ = gTableRand(repository_);
        ASSERT_NE(table_, nullptr);
    }
    void TearDown() override
    {
        // The table refers to its owner, so it is freed before the repository.
        gTableFree(table_);
        gRepositoryFree(repository_);
        ScratchTest::TearDown();
    }

    // Both slices are freed right after the put and later reads still find the pair, so the table
    // does not depend on the caller's memory.
    void Put(const std::string &key, const std::string &value)
    {
        gSlice *k = S(key), *v = S(value);
        ASSERT_TRUE(gTablePut(table_, k, v));
        gSliceFree(k);
        gSliceFree(v);
    }
    std::string Get(const std::string &key)
    {
        gSlice *k = S(key);
        gSlice *v = gTableGet(table_, k);
        std::string text = Text(v);
        gSliceFree(k);
        gSliceFree(v);
        return text;
    }
    gSliceList *Keys(std::initializer_list<std::string> keys)
    {
        gSliceList *list = gSliceListNew();
        for (const std::string &key : keys)
            gSliceListPush(list, S(key));
        return list;
    }

    gRepository *repository_ = nullptr;
    gTable *table_ = nullptr;
};

TEST_F(TableTest, LivesInTheFolderOfItsId)
{
    EXPECT_EQ(gTableOwner(table_), repository_);
    std::wstring digits = gOidToStr(gTableId(table_));
    // The first two digits of the id name a folder and the remaining digits a folder inside it, so
    // "ab12..." lives in tables/ab/12...
    std::wstring folder = Wide("work/.git/tables/") + digits.substr(0, 2) + L"/" + digits.substr(2);
    EXPECT_EQ(std::wstring(gTablePath(table_)), folder);
    struct stat info;
    std::string lock(folder.begin(), folder.end());
    EXPECT_EQ(stat((lock + "/LOCK.glck").c_str(), &info), 0);
    gTableFree(table_);
    // Uses the path saved above, because the one from gTablePath belongs to the table just freed.
    EXPECT_NE(stat((lock + "/LOCK.glck").c_str(), &info), 0) << "the lock file goes with its holder";

    gOid id;
    gOidRand(&id);
    // An id not used before opens a new table. It goes into table_ so that TearDown frees it.
    table_ = gTableByid(repository_, &id);
    ASSERT_NE(table_, nullptr);
    EXPECT_TRUE(gOidIsEqual(gTableId(table_), &id));
}

TEST_F(TableTest, ValuesAndAbsentKeys)
{
    Put("k", "v1");
    Put("k", "v2");
    EXPECT_EQ(Get("k"), "v2");

    gSlice *key = S("empty");
    // A null value is stored as an empty one: the key then exists and reads back with size 0,
    // unlike an absent key.
    ASSERT_TRUE(gTablePut(table_, key, nullptr));
    gSlice *value = gTableGet(table_, key);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->size, 0u);
    gSliceFree(value);
    ASSERT_TRUE(gTableDel(table_, key));
    // The second delete finds no key and still succeeds.
    ASSERT_TRUE(gTableDel(table_, key));
    gSliceFree(key);

    // An error is planted first. It is still there after the miss, so an absent key neither raises
    // an error nor clears an older one.
    gRaiseCanceled(nullptr);
    EXPECT_EQ(Get("nothing"), "<null>");
    EXPECT_EQ(gErrorClass(), gErrCanceled);
}

TEST_F(TableTest, IteratesInStorageOrderUnlikeSliceOrder)
{
    Put("b", "2");
    Put("aa", "1");
    gSlice *aa = S("aa"), *a = S("a");
    EXPECT_TRUE(gTableKeyExist(table_, aa));
    EXPECT_FALSE(gTableKeyExist(table_, a));

    gTableIter *it = gTableIterNew(table_);
    ASSERT_NE(it, nullptr);
    // A new iterator stands nowhere and counts as done until one of the seeks places it.
    EXPECT_TRUE(gTableIterDone(it));
    std::vector<std::string> order;
    for (gTableIterSeekToFirst(it); !gTableIterDone(it); gTableIterNext(it))
        order.push_back(Text(gTableIterKey(it)) + "=" + Text(gTableIterValue(it)));
    // Storage goes by bytes, so "aa" precedes "b"; gSliceCompare puts the shorter "b" first. Code
    // that relies on one order must not assume the other.
    EXPECT_EQ(order, (std::vector<std::string>{"aa=1", "b=2"}));
    // "a" is not stored, so the seek lands on the next key after it, "aa".
    gTableIterSeek(it, a);
    EXPECT_EQ(Text(gTableIterKey(it)), "aa");
    gTableIterSeekToLast(it);
    EXPECT_EQ(Text(gTableIterKey(it)), "b");
    gTableIterPrev(it);
    EXPECT_EQ(Text(gTableIterKey(it)), "aa");
    EXPECT_TRUE(gTableIterFree(it));
    // A null iterator counts as done, so a loop over a failed gTableIterNew ends at once.
    EXPECT_TRUE(gTableIterDone(nullptr));

    // Missing keys come back in the order asked for, with duplicates kept: "x" is asked for twice
    // and listed twice.
    gSliceList *wanted = Keys({"b", "x", "aa", "x"});
    gSliceList *missing = gTableMissings(table_, wanted);
    ASSERT_NE(missing, nullptr);
    ASSERT_EQ(gSliceListLength(missing), 2u);
    EXPECT_EQ(Text(gSliceListEntry(missing, 0)), "x");
    EXPECT_EQ(Text(gSliceListEntry(missing, 1)), "x");
    gSliceListFree(missing);
    gSliceListFree(wanted);

    // Nothing missing: no server is asked for.
    wanted = Keys({"aa"});
    EXPECT_TRUE(gTableUpdate(table_, wanted));
    gSliceListFree(wanted);
    wanted = Keys({"absent"});
    // A missing key would have to come from a server, and this repository has none.
    EXPECT_FALSE(gTableUpdate(table_, wanted));
    gSliceListFree(wanted);
    gSliceFree(aa);
    gSliceFree(a);
}

TEST_F(TableTest, OpeningRules)
{
    std::wstring missing = Wide("plain/never");
    // With false a table that is not there is not created, and the open fails.
    EXPECT_EQ(gTableOpen(missing.c_str(), false), nullptr);
    EXPECT_EQ(gErrorClass(), gErrKvdb);
    struct stat info;
    // The failed open still leaves the folder itself on disk.
    EXPECT_EQ(stat(Narrow("plain/never").c_str(), &info), 0);
    EXPECT_EQ(gTableOpen(L"", true), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);

    gTable *plain = gTableOpen(Wide("plain/table").c_str(), true);
    ASSERT_NE(plain, nullptr);
    // A table opened by path alone has no owner and a zero id.
    EXPECT_EQ(gTableOwner(plain), nullptr);
    EXPECT_TRUE(gOidIsZero(gTableId(plain)));
    gTableFree(plain);
}

TEST_F(TableTest, OneHandleAtATimeAcrossThreadsAndProcesses)
{
    std::wstring path = gTablePath(table_);
    // Starts as a non-null dummy, so the null checked below can come only from the open in the
    // thread.
    gTable *second = reinterpret_cast<gTable *>(1);
    std::thread([&] {
        second = gTableOpen(path.c_str(), true);
        gThreadCleanup();
    }).join();
    EXPECT_EQ(second, nullptr);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        gTable *other = gTableOpen(path.c_str(), true);
        // _exit skips the exit handlers and buffers copied from the parent, which would otherwise
        // run twice. Status 0 means that the open was refused.
        _exit(other ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WIFEXITED comes first because a child ended by a signal has no exit status.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    gTableFree(table_);
    // The same path opens once the first handle is gone, so that handle was what stood in the way.
    table_ = gTableOpen(path.c_str(), true);
    EXPECT_NE(table_, nullptr);
}

TEST_F(TableTest, ExportImportRoundTrip)
{
    Put("k1", "v1");
    Put("k2", "");
    gSliceList *keys = Keys({"k2", "k1"});
    gStream *stream = gMemStream(0, 0);
    ASSERT_TRUE(gTableExport(table_, keys, stream));
    std::string bytes = BytesOf(stream);
    gStreamFree(stream);
    // Export follows the key list, not storage order. The zero length after "k2" is its empty
    // value; a zero length ends the records only where a key is due.
    EXPECT_EQ(bytes, SliceOctets("k2") + SliceOctets("") + SliceOctets("k1") + SliceOctets("v1") + Big32(0));

    gTable *other = gTableOpen(Wide("copy").c_str(), true);
    ASSERT_NE(other, nullptr);
    stream = StreamOf(bytes);
    ASSERT_TRUE(gTableImport(other, stream));
    gStreamFree(stream);
    gSlice *k1 = S("k1");
    gSlice *value = gTableGet(other, k1);
    EXPECT_EQ(Text(value), "v1");
    gSliceFree(value);
    gSliceFree(k1);
    gTableFree(other);

    gSliceList *withAbsent = Keys({"k1", "nope", "k2"});
    stream = gMemStream(0, 0);
    EXPECT_FALSE(gTableExport(table_, withAbsent, stream));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    // Export stops at "nope" with "k1" already written. The stream is not wound back and has no
    // end mark, so after a failure its content is incomplete.
    EXPECT_EQ(BytesOf(stream), SliceOctets("k1") + SliceOctets("v1"));
    gStreamFree(stream);
    gSliceListFree(withAbsent);
    gSliceListFree(keys);
}

TEST_F(TableTest, ImportStopsAtTheEndMarkAndRefusesDamage)
{
    // The data may end before a key but not inside a pair: an empty stream is fine, while key "a"
    // without a value length is damaged.
    const struct {
        const char *what;
        std::string octets;
        bool result;
        const char *stored; // key "a" afterwards
    } cases[] = {
        {"end mark only", Big32(0), true, "<null>"},
        {"nothing at all", "", true, "<null>"},
        {"stops at the first empty key", SliceOctets("a") + SliceOctets("1") + Big32(0) + SliceOctets("z"), true, "1"},
        {"value cut short", SliceOctets("a") + Big32(10) + "12", false, "<null>"},
        {"value length missing", SliceOctets("a"), false, "<null>"},
        {"key claims more than sent", Big32(0x7FFFFFF0u) + "abc", false, "<null>"},
    };
    for (const auto &c : cases) {
        gSlice *a = S("a");
        // Deleted before each case, so a value stored by an earlier case cannot pass for this
        // one's result.
        gTableDel(table_, a);
        gSliceFree(a);
        gStream *stream = StreamOf(c.octets);
        EXPECT_EQ(gTableImport(table_, stream), c.result) << c.what;
        EXPECT_EQ(Get("a"), c.stored) << c.what;
        // In the third case "z" follows the end mark, so finding it would mean that the import had
        // read on.
        EXPECT_EQ(Get("z"), "<null>") << c.what;
        gStreamFree(stream);
    }

    // A file stream learns of its end only on the read after the last
    // record: that is a clean end, not a damaged record.
    gStream *file = gTempStream();
    ASSERT_NE(file, nullptr);
    std::string records = SliceOctets("a") + SliceOctets("2");
    gStreamWrite(file, records.data(), records.size());
    gStreamRewind(file);
    // Cleared so that the check for gErrNone proves that meeting the end of the file raised
    // nothing.
    gErrorClear();
    EXPECT_TRUE(gTableImport(table_, file));
    EXPECT_EQ(gErrorClass(), gErrNone);
    EXPECT_EQ(Get("a"), "2");
    gStreamFree(file);
}

TEST_F(TableTest, DiscoverFindsTheRepositoryButKeepsNoOwner)
{
    // The id is copied before the table that holds it is freed, and the table must be freed so
    // that it can be opened again below.
    gOid id = *gTableId(table_);
    gTableFree(table_);
    // Null keeps TearDown from freeing the same table twice.
    table_ = nullptr;
    mkdir(Narrow("work/sub").c_str(), 0755);
    // The search starts in a subfolder and has to climb to the repository above it.
    gTable *found = gTableDiscover(Wide("work/sub").c_str(), nullptr, &id);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(gTableOwner(found), nullptr);
    EXPECT_TRUE(gOidIsEqual(gTableId(found), &id));
    gTableFree(found);
}

} // namespace
