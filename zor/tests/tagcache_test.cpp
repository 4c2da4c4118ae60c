/*
 * Checks the TAGS-HEAD file, which records the server's tags, and the lists made by pairing that
 * record with the local tags. A cache reads the file when it is loaded or first asked, and closing
 * it writes the file again only if something changed, so the tests close it before they look at
 * the file. The list builders then give each name a state from the recorded and the local tag. The
 * last test covers the exchange calls on a repository that has no server.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tag_support.h"
#include "zor/commit.h"
#include "zor/error.h"
#include "zor/notify.h"
#include "zor/pathspec.h"
#include "zor/tag.h"

namespace {

class SharedTags : public Tagged {
protected:
    // Records the tags in TAGS-HEAD as the server's.
    void share(std::vector<gTag *> tags)
    {
        gTagCache *cache = gTagCacheOpen(repository);
        for (gTag *tag : tags) {
            ASSERT_TRUE(gTagCachePush(cache, tag));
            // The tags are taken over and freed here, so a caller must not use them after share().
            gTagFree(tag);
        }
        // Closing is what puts the pushed tags into the file.
        gTagCacheClose(cache);
    }
    std::string cacheFile() const { return read(".git/TAGS-HEAD"); }
    static std::string hex(gTag *tag)
    {
        // An id is written in hexadecimal digits, which are plain ASCII, so narrowing each
        // character loses nothing.
        std::wstring wide = gOidToStr(gTagId(tag));
        return std::string(wide.begin(), wide.end());
    }
    // Names and states in list order, as "name:state".
    static std::vector<std::string> describe(gTagList *list)
    {
        std::vector<std::string> out;
        for (uint64_t i = 0; i < gTagListLength(list); i++) {
            gTagEntry *entry = gTagListEntry(list, i);
            std::wstring name = gTagEntryName(entry);
            out.push_back(std::string(name.begin(), name.end()) + ":" + std::to_string(gTagEntryType(entry)));
        }
        return out;
    }
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(SharedTags, MissingOrEmptyFileIsAnEmptyCache)
{
    gTagCache *cache = gTagCacheOpen(repository);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(gTagCacheOwner(cache), repository);
    EXPECT_EQ(gTagCacheSize(cache), 0u);
    gTagCacheClose(cache);
    // Opening and closing an unchanged cache must not create the file.
    EXPECT_FALSE(exists(".git/TAGS-HEAD"));
    gTagList *list = gTagListPublic(repository, nullptr, false);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(gTagListIsEmpty(list));
    gTagListFree(list);

    // The file's own spacing shows that closing did not write it again.
    write(".git/TAGS-HEAD", "{ \"tags\" : [] }");
    cache = gTagCacheOpen(repository);
    EXPECT_TRUE(gTagCacheLoad(cache, false));
    EXPECT_EQ(gTagCacheSize(cache), 0u);
    gTagCacheClose(cache);
    EXPECT_EQ(cacheFile(), "{ \"tags\" : [] }");
}

TEST_F(SharedTags, LoadingMarksModifiedAndDropsUnreadableElements)
{
    gTag *tag = create(L"v1", 1);
    std::string id = hex(tag);
    // Three elements: a real tag without its name, an id that names no object here, and an element
    // without an id. Only the first can be kept.
    write(".git/TAGS-HEAD", "{\"tags\":[{\"id\":\"" + id +
                                "\"},{\"id\":\"0123456789012345678901234567890123456789\"},{\"name\":\"x\"}]}");
    gTagCache *cache = gTagCacheOpen(repository);
    // No load was called before; asking for the size reads the file.
    EXPECT_EQ(gTagCacheSize(cache), 1u);
    gTag *shared = gTagCacheLookup(cache, L"V1");
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(gOidIsEqual(gTagId(shared), gTagId(tag)));
    EXPECT_EQ(gTagCacheLookup(cache, L"none"), nullptr);
    EXPECT_EQ(gTagCacheEntry(cache, 1), nullptr);
    EXPECT_EQ(gErrorClass(), gErrOutOfRange);
    gTagCacheClose(cache);
    // Dropping two elements counts as a change, so closing writes the file again, now with the
    // name added to the element that was kept.
    EXPECT_EQ(cacheFile(), "{\"tags\":[{\"id\":\"" + id + "\",\"name\":\"v1\"}]}");
    gTagFree(tag);
}

TEST_F(SharedTags, DamagedFileFailsOnceThenCountsAsEmpty)
{
    gTagFree(create(L"local", 1));
    // The first text is no JSON at all; the second is valid JSON, but its "tags" is an object and
    // not an array.
    for (const char *damaged : {"not json", "{\"tags\":{}}"}) {
        write(".git/TAGS-HEAD", damaged);
        gTagCache *cache = gTagCacheOpen(repository);
        EXPECT_FALSE(gTagCacheLoad(cache, false)) << damaged;
        // After the failed load the cache answers as an empty one and can still be used.
        EXPECT_EQ(gTagCacheSize(cache), 0u);
        gTagCacheClose(cache);
        // Closing leaves the damaged text as it was and does not put an empty record over it.
        EXPECT_EQ(cacheFile(), damaged);

        gTagList *all = gTagListBuild(repository, nullptr, false);
        ASSERT_NE(all, nullptr);
        // A damaged record does not stop the builder: the local tag is listed as private, state 0.
        EXPECT_EQ(describe(all), (Names{"local:0"}));
        gTagListFree(all);
    }
}

TEST_F(SharedTags, RemoveAndUpsertRewriteTheFile)
{
    gTag *first = create(L"v1", 1);
    gTag *second = create(L"v2", 1);
    std::string secondId = hex(second);
    // share() frees the first tag, which is why only the second one is used from here on.
    share({first});
    gTagCache *cache = gTagCacheOpen(repository);
    ASSERT_TRUE(gTagCacheUpsert(cache, second));
    EXPECT_EQ(gTagCacheSize(cache), 2u);
    // Names match without regard to letter case, so "V1" removes "v1".
    ASSERT_TRUE(gTagCacheRemove(cache, L"V1"));
    gTagCacheClose(cache);
    gTagFree(second);
    EXPECT_EQ(cacheFile(), "{\"tags\":[{\"id\":\"" + secondId + "\",\"name\":\"v2\"}]}");
}

TEST_F(SharedTags, ListsPairSharedAndLocalTags)
{
    // Shared: "same" as the server has it, "old" re-created earlier, "new"
    // re-created later, "gone" only on the server. Local only: "b", "a".
    gTag *gone = create(L"gone", 100);
    // The reference goes but the handle stays valid, so the tag can be recorded as one that only
    // the server has.
    ASSERT_TRUE(gTagDelete(repository, L"gone"));
    // Elements of a braced list are evaluated from left to right, so the file gets its tags in
    // this order.
    share({create(L"same", 100), create(L"old", 100), create(L"new", 100), gone});
    // Force replaces the local tag while the record keeps the one with time 100: 50 is earlier and
    // 200 is later than that.
    gTagFree(create(L"old", 50, true));
    gTagFree(create(L"new", 200, true));
    gTagFree(create(L"b", 1));
    gTagFree(create(L"a", 1));

    gTagList *shared = gTagListPublic(repository, nullptr, false);
    // States as numbers: 1 public, 2 unfetched, 3 outdated, 4 modified, and 0 for private. "old"
    // has 50 against 100 and gets 3, "new" has 200 and gets 4.
    EXPECT_EQ(describe(shared), (Names{"same:1", "old:3", "new:4", "gone:2"}));
    gTagListFree(shared);

    // libgit2 lists local names sorted; the builder appends them reversed.
    gTagList *local = gTagListPrivate(repository, nullptr, false);
    EXPECT_EQ(describe(local), (Names{"a:0", "b:0"}));
    gTagListFree(local);
    gTagList *all = gTagListBuild(repository, nullptr, false);
    // The shared part comes first in file order, then the private tags, here "b" before "a" and so
    // the reverse of the private list alone.
    EXPECT_EQ(describe(all), (Names{"same:1", "old:3", "new:4", "gone:2", "b:0", "a:0"}));
    gTagListFree(all);

    const wchar_t *const patterns[] = {L"a", L"o*"};
    gPathSpec *spec = gPathSpecNewMulti(2, patterns, 0);
    all = gTagListBuild(repository, spec, false);
    // These patterns match short tag names, while gTagForeach matches against full reference
    // names.
    EXPECT_EQ(describe(all), (Names{"old:3", "a:0"}));
    gTagListFree(all);
    gPathSpecFree(spec);

    // Without a server an update empties the shared part for the call only,
    // and the private part still leaves the recorded tags out.
    all = gTagListBuild(repository, nullptr, true);
    EXPECT_EQ(describe(all), (Names{"b:0", "a:0"}));
    gTagListFree(all);
    gTagCache *cache = gTagCacheOpen(repository);
    // The four records are still in the file, so the failed update did not cost the saved state.
    EXPECT_EQ(gTagCacheSize(cache), 4u);
    gTagCacheClose(cache);
}

namespace {

// The table must stay the first member, because onError turns the gNotify pointer it is given back
// into the Receiver that starts at the same address.
struct Receiver {
    gNotify table;
    std::vector<std::wstring> errors;
};

void onError(gNotify *notify, const wchar_t *text)
{
    reinterpret_cast<Receiver *>(notify)->errors.push_back(text);
}

} // namespace

TEST_F(SharedTags, ExchangesWithoutAServerAreRefused)
{
    gTagFree(create(L"v1", 1));
    // The braces set the other callbacks to null; only error is filled in.
    Receiver receiver{};
    receiver.table.error = onError;
    // The calls run while the array is being filled, from top to bottom, so unshare is the last
    // one and the error read after the loop is its own.
    struct Case {
        const char *what;
        bool result;
        int32_t klass;
    } cases[] = {
        {"fetch", gTagFetch(repository, L"v1", false, &receiver.table), gErrNotFound},
        {"pull", gTagPull(repository, L"v1", nullptr, false, &receiver.table), gErrNotFound},
        {"share", gTagShare(repository, L"v1", false, false, &receiver.table), gErrNotFound},
        {"unshare", gTagUnshare(repository, L"v1", &receiver.table), gErrNotSupported},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(c.result) << c.what;
    EXPECT_EQ(gErrorClass(), gErrNotSupported);
    EXPECT_EQ(gErrorCode(), -1);
    EXPECT_STREQ(gErrorMsg(), L"zor.eOperationNotSupported");
    EXPECT_STREQ(gErrorReason(), L"odb.eNoRemoteSpecified");
    // Fetch is repeated alone to see its own class, and a null notify table is accepted.
    gTagFetch(repository, L"v1", false, nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_STREQ(gErrorMsg(), L"zor.eOperationNotSupported");
    // One notice for each of the four refused calls; the call without a table added none.
    ASSERT_EQ(receiver.errors.size(), 4u);
    EXPECT_FALSE(gTagFetch(nullptr, L"v1", false, &receiver.table));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    // Even a null repository is reported through the table, which brings the count to five.
    EXPECT_EQ(receiver.errors.size(), 5u);
    // None of the refused calls, unshare included, may touch the local tag.
    EXPECT_TRUE(gTagExists(repository, L"v1"));
}
