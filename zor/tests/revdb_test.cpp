/*
 * Pins down the revision cache, a table in the repository's .git folder that maps a commit id to a
 * serialized revision and its change list. The fixture goes in from two sides: insert and lookup
 * use the cache calls, while rawValue and storeRaw reach the same table directly to compare or cut
 * the stored bytes. A repository's cache admits one holder at a time, so the helpers open it, do
 * one thing and close it again. The last test goes through gRevisionChanges, which computes a
 * missing list and stores it.
 */
#include <gtest/gtest.h>

#include <string>

#include "objects/diff.h"
#include "objects/revision.h"
#include "revision_support.h"
#include "zor/diff.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/strings.h"
#include "zor/table.h"

namespace {

class RevisionCache : public History {
protected:
    void SetUp() override
    {
        History::SetUp();
        // A random id belongs to no commit in the repository, so what the tests read under it can
        // only come from the cache.
        gOidRand(&id);
    }

    std::wstring tablePath() const { return wfull(".git/revisions/cache"); }

    // The stored value of the id, read past the cache.
    std::string rawValue()
    {
        gTable *table = gTableOpen(tablePath().c_str(), true);
        gSlice key{reinterpret_cast<uint8_t *>(&id), sizeof id};
        gSlice *value = gTableGet(table, &key);
        // The bytes are copied before the slice is freed. A missing key and an empty value both
        // come back as an empty string.
        std::string bytes = value ? std::string(reinterpret_cast<char *>(value->bytes), value->size) : "";
        gSliceFree(value);
        gTableFree(table);
        return bytes;
    }
    void storeRaw(const std::string &bytes)
    {
        gTable *table = gTableOpen(tablePath().c_str(), true);
        gSlice key{reinterpret_cast<uint8_t *>(&id), sizeof id};
        gSlice *value = gSliceNew(bytes.data(), bytes.size());
        ASSERT_TRUE(gTablePut(table, &key, value));
        gSliceFree(value);
        gTableFree(table);
    }
    // A revision of the id without a change list.
    gRevision *bare(const wchar_t *author, const wchar_t *message, int64_t seconds)
    {
        // The strings are allocated for the revision and handed over; nothing here frees them.
        return xRevisionMake(repository, &id, gStrdupW(author), gStrdupW(message), gTimeMake(seconds, 0), nullptr);
    }
    static gDiffFile *file(const wchar_t *path, int64_t size)
    {
        // Zeroed memory leaves the fields not set below at zero or null.
        auto *side = static_cast<gDiffFile *>(gCalloc(1, sizeof(gDiffFile)));
        gOidRand(&side->id);
        side->path = gStrdupW(path);
        side->size = size;
        side->flags = 7;
        side->mode = 0100644;
        side->idabbr = 40;
        return side;
    }
    static gDiffEntry *entry(int32_t status, gDiffFile *oldFile, gDiffFile *newFile)
    {
        auto *change = static_cast<gDiffEntry *>(gCalloc(1, sizeof(gDiffEntry)));
        change->status = status;
        change->flags = 3;
        change->similarity = 100;
        change->oldFile = oldFile;
        change->newFile = newFile;
        // Counts the sides that are present: 1 for an added or deleted file, 2 when both sides are
        // given.
        change->fileCount = (uint16_t)((oldFile != nullptr) + (newFile != nullptr));
        return change;
    }
    bool insert(gRevision *revision)
    {
        gRevdb *cache = gRevdbOpen(repository);
        bool stored = cache && gRevdbInsert(cache, revision);
        // Closing is essential, since a holder left open would make the next gRevdbOpen of this
        // repository return null.
        gRevdbFree(cache);
        return stored;
    }
    gRevision *lookup()
    {
        gRevdb *cache = gRevdbOpen(repository);
        // The revision stays usable after the cache is closed, and the caller frees it. The result
        // is null when the value is absent or too short.
        gRevision *revision = gRevdbLookup(cache, &id);
        gRevdbFree(cache);
        return revision;
    }

    gOid id;
};

} // namespace

