/*
 * Checks that an object id stored in JSON as 40 hex digits reads back as the same 20 bytes,
 * through the constructor and the path calls, and how missing, mistyped and null ids are refused.
 */
#include <gtest/gtest.h>

#include <memory>

#include "zor/error.h"
#include "zor/json.h"
#include "zor/oid.h"

namespace {

struct JsonFree {
    void operator()(gJson *json) const { gJsonFree(json); }
};
using JsonPtr = std::unique_ptr<gJson, JsonFree>;

}  // namespace

TEST(JsonId, FortyLowerCaseDigits) {
    gOid id;
    // The products run from 0 to 19 * 13 = 247, so each fits a byte; the second byte is 13,
    // written 0d.
    for (int i = 0; i < 20; i++)
        id.id[i] = static_cast<uint8_t>(i * 13);
    JsonPtr json(gJsonNewId(&id));
    ASSERT_TRUE(json);
    EXPECT_STREQ(gJsonGetString(json.get()), L"000d1a2734414e5b6875828f9ca9b6c3d0ddeaf7");
    JsonPtr root(gJsonNew(gJsonTObject));
    ASSERT_TRUE(gJsonPathSetId(root.get(), L"commit.id", &id));
    gOid back = {};
    ASSERT_TRUE(gJsonPathGetId(&back, root.get(), L"commit.id"));
    EXPECT_EQ(gOidCompare(&back, &id), 0);

    // Writing gives lower case, but reading accepts upper case too.
    ASSERT_TRUE(gJsonPathSetString(root.get(), L"upper", L"000D1A2734414E5B6875828F9CA9B6C3D0DDEAF7"));
    ASSERT_TRUE(gJsonPathGetId(&back, root.get(), L"upper"));
    EXPECT_EQ(gOidCompare(&back, &id), 0);

    gErrorClear();
    // A missing member fails silently, while a member of the wrong type raises gErrInvalidArgs.
    EXPECT_FALSE(gJsonPathGetId(&back, root.get(), L"missing"));
    EXPECT_EQ(gErrorClass(), gErrNone);
    ASSERT_TRUE(gJsonPathSetInt(root.get(), L"number", 5));
    EXPECT_FALSE(gJsonGetId(&back, gJsonPathGet(root.get(), L"number")));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_EQ(gJsonNewId(nullptr), nullptr);
}
