/*
 * Checks a growable array whose element type is chosen at run time: built-in numbers and texts,
 * records of a given size, or pointers with the caller's own compare and free functions. The tests
 * fill a vector, sort or search it, and compare contents, capacity, sorted state and the count of
 * released elements. Searching sorts the vector first, so positions can change under a call that
 * looks like a plain query. Vectors made by the New calls are given back with gVectorFree, while a
 * record on the stack uses the Init and Deinit pair.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "zor/vector.h"

namespace {

// A null element becomes "<NULL>", since a std::wstring cannot be built from a null pointer and an
// empty text must stay distinguishable from it.
std::vector<std::wstring> texts(const gVector *vector) {
    std::vector<std::wstring> result;
    for (uint64_t i = 0; i < gVectorSize(vector); i++) {
        const wchar_t *text = nullptr;
        EXPECT_TRUE(gVectorAt(vector, i, &text));
        result.push_back(text ? text : L"<NULL>");
    }
    return result;
}

// Reads the storage as one block of four-byte integers, so it fits only vectors whose elements are
// of that size.
std::vector<int32_t> ints(const gVector *vector) {
    const int32_t *data = static_cast<const int32_t *>(gVectorDataConst(vector));
    return std::vector<int32_t>(data, data + gVectorSize(vector));
}

struct Pair {
    int32_t key;
    int32_t value;
};

// Compares instead of subtracting, which could overflow for keys far apart. Only the key counts,
// so a search probe may leave the value at zero.
int compareKeys(const void *a, const void *b) {
    int32_t x = static_cast<const Pair *>(a)->key, y = static_cast<const Pair *>(b)->key;
    return x < y ? -1 : x > y;
}

// Shared by the tests that count releases; each of them sets it to zero before it builds its
// vector.
int freedCount = 0;
// Only counts, because the elements in these tests point at local arrays that must not be freed.
void countFree(void *) {
    freedCount++;
}

// Receives the stored pointers themselves, not the addresses of the slots that hold them, so one
// dereference reaches the number.
int compareByValue(const void *a, const void *b) {
    int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
    return x < y ? -1 : x > y;
}

}  // namespace

TEST(Vector, GrowsByHalfFromAFloorOfEight) {
    gVector *vector = gVectorNewPrim(gVectorTStrW, 0);
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(gVectorCapacity(vector), 8u);
    std::vector<uint64_t> capacities;
    for (int i = 0; i < 41; i++) {
        wchar_t *text = gStrdupW(std::to_wstring(i).c_str());
        ASSERT_TRUE(gVectorPush(vector, text));
        gFree(text);  // the vector keeps its own copy
        if (capacities.empty() || capacities.back() != gVectorCapacity(vector))
            capacities.push_back(gVectorCapacity(vector));
    }
    // Each step adds half, rounded down: 8+4=12, 12+6=18, 18+9=27, 27+13=40, 40+20=60. The 41st
    // push causes the last step.
    EXPECT_EQ(capacities, (std::vector<uint64_t>{8, 12, 18, 27, 40, 60}));
    EXPECT_EQ(texts(vector)[40], L"40");
    // Capacity less size: 60 - 41 = 19.
    EXPECT_EQ(gVectorAvailable(vector), 19u);

    gVector *large = gVectorNewPrim(gVectorTInt64, 100);
    EXPECT_EQ(gVectorCapacity(large), 100u);
    // Asking for less than is already there succeeds and does not shrink the storage.
    EXPECT_TRUE(gVectorReserve(large, 50));
    EXPECT_EQ(gVectorCapacity(large), 100u);
    // An explicit grow goes to the exact count, 101, and not to the 150 that adding half would
    // give.
    EXPECT_TRUE(gVectorGrow(large, 101));
    EXPECT_EQ(gVectorCapacity(large), 101u);
    gVectorFree(large);
    gVectorFree(vector);
}

TEST(Vector, TextsSortWithNullAsEmptyInUtf16Order) {
    gVector *vector = gVectorNewPrim(gVectorTStrW, 4);
    for (const wchar_t *text : {L"b", (const wchar_t *)nullptr, L"a", L"\uFF5E", L"\U0001F600", L"B"})
        ASSERT_TRUE(gVectorPush(vector, text));
    EXPECT_FALSE(gVectorIsSorted(vector));
    ASSERT_TRUE(gVectorSort(vector));
    EXPECT_TRUE(gVectorIsSorted(vector));
    // The emoji sorts before U+FF5E although its code point is higher: in UTF-16 it begins with
    // the surrogate 0xD83D, which is less than 0xFF5E. Null sorts as an empty text but stays null.
    EXPECT_EQ(texts(vector), (std::vector<std::wstring>{L"<NULL>", L"B", L"a", L"b", L"\U0001F600", L"\uFF5E"}));
    EXPECT_EQ(gVectorSearch(vector, L"b"), 3);
    gVectorFree(vector);

    gVector *narrow = gVectorNewPrim(gVectorTStrA, 0);
    for (const char *text : {"\xc3\xa9", "z", "", "Z"})
        ASSERT_TRUE(gVectorPush(narrow, text));
    ASSERT_TRUE(gVectorSort(narrow));
    const char *first = nullptr, *last = nullptr;
    gVectorAt(narrow, 0, &first);
    gVectorLast(narrow, &last);
    EXPECT_STREQ(first, "");
    // Bytes compare as unsigned: 0xC3 comes after "z" (0x7A), whereas as a signed char it would be
    // negative and sort first.
    EXPECT_STREQ(last, "\xc3\xa9");
    gVectorFree(narrow);
}

TEST(Vector, SearchSortsFirst) {
    gVector *vector = gVectorNewPrim(gVectorTInt, 0);
    for (int32_t value : {5, 1, 3})
        gVectorPush(vector, value);
    // Pushed as 5, 1, 3, the vector is put into the order 1, 3, 5 by the search, so the result is
    // an index into the new order. Indexes taken earlier no longer hold.
    EXPECT_EQ(gVectorSearch(vector, 3), 1);
    EXPECT_EQ(ints(vector), (std::vector<int32_t>{1, 3, 5}));
    EXPECT_TRUE(gVectorIsSorted(vector));
    gErrorClear();
    // Not finding a value is an ordinary answer: -1 comes back and no error is recorded.
    EXPECT_EQ(gVectorSearch(vector, 4), -1);
    EXPECT_EQ(gErrorClass(), gErrNone);

    // Removing keeps the order; adding may break it.
    EXPECT_TRUE(gVectorRemove(vector, 0));
    EXPECT_TRUE(gVectorIsSorted(vector));
    // An index beyond the end appends, so -7 lands behind 3 and 5 and the order is broken. The
    // search below sorts again and finds it at 0.
    EXPECT_TRUE(gVectorInsert(vector, 99, -7));
    EXPECT_FALSE(gVectorIsSorted(vector));
    EXPECT_EQ(ints(vector), (std::vector<int32_t>{3, 5, -7}));
    EXPECT_EQ(gVectorSearch(vector, -7), 0);
    gVectorFree(vector);
}

TEST(Vector, NumbersOfEveryWidth) {
    struct Case {
        int32_t type;
        uint64_t size;
    } cases[] = {{gVectorTByte, 1}, {gVectorTChar, 1}, {gVectorTShort, 2}, {gVectorTUShort, 2},
                 {gVectorTUInt, 4}, {gVectorTInt64, 8}, {gVectorTUInt64, 8}, {gVectorTInt8, 1},
                 {gVectorTUtf16, 2}, {gVectorTSSize, 8}};
    for (const Case &c : cases) {
        gVector *vector = gVectorNewPrim(c.type, 0);
        EXPECT_EQ(gVectorType(vector), c.type);
        EXPECT_EQ(vector->descriptor->size, c.size);
        // The values fit even a signed byte, so one set serves all widths. Sorted they are 3, 7,
        // 100, which puts 7 at index 1.
        for (int value : {3, 100, 7})
            gVectorPush(vector, c.size == 8 ? (long long)value : value);
        EXPECT_EQ(gVectorSearch(vector, c.size == 8 ? (long long)7 : 7), 1) << c.type;
        gVectorFree(vector);
    }

    // Compared as unsigned, -1 would be 255 and sort last; the signed type must put it first.
    gVector *signedBytes = gVectorNewPrim(gVectorTChar, 0);
    for (int value : {1, -1, 0})
        gVectorPush(signedBytes, value);
    gVectorSort(signedBytes);
    int8_t least = 0;
    gVectorAt(signedBytes, 0, &least);
    EXPECT_EQ(least, -1);
    gVectorFree(signedBytes);

    gVector *floats = gVectorNewPrim(gVectorTFloat, 0);
    for (double value : {2.5, std::nan(""), -1.0, std::nan(""), 0.5, 1.5, -3.0, 7.0})
        gVectorPush(floats, value);
    // NaN is neither less than nor greater than a number, so plain comparisons give no consistent
    // order. The sort puts both NaNs behind the six numbers, at indexes 6 and 7.
    ASSERT_TRUE(gVectorSort(floats));
    float out[8];
    for (int i = 0; i < 8; i++)
        gVectorAt(floats, i, &out[i]);
    EXPECT_EQ(out[0], -3.0f);
    EXPECT_EQ(out[5], 7.0f);
    EXPECT_TRUE(std::isnan(out[6]) && std::isnan(out[7]));
    // The order is -3, -1, 0.5, 1.5, 2.5, 7, so 0.5 is at 2 and 7 at 5, with the NaNs behind them
    // not disturbing the search.
    EXPECT_EQ(gVectorSearch(floats, 0.5), 2);
    EXPECT_EQ(gVectorSearch(floats, 7.0), 5);
    gVectorFree(floats);
}

TEST(Vector, RecordsAreHandedOutInPlace) {
    gVector *vector = gVectorNewStru(0, sizeof(Pair), compareKeys, nullptr);
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(gVectorType(vector), gVectorTStru);
    for (int32_t key : {30, 10, 20}) {
        // The pair lives only for one turn of the loop; the vector copies its bytes, not its
        // address.
        Pair pair = {key, key * 2};
        ASSERT_TRUE(gVectorPush(vector, &pair));
    }
    Pair *inside = nullptr;
    // For records the output is a pointer into the vector's storage and not a copy, so writing
    // through it changes the element.
    ASSERT_TRUE(gVectorAt(vector, 1, &inside));
    EXPECT_EQ(inside, gVectorAddrAt(vector, 1));
    inside->value = 99;
    Pair key = {10, 0};
    // The search sorts the records, and the one with key 10 moves from index 1 to 0 and takes its
    // changed value along. The pointer taken before now addresses whatever record was moved there.
    int64_t found = gVectorSearch(vector, &key);
    ASSERT_EQ(found, 0);
    Pair *hit = static_cast<Pair *>(gVectorAddrAt(vector, found));
    EXPECT_EQ(hit->value, 99);

    Pair replacement = {5, 5};
    // Replacing key 30 at the end with 5 breaks the order, and the vector stops reporting itself
    // as sorted.
    ASSERT_TRUE(gVectorSet(vector, 2, &replacement));
    EXPECT_FALSE(gVectorIsSorted(vector));
    EXPECT_EQ(static_cast<Pair *>(gVectorData(vector))[2].key, 5);
    gVectorFree(vector);
}

TEST(Vector, PointerVectorsAndOwnDescriptors) {
    freedCount = 0;
    int values[3] = {3, 1, 2};
    gVector *vector = gVectorNewPtr(0, nullptr, countFree);
    for (int &value : values)
        gVectorPush(vector, &value);
    gErrorClear();
    // Without a compare function there is no order to sort by. The search needs the same order, so
    // it returns -1 even for a pointer that is present.
    EXPECT_FALSE(gVectorSort(vector));
    EXPECT_EQ(gErrorClass(), gErrStd);
    EXPECT_EQ(gErrorCode(), ENOTSUP);
    EXPECT_EQ(gVectorSearch(vector, &values[0]), -1);

    ASSERT_TRUE(gVectorSetComp(vector, compareByValue));
    // The order by value is 1, 2, 3, and the third array entry holds 2, so it is found at index 1.
    EXPECT_EQ(gVectorSearch(vector, &values[2]), 1);
    EXPECT_TRUE(gVectorIsSorted(vector));
    // Setting a compare function drops the sorted state even if it is the same function and the
    // elements are still in order.
    EXPECT_TRUE(gVectorSetComp(vector, compareByValue));
    EXPECT_FALSE(gVectorIsSorted(vector));
    int *last = nullptr;
    ASSERT_TRUE(gVectorLast(vector, &last));
    EXPECT_EQ(*last, 3);

    // With false the element is taken out without calling the free function, so releasing it stays
    // with the caller.
    EXPECT_TRUE(gVectorPop(vector, false));
    EXPECT_EQ(freedCount, 0);
    EXPECT_TRUE(gVectorPop(vector, true));
    EXPECT_EQ(freedCount, 1);
    // Of three elements one was popped without release and one with it; freeing the vector
    // releases the last, which makes two.
    gVectorFree(vector);
    EXPECT_EQ(freedCount, 2);

    gVector *builtin = gVectorNewPrim(gVectorTPtr, 0);
    gErrorClear();
    // The compare function can be replaced only in vectors made with their own descriptor; a
    // built-in type refuses it.
    EXPECT_FALSE(gVectorSetComp(builtin, compareByValue));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gVectorFree(builtin);
}

TEST(Vector, RemovingReleasesElements) {
    freedCount = 0;
    int values[6] = {};
    gVector *vector = gVectorNewPtr(0, nullptr, countFree);
    for (int &value : values)
        gVectorPush(vector, &value);
    EXPECT_TRUE(gVectorRemove(vector, 0));
    EXPECT_TRUE(gVectorTrim(vector, 3));
    // One release from the removal and two from trimming five elements down to three.
    EXPECT_EQ(freedCount, 3);
    // Trimming to more than the current size succeeds and changes nothing.
    EXPECT_TRUE(gVectorTrim(vector, 10));
    EXPECT_EQ(gVectorSize(vector), 3u);
    int *first = nullptr;
    gVectorAt(vector, 0, &first);
    // Removing index 0 moved the others down and trimming cut from the end, so the second value is
    // now first.
    EXPECT_EQ(first, &values[1]);
    gVectorRemoveAll(vector);
    EXPECT_EQ(freedCount, 6);
    EXPECT_TRUE(gVectorIsEmpty(vector));
    // Removing everything releases the elements but keeps the storage for reuse.
    EXPECT_EQ(gVectorCapacity(vector), 8u);
    gVectorFree(vector);
}

TEST(Vector, RangeAndValidityErrors) {
    gVector *vector = gVectorNewPrim(gVectorTInt, 0);
    gVectorPush(vector, 1);
    int32_t out = 0;
    // The calls run while the table is being built, on a vector with one element, so index 1 is
    // the first one out of range.
    struct Case {
        const char *what;
        bool result;
    } cases[] = {
        {"at", gVectorAt(vector, 1, &out)},
        {"set", gVectorSet(vector, 1, 5)},
        {"remove", gVectorRemove(vector, 1)},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(c.result) << c.what;
    EXPECT_TRUE(gVectorPop(vector, true));
    gErrorClear();
    EXPECT_FALSE(gVectorPop(vector, true));
    EXPECT_FALSE(gVectorLast(vector, &out));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gVectorFree(vector);

    EXPECT_EQ(gVectorNewPrim(20, 0), nullptr);
    EXPECT_EQ(gVectorNewPrim(-1, 0), nullptr);

    gVector record;
    ASSERT_TRUE(gVectorInitPrim(&record, gVectorTStrW, 0));
    gVectorPush(&record, L"owned");
    gVectorDeinit(&record);
    // After deinit the record counts as invalid. Its size reads as 0 with an error and its type as
    // -1, so a size of 0 alone does not tell an empty vector from an invalid one.
    EXPECT_FALSE(gVectorIsValid(&record));
    gErrorClear();
    EXPECT_EQ(gVectorSize(&record), 0u);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_TRUE(gVectorIsEmpty(&record));
    EXPECT_FALSE(gVectorPush(&record, L"x"));
    EXPECT_EQ(gVectorType(&record), -1);
    gVectorFree(&record);  // an invalid record is left alone
    gVectorFree(nullptr);
    EXPECT_FALSE(gVectorInitPrim(nullptr, gVectorTInt, 0));
}