TEST_F(RevisionCache, MinimalRecordByteForByte)
{
    gRevision *revision = bare(L"A", L"m", 1);
    ASSERT_TRUE(insert(revision));
    gRevisionFree(revision);
    // Numbers are stored with the high byte first. Author and message take 4 length bytes and 1
    // character each, making 10; the times take 16 and the change count 8, making 34. The length
    // is passed explicitly because the text contains zero bytes.
    const std::string expected("\0\0\0\1A\0\0\0\1m\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 34);
    EXPECT_EQ(rawValue(), expected);

    gRevision *back = lookup();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(gOidIsEqual(gRevisionId(back), &id));
    EXPECT_STREQ(gRevisionAuthor(back), L"A");
    EXPECT_EQ(gRevisionTime(back).seconds, 1);
    // The null list was written as a count of zero, and it reads back as an empty list, not as
    // null.
    ASSERT_NE(back->changes, nullptr);
    EXPECT_TRUE(gDiffListIsEmpty(back->changes));
    gRevisionFree(back);
}

TEST_F(RevisionCache, ChangeEntriesRoundTrip)
{
    gRevision *revision = bare(L"Änne", L"two changes", 5);
    revision->changes = xDiffListNew(2);
    // The record keeps 32 bits of the size, so 4294967301 reads back as 5 further down.
    xDiffListPush(revision->changes, entry(1, nullptr, file(L"big.dwx", (int64_t(1) << 32) + 5)));
    xDiffListPush(revision->changes, entry(2, file(L"gone.txt", 9), nullptr));
    ASSERT_TRUE(insert(revision));

    gRevdb *cache = gRevdbOpen(repository);
    gDiffList *changes = gRevdbChanges(cache, &id);
    gRevdbFree(cache);
    ASSERT_EQ(gDiffListLength(changes), 2u);
    gDiffEntry *added = gDiffListEntry(changes, 0);
    EXPECT_EQ(added->status, 1);
    EXPECT_EQ(added->flags, 3u);
    EXPECT_EQ(added->similarity, 100);
    EXPECT_EQ(added->oldFile, nullptr);
    EXPECT_EQ(added->fileCount, 1);
    ASSERT_NE(added->newFile, nullptr);
    EXPECT_EQ(added->newFile->size, 5);
    EXPECT_STREQ(added->newFile->path, L"big.dwx");
    // The ids are random, so the original entry is needed for comparison and the revision is freed
    // last.
    EXPECT_TRUE(gOidIsEqual(&added->newFile->id, &gDiffListEntry(revision->changes, 0)->newFile->id));
    EXPECT_EQ(added->newFile->mode, 0100644);
    EXPECT_EQ(added->newFile->idabbr, 40);
    gDiffEntry *deleted = gDiffListEntry(changes, 1);
    EXPECT_EQ(deleted->newFile, nullptr);
    ASSERT_NE(deleted->oldFile, nullptr);
    EXPECT_STREQ(deleted->oldFile->path, L"gone.txt");
    gDiffListFree(changes);
    gRevisionFree(revision);
}

TEST_F(RevisionCache, ValuesCutShort)
{
    gRevision *revision = bare(L"author", L"message", 7);
    revision->changes = xDiffListNew(1);
    xDiffListPush(revision->changes, entry(3, file(L"a", 1), file(L"a", 2)));
    ASSERT_TRUE(insert(revision));
    gRevisionFree(revision);
    // Taken once from a complete record; the loop then overwrites the same key with ever shorter
    // prefixes of it.
    const std::string whole = rawValue();
    // author 10, message 11, times 16: the change count begins at 37.
    struct Case {
        size_t length;
        bool found;
        bool hasChanges;
    } cases[] = {
        {whole.size(), true, true}, {whole.size() - 1, true, true}, {37 + 8 + 4, true, false},
        {37 + 4, true, false},      {37, true, false},              {36, false, false},
        {12, false, false},         {0, false, false},
    };
    for (const Case &c : cases) {
        storeRaw(whole.substr(0, c.length));
        gRevision *back = lookup();
        EXPECT_EQ(back != nullptr, c.found) << c.length;
        if (back) {
            EXPECT_EQ(back->changes != nullptr, c.hasChanges) << c.length;
        }
        gRevisionFree(back);
    }
    // The last entry's new side, cut inside its fields, reads back absent.
    storeRaw(whole.substr(0, whole.size() - 1));
    gRevision *back = lookup();
    ASSERT_EQ(gDiffListLength(back->changes), 1u);
    EXPECT_EQ(gDiffListEntry(back->changes, 0)->newFile, nullptr);
    EXPECT_NE(gDiffListEntry(back->changes, 0)->oldFile, nullptr);
    gRevisionFree(back);
}

TEST_F(RevisionCache, OneHolderInsertReplaceRemoveDestroy)
{
    // Destroying succeeds even before this test has opened a cache.
    EXPECT_TRUE(gRevdbDestroy(repository));
    gRevdb *cache = gRevdbOpen(repository);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(gRevdbOwner(cache), repository);
    EXPECT_EQ(gRevdbOpen(repository), nullptr);
    EXPECT_EQ(gErrorClass(), gErrLocked);

    EXPECT_FALSE(gRevdbExists(cache, &id));
    EXPECT_EQ(gRevdbLookup(cache, &id), nullptr);
    gRevision *first = bare(L"first", L"m", 1);
    gRevision *second = bare(L"second", L"m", 2);
    ASSERT_TRUE(gRevdbInsert(cache, first));
    ASSERT_TRUE(gRevdbInsert(cache, second));
    EXPECT_TRUE(gRevdbExists(cache, &id));
    gRevision *back = gRevdbLookup(cache, &id);
    EXPECT_STREQ(gRevisionAuthor(back), L"second");
    // A revision stored without changes gives an empty list, which tells it apart from a lookup
    // that failed.
    gDiffList *none = gRevdbChanges(cache, &id);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(gDiffListIsEmpty(none));
    gDiffListFree(none);
    EXPECT_TRUE(gRevdbRemove(cache, &id));
    // Removing an id that is already gone counts as success.
    EXPECT_TRUE(gRevdbRemove(cache, &id));
    EXPECT_FALSE(gRevdbExists(cache, &id));
    gRevdbFree(cache);
    EXPECT_TRUE(gRevdbDestroy(repository));
    EXPECT_FALSE(exists(".git/revisions/cache"));
    // The one read back is a separate object that outlives the cache, so it is freed along with
    // the two that were inserted.
    for (gRevision *revision : {first, second, back})
        gRevisionFree(revision);
}

TEST_F(RevisionCache, ChangesOfARevisionAreComputedOnceAndCached)
{
    gOid commit = commitFile("a.txt", "anna", "first", 100);
    gRevision *revision = xRevisionMake(repository, &commit, gStrdupW(L"anna"), gStrdupW(L"first"),
                                        gTimeMake(100, 0), nullptr);
    gDiffList *changes = gRevisionChanges(revision);
    // The fixture removed the origin branch, so this is a root commit and its single file is the
    // one change.
    ASSERT_EQ(gDiffListLength(changes), 1u);
    // The same pointer means that the revision keeps the list and owns it, so callers must not
    // free it.
    EXPECT_EQ(gRevisionChanges(revision), changes);
    // Opening works here because gRevisionChanges let go of the cache after storing the list.
    gRevdb *cache = gRevdbOpen(repository);
    EXPECT_TRUE(gRevdbExists(cache, &commit));

    // While another holder has the cache, a missing change list cannot be had.
    gRevision *other = xRevisionMake(repository, &commit, gStrdupW(L"anna"), gStrdupW(L"first"),
                                     gTimeMake(100, 0), nullptr);
    EXPECT_EQ(gRevisionChanges(other), nullptr);
    // The caller sees gErrInvalidArgs, not the gErrLocked that a direct open reports.
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gRevdbFree(cache);
    gRevisionFree(other);
    gRevisionFree(revision);
}
