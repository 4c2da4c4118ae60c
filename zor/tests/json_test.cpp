/*
 * Checks the gJson value tree and the dotted paths that reach into it. Values come from
 * constructors or parsed text, are changed through puts, pushes, sets and detaches, and are often
 * compared by the text they write back. Ownership runs through the tests: a container owns what
 * was put into it, a refused insertion leaves the value with the caller, and a detached value
 * becomes a root that the caller frees. The error class outlasts the call that set it, so it is
 * cleared before a call whose error matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "zor/error.h"
#include "zor/json.h"
#include "zor/memory.h"

namespace {

// Releases the whole tree when the pointer goes out of scope, also when a failed ASSERT leaves the
// test early.
struct JsonFree {
    void operator()(gJson *json) const { gJsonFree(json); }
};
using JsonPtr = std::unique_ptr<gJson, JsonFree>;

std::wstring text(const gJson *json) {
    wchar_t *written = gJsonWriteTextual(json);
    // A null result becomes "<failed>", because building a wstring from a null pointer is
    // undefined. The buffer is the caller's and goes back through gFree.
    std::wstring result = written ? written : L"<failed>";
    gFree(written);
    return result;
}

JsonPtr read(const wchar_t *source) {
    return JsonPtr(gJsonReadTextual(source));
}

// The names are returned in iterator order and not sorted here, so a comparison tests the order
// the object itself keeps.
std::vector<std::wstring> memberNames(gJson *object) {
    std::vector<std::wstring> names;
    gIterator *walk = gJsonObjectNewiter(object);
    for (; !gIteratorDone(walk); gIteratorNext(walk))
        names.push_back(static_cast<const wchar_t *>(gIteratorCurrent(walk)->value.pointer));
    gIteratorFree(walk);
    return names;
}

}  // namespace

TEST(JsonValue, MembersSortByUtf16NameAndReplace) {
    JsonPtr object(gJsonNew(gJsonTObject));
    for (const wchar_t *name : {L"b", L"a", L"B", L"\U0001F600", L"\uFF5E", L"ab"})
        ASSERT_TRUE(gJsonObjectPut(object.get(), name, gJsonNewInt(1)));
    // UTF-16 puts the surrogate pair of U+1F600 before U+FF5E.
    std::vector<std::wstring> expected = {L"B", L"a", L"ab", L"b", L"\U0001F600", L"\uFF5E"};
    // Comparison is by code unit: B is 0x42 and a is 0x61, so the capital comes first, and a
    // precedes the longer ab. The emoji starts with 0xD83D, which is below 0xFF5E although its
    // code point is higher.
    EXPECT_EQ(memberNames(object.get()), expected);

    gJson *old = gJsonObjectAt(object.get(), L"a");
    EXPECT_EQ(gJsonParent(old), object.get());
    ASSERT_TRUE(gJsonObjectPut(object.get(), L"a", gJsonNewString(L"new")));
    // Putting an existing name replaces the member, so the count stays at six.
    EXPECT_EQ(gHashmapSize(object->value.object), 6u);
    EXPECT_STREQ(gJsonPathGetString(object.get(), L"a"), L"new");
}

TEST(JsonValue, RefusedInsertionsChangeNothing) {
    JsonPtr owner(gJsonNewObject(L"x", gJsonNewInt(1), nullptr));
    JsonPtr other(gJsonNew(gJsonTArray));
    gJson *member = gJsonObjectAt(owner.get(), L"x");
    gErrorClear();
    // The member already has a parent; accepting it here would give it two owners and free it
    // twice.
    EXPECT_FALSE(gJsonArrayPush(other.get(), member));
    JsonPtr spare(gJsonNewNull());
    // An array takes no named members. The refusal leaves spare unowned, so its own JsonPtr still
    // has to free it.
    EXPECT_FALSE(gJsonObjectPut(other.get(), L"x", spare.get()));
    // These refusals are reported by the return value alone and raise no error.
    EXPECT_EQ(gErrorClass(), gErrNone);
    EXPECT_EQ(gJsonParent(member), owner.get());
    EXPECT_EQ(gJsonArraySize(other.get()), 0u);

    // A container put into its own member would make a cycle.
    JsonPtr root(gJsonNewObject(L"child", gJsonNew(gJsonTArray), nullptr));
    gJson *child = gJsonObjectAt(root.get(), L"child");
    // The raw pointer still owns child, so the single gJsonFree at the end releases both.
    gJson *detached = root.release();
    EXPECT_FALSE(gJsonArrayPush(child, detached));
    EXPECT_FALSE(gJsonObjectPut(detached, L"self", detached));
    gJsonFree(detached);
}

TEST(JsonValue, FreeingAMemberLeavesItsParent) {
    JsonPtr array = read(L"[1,2,3,4]");
    // Freeing an attached value unlinks it first, so the parent keeps no dangling pointer and the
    // later elements close the gap.
    gJsonFree(gJsonArrayAt(array.get(), 1));
    EXPECT_EQ(text(array.get()), L"[1,3,4]");

    JsonPtr object = read(L"{\"a\":1,\"b\":2}");
    gJsonFree(gJsonObjectAt(object.get(), L"a"));
    EXPECT_EQ(text(object.get()), L"{\"b\":2}");
}

TEST(JsonValue, ArrayIndexes) {
    JsonPtr array = read(L"[1,2,3]");
    gErrorClear();
    // With three elements the valid indexes are 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(gJsonArrayAt(array.get(), 3), nullptr);
    EXPECT_EQ(gErrorClass(), gErrOutOfRange);
    EXPECT_FALSE(gJsonArrayRemove(array.get(), 3));
    gJson *spare = gJsonNewInt(9);
    // A refused set does not take the value, which is why spare can be used again below.
    EXPECT_FALSE(gJsonArraySet(array.get(), 3, spare));
    EXPECT_EQ(text(array.get()), L"[1,2,3]");

    // Setting index 1 turns [1,2,3] into [1,9,3], and removing index 0 then leaves [9,3].
    ASSERT_TRUE(gJsonArraySet(array.get(), 1, spare));
    EXPECT_EQ(gJsonParent(spare), array.get());
    ASSERT_TRUE(gJsonArrayRemove(array.get(), 0));
    EXPECT_EQ(text(array.get()), L"[9,3]");

    JsonPtr object(gJsonNew(gJsonTObject));
    // Array calls on an object behave as if on an empty array.
    EXPECT_EQ(gJsonArraySize(object.get()), 0u);
    EXPECT_EQ(gJsonArrayAt(object.get(), 0), nullptr);
}

TEST(JsonValue, DetachRemoveAndClear) {
    JsonPtr object = read(L"{\"a\":[1],\"b\":2}");
    // Detaching hands ownership to the caller, so the result goes into a JsonPtr. A second detach
    // of the same name finds nothing.
    JsonPtr a(gJsonObjectDetach(object.get(), L"a"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(gJsonIsRoot(a.get()));
    EXPECT_FALSE(gJsonObjectHas(object.get(), L"a"));
    EXPECT_EQ(gJsonObjectDetach(object.get(), L"a"), nullptr);
    EXPECT_FALSE(gJsonObjectRemove(object.get(), L"zz"));
    EXPECT_TRUE(gJsonObjectRemove(object.get(), L"b"));
    EXPECT_EQ(text(object.get()), L"{}");

    JsonPtr full = read(L"{\"a\":{\"b\":[1,{}]}}");
    EXPECT_TRUE(gJsonObjectClear(full.get()));
    EXPECT_EQ(text(full.get()), L"{}");
    gErrorClear();
    // Here a holds the detached array [1], so clearing it as an object is refused with an error,
    // and a lookup by name gives null.
    EXPECT_FALSE(gJsonObjectClear(a.get()));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_EQ(gJsonObjectAt(a.get(), L"x"), nullptr);
}

TEST(JsonValue, DupIsDeepAndParentless) {
    JsonPtr source = read(L"{\"a\":{\"b\":[1,\"x\",2.5,true,null]},\"c\":\"y\"}");
    // The copy is taken from an inner member, so a parent pointer carried over by mistake would
    // show.
    JsonPtr copy(gJsonDup(gJsonPathGet(source.get(), L"a")));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(gJsonIsRoot(copy.get()));
    // The source is emptied before the copy is written; a node shared between the two would be
    // gone by then.
    gJsonObjectClear(source.get());
    EXPECT_EQ(text(copy.get()), L"{\"b\":[1,\"x\",2.5,true,null]}");
}

TEST(JsonValue, SetTypeKeepsOrDiscards) {
    JsonPtr json = read(L"{\"a\":{\"b\":1}}");
    gJson *a = gJsonObjectAt(json.get(), L"a");
    // Setting the type a value already has keeps its contents, so a.b can still be read.
    EXPECT_TRUE(gJsonSetType(a, gJsonTObject));
    EXPECT_EQ(gJsonPathGetInt(json.get(), L"a.b"), 1);
    // A different type discards the contents but keeps the node in its parent, so the pointer a
    // stays valid through the sets that follow.
    EXPECT_TRUE(gJsonSetType(a, gJsonTArray));
    EXPECT_EQ(gJsonArraySize(a), 0u);
    EXPECT_EQ(gJsonParent(a), json.get());
    // A null string is stored as an empty one.
    EXPECT_TRUE(gJsonSetString(a, nullptr));
    EXPECT_STREQ(gJsonGetString(a), L"");
    EXPECT_TRUE(gJsonSetReal(a, 2.5));
    EXPECT_EQ(text(json.get()), L"{\"a\":2.5}");

    // A record on the stack is paired with gJsonInit and gJsonDeinit, since gJsonFree is for
    // values the library allocated. After deinit it reads as null.
    gJson record;
    ASSERT_TRUE(gJsonInit(&record, gJsonTArray));
    ASSERT_TRUE(gJsonArrayPush(&record, gJsonNewInt(1)));
    gJsonDeinit(&record);
    EXPECT_TRUE(gJsonIsNull(&record));
}

TEST(JsonValue, Conversions) {
    // Text converts as in C: 0x1F is 16 + 15 = 31, a leading zero means octal, so 010 is 8, and
    // parsing stops at the first character that does not fit, so 12abc gives 12. Numbers outside
    // 32 bits are clamped to the nearest limit.
    struct IntCase {
        const wchar_t *text;
        int64_t value;
    } strings[] = {{L"0x1F", 31}, {L"010", 8}, {L"12abc", 12}, {L"99999999999", 2147483647},
                   {L"-99999999999", -2147483647 - 1}, {L"", 0}};
    for (const IntCase &c : strings) {
        JsonPtr json(gJsonNewString(c.text));
        EXPECT_EQ(gJsonGetInt(json.get()), c.value) << c.text;
    }
    JsonPtr real(gJsonNewReal(-2.7));
    // Reals are cut toward zero: -2.7 gives -2, where rounding down would give -3.
    EXPECT_EQ(gJsonGetInt(real.get()), -2);
    EXPECT_STREQ(gJsonGetString(real.get()), L"-2.7");
    JsonPtr small(gJsonNewReal(0.1)), large(gJsonNewReal(1234567.0)), negative(gJsonNewInt(-5));
    EXPECT_STREQ(gJsonGetString(small.get()), L"0.1");
    // The string getter keeps six significant digits, so 1234567 becomes 1.23457e+06 and loses its
    // last digit.
    EXPECT_STREQ(gJsonGetString(large.get()), L"1.23457e+06");
    EXPECT_STREQ(gJsonGetString(negative.get()), L"-5");

    JsonPtr falseText(gJsonNewString(L"false")), empty(gJsonNewString(L"")), nan(gJsonNewReal(NAN));
    // Text is true when it is not empty, whatever it says, and NaN is true as well.
    EXPECT_TRUE(gJsonGetBoolean(falseText.get()));
    EXPECT_FALSE(gJsonGetBoolean(empty.get()));
    EXPECT_TRUE(gJsonGetBoolean(nan.get()));
    JsonPtr pi(gJsonNewString(L"3.25"));
    EXPECT_DOUBLE_EQ(gJsonGetReal(pi.get()), 3.25);

    JsonPtr containers = read(L"[{\"a\":1,\"b\":2},null,true]");
    // A container converts to its number of elements: 3 for the array, 2 for the object inside it.
    EXPECT_EQ(gJsonGetInt(containers.get()), 3);
    EXPECT_EQ(gJsonGetInt(gJsonArrayAt(containers.get(), 0)), 2);
    EXPECT_STREQ(gJsonGetString(gJsonArrayAt(containers.get(), 0)), L"");
    EXPECT_STREQ(gJsonGetString(gJsonArrayAt(containers.get(), 1)), L"null");
    EXPECT_STREQ(gJsonGetString(gJsonArrayAt(containers.get(), 2)), L"true");
    EXPECT_DOUBLE_EQ(gJsonGetReal(gJsonArrayAt(containers.get(), 2)), 1.0);
}

TEST(JsonValue, Times) {
    JsonPtr json(gJsonNew(gJsonTNull));
    gTime time = gTimeMake(1700000000, 123456789);
    ASSERT_TRUE(gJsonSetTime(json.get(), time));
    EXPECT_STREQ(gJsonGetString(json.get()), L"2023-11-14T22:13:20Z");
    // The stored text has whole seconds, so the 123456789 nanoseconds are lost and come back as 0.
    gTime back = gJsonGetTime(json.get());
    EXPECT_EQ(back.seconds, 1700000000);
    EXPECT_EQ(back.nanoseconds, 0);

    gErrorClear();
    JsonPtr bad(gJsonNewString(L"yesterday"));
    // Text that is no time gives the zero time, and the error class tells it apart from a stored
    // zero.
    EXPECT_TRUE(gTimeIsZero(gJsonGetTime(bad.get())));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);

}

TEST(JsonValue, ConstructorsOwnTheirValues) {
    // The arguments are name and value pairs closed by a null name; leaving out the terminator
    // would read past the arguments.
    JsonPtr object(gJsonNewObject(L"a", gJsonNewInt(1), L"b", gJsonNewArray(gJsonNewBoolean(false), nullptr),
                                  nullptr));
    EXPECT_EQ(text(object.get()), L"{\"a\":1,\"b\":[false]}");

    gErrorClear();
    gJson *kept = gJsonNewInt(2);
    // The null value for b makes the call fail before it reaches c, so kept is never attached and
    // stays with the caller.
    EXPECT_EQ(gJsonNewObject(L"a", gJsonNewInt(1), L"b", nullptr, L"c", kept, nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_TRUE(gJsonIsRoot(kept));
    gJsonFree(kept);

    JsonPtr owned(gJsonNewArray(gJsonNewInt(1), nullptr));
    gJson *taken = gJsonArrayAt(owned.get(), 0);
    // An element that already has a parent makes the whole construction fail and stays where it
    // was.
    EXPECT_EQ(gJsonNewArray(gJsonNewInt(0), taken, nullptr), nullptr);
    EXPECT_EQ(gJsonParent(taken), owned.get());

    EXPECT_EQ(gJsonAttachString(nullptr), nullptr);
}

TEST(JsonPath, GettersResolveDottedMembers) {
    JsonPtr json = read(L"{\"a\":{\"b\":{\"c\":7,\"s\":\"text\",\"t\":true}},\"x\":\"y\"}");
    // Empty segments and $ are skipped, so ..a..b..c.. means a.b.c. A path with no name left does
    // not exist, and x.y fails because x is a string and has no members.
    struct Case {
        const wchar_t *path;
        bool exists;
    } cases[] = {{L"a.b.c", true}, {L"$.a.b.c", true}, {L"..a..b..c..", true}, {L"a.$.b.$.c", true},
                 {L"a.b.zz", false}, {L"x.y", false}, {L"", false}, {L"$", false}, {L"$...", false}};
    for (const Case &c : cases)
        EXPECT_EQ(gJsonPathExists(json.get(), c.path), c.exists) << c.path;

    EXPECT_EQ(gJsonPathGetInt(json.get(), L"a.b.c"), 7);
    EXPECT_EQ(gJsonPathGetLarge(json.get(), L"a.b.c"), 7);
    EXPECT_TRUE(gJsonPathGetBool(json.get(), L"a.b.t"));
    EXPECT_STREQ(gJsonPathGetString(json.get(), L"a.b.s"), L"text");
    EXPECT_STREQ(gJsonPathGetString(json.get(), L"a.b.c"), L"7");

    gErrorClear();
    // A missing string is told by null without an error. The int and bool getters raise
    // gErrNotFound, since 0 and false may also be stored values.
    EXPECT_EQ(gJsonPathGetString(json.get(), L"a.b.missing"), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNone);
    EXPECT_EQ(gJsonPathGetInt(json.get(), L"a.missing"), 0);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    gErrorClear();
    EXPECT_FALSE(gJsonPathGetBool(json.get(), L""));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_TRUE(gTimeIsZero(gJsonPathGetTime(json.get(), L"nothing")));
}

TEST(JsonPath, SettersCreateTheWay) {
    JsonPtr json(gJsonNew(gJsonTObject));
    // Missing objects on the way are created, so a appears in order to hold b.
    ASSERT_TRUE(gJsonPathSetInt(json.get(), L"a.b", -3));
    EXPECT_EQ(text(json.get()), L"{\"a\":{\"b\":-3}}");
    // After $ and the empty segments are skipped this is a.b again, so the -3 is overwritten.
    ASSERT_TRUE(gJsonPathSetLarge(json.get(), L"$.a..b.", INT64_MAX));
    EXPECT_EQ(text(json.get()), L"{\"a\":{\"b\":9223372036854775807}}");
    ASSERT_TRUE(gJsonPathSetString(json.get(), L"a.b", L"now text"));
    // The existing a is extended, and b stays beside the new c.
    ASSERT_TRUE(gJsonPathSetBool(json.get(), L"a.c.d", false));
    ASSERT_TRUE(gJsonPathSetTime(json.get(), L"when", gTimeMake(0, 0)));
    EXPECT_EQ(text(json.get()), L"{\"a\":{\"b\":\"now text\",\"c\":{\"d\":false}},\"when\":\"1970-01-01T00:00:00Z\"}");

    // Through an existing string member: nothing is created.
    gErrorClear();
    EXPECT_FALSE(gJsonPathSetInt(json.get(), L"a.b.deeper", 1));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    // With no name in the path there is nothing to set, and the document stays as it was.
    EXPECT_FALSE(gJsonPathSetInt(json.get(), L"$..", 1));
    EXPECT_EQ(text(json.get()), L"{\"a\":{\"b\":\"now text\",\"c\":{\"d\":false}},\"when\":\"1970-01-01T00:00:00Z\"}");
}

TEST(JsonPath, RemoveDetachAndNewPath) {
    JsonPtr json = read(L"{\"a\":{\"b\":[1,2],\"c\":1}}");
    // The detached array belongs to the caller, and a second call finds nothing at that path.
    JsonPtr b(gJsonPathDeatch(json.get(), L"a.b"));
    ASSERT_TRUE(b);
    EXPECT_TRUE(gJsonIsRoot(b.get()));
    EXPECT_EQ(text(b.get()), L"[1,2]");
    EXPECT_EQ(gJsonPathDeatch(json.get(), L"a.b"), nullptr);
    EXPECT_TRUE(gJsonPathRemove(json.get(), L"a.c"));
    EXPECT_FALSE(gJsonPathRemove(json.get(), L"a.c"));
    EXPECT_FALSE(gJsonPathRemove(json.get(), L"$"));
    EXPECT_EQ(text(json.get()), L"{\"a\":{}}");

    // One object is made per name, with the value innermost, and the new tree takes the value
    // over.
    JsonPtr made(gJsonNewPath(L"x.y.z", gJsonNewInt(5)));
    ASSERT_TRUE(made);
    EXPECT_EQ(text(made.get()), L"{\"x\":{\"y\":{\"z\":5}}}");

    gJson *value = gJsonNewInt(1);
    // A path without names is refused and leaves the value with the caller, who frees it below.
    EXPECT_EQ(gJsonNewPath(L"..", value), nullptr);
    EXPECT_TRUE(gJsonIsRoot(value));
    // The element belongs to b already, so it is refused and b keeps both of its elements.
    EXPECT_EQ(gJsonNewPath(L"a", gJsonArrayAt(b.get(), 0)), nullptr);
    EXPECT_EQ(gJsonArraySize(b.get()), 2u);
    gJsonFree(value);
}
