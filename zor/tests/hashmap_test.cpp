/*
 * Checks a map from wide strings to pointers: the order of its keys, replacing and removing, and
 * its iterators in both directions. An iterator gives a key whose next variant is the value, and
 * it is freed apart from the map. The map stores the pointers it is given, so lookups are compared
 * by address.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zor/hashmap.h"

namespace {

std::vector<std::wstring> keys(gIterator *walk) {
    std::vector<std::wstring> result;
    // Starts with gIteratorFirst, so the result does not depend on where the iterator stood.
    for (gIteratorFirst(walk); !gIteratorDone(walk); gIteratorNext(walk)) {
        gVariant *key = gIteratorCurrent(walk);
        EXPECT_EQ(gVariantType(key), gVariantStrW);
        EXPECT_EQ(gVariantType(gVariantNext(key)), gVariantPtr);
        result.push_back(static_cast<const wchar_t *>(key->value.pointer));
    }
    return result;
}

}  // namespace

TEST(Hashmap, KeysWalkInUtf16OrderBothWays) {
    gHashmap *map = gHashmapNew();
    int value = 0;
    for (const wchar_t *key : {L"b", L"a", L"B", L"ab", L"\uFF5E", L"\U0001F600"})
        gHashmapInsert(map, key, &value);
    // In UTF-16 U+1F600 begins with the unit D83D, which is below FF5E, so it comes first.
    // Comparing whole code points would turn the last two around.
    std::vector<std::wstring> forward = {L"B", L"a", L"ab", L"b", L"\U0001F600", L"\uFF5E"};
    gIterator *walk = gHashmapNewiter(map);
    EXPECT_EQ(keys(walk), forward);
    gIteratorFree(walk);
    gIterator *back = gHashmapNewriter(map);
    EXPECT_EQ(keys(back), std::vector<std::wstring>(forward.rbegin(), forward.rend()));
    gIteratorFree(back);
    gHashmapFree(map);
}

TEST(Hashmap, ReplaceLookupAndRemove) {
    gHashmap *map = gHashmapNew();
    int one = 1, two = 2;
    EXPECT_TRUE(gHashmapIsEmpty(map));
    gHashmapInsert(map, L"k", &one);
    gHashmapInsert(map, L"k", &two);
    gHashmapInsert(map, L"none", nullptr);
    // The second "k" replaced the first, and a null value counts as an entry: "k" and "none" make
    // 2.
    EXPECT_EQ(gHashmapSize(map), 2u);
    EXPECT_EQ(gHashmapAt(map, L"k"), &two);
    EXPECT_EQ(gHashmapAt(map, L"K"), nullptr);
    // Null here is the stored value, the same answer as for an absent key; gHashmapExist tells the
    // two apart.
    EXPECT_EQ(gHashmapAt(map, L"none"), nullptr);
    EXPECT_TRUE(gHashmapExist(map, L"none"));
    EXPECT_FALSE(gHashmapExist(map, L"absent"));
    gHashmapRemove(map, L"absent");
    gHashmapRemove(map, L"k");
    EXPECT_EQ(gHashmapSize(map), 1u);
    gHashmapClear(map);
    EXPECT_TRUE(gHashmapIsEmpty(map));
    gHashmapFree(map);
    gHashmapFree(nullptr);
}

TEST(Hashmap, IteratorOnEmptyMapIsDoneAndWalkMayRemoveCurrent) {
    gHashmap *map = gHashmapNew();
    gIterator *walk = gHashmapNewiter(map);
    EXPECT_TRUE(gIteratorDone(walk));
    gIteratorFree(walk);
    gIterator *back = gHashmapNewriter(map);
    EXPECT_TRUE(gIteratorDone(back));
    gIteratorFree(back);
    gIteratorFree(nullptr);

    int target = 0, other = 0;
    for (const wchar_t *key : {L"a", L"b", L"c"})
        gHashmapInsert(map, key, key[0] == L'b' ? &target : &other);
    for (auto make : {gHashmapNewiter, gHashmapNewriter}) {
        // Replaces "b" in the first round and puts it back in the second, after the first removed
        // it.
        gHashmapInsert(map, L"b", &target);
        gIterator *it = make(map);
        for (; !gIteratorDone(it); gIteratorNext(it)) {
            gVariant *key = gIteratorCurrent(it);
            if (gVariantNext(key)->value.pointer == &target) {
                // The loop ends right after the removal, so the iterator is not moved on from the
                // removed entry, just freed.
                gHashmapRemove(map, static_cast<const wchar_t *>(key->value.pointer));
                break;
            }
        }
        gIteratorFree(it);
        EXPECT_FALSE(gHashmapExist(map, L"b"));
        EXPECT_EQ(gHashmapSize(map), 2u);
    }
    gHashmapFree(map);
}
