/*
 * Checks the JSON grammar: which texts the reader accepts, what values they become, and what text
 * the writer gives back. Wide text goes through gJsonReadTextual, while UTF-8 bytes are fed to
 * xJsonReader in blocks of a chosen size, so the same input can be cut at different places.
 * Malformed text is reported by a null result with no error raised; a null argument does raise
 * one. The last test covers the escape functions on their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "common/jsonreader.h"
#include "common/jsonwriter.h"
#include "zor/error.h"
#include "zor/json.h"
#include "zor/memory.h"

namespace {

struct JsonFree {
    void operator()(gJson *json) const { gJsonFree(json); }
};
using JsonPtr = std::unique_ptr<gJson, JsonFree>;

JsonPtr readWide(const std::wstring &text) {
    return JsonPtr(gJsonReadTextual(text.c_str()));
}

// Reads UTF-8 bytes in blocks of the given size, as the stream reader does.
JsonPtr readBytes(const std::string &bytes, size_t block = 1024) {
    // The reader keeps its state between feeds. A refused block ends the read at once, and finish
    // turns down a text that stopped too early; for empty input the loop does not run and finish
    // alone decides.
    xJsonReader<char> reader;
    for (size_t at = 0; at < bytes.size(); at += block)
        if (!reader.feed(bytes.data() + at, std::min(block, bytes.size() - at)))
            return nullptr;
    return JsonPtr(reader.finish());
}

std::wstring writeWide(const gJson *json) {
    wchar_t *text = gJsonWriteTextual(json);
    std::wstring result = text ? text : L"<failed>";
    gFree(text);
    return result;
}

// nested(2) gives [[]], so depth is the number of containers open at the middle.
std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

}  // namespace

TEST(JsonRead, AcceptsContainersAndTheirContents) {
    JsonPtr empty = readWide(L" \r\n\t{}\n ");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(gJsonIsObject(empty.get()));
    EXPECT_EQ(gHashmapSize(empty->value.object), 0u);

    JsonPtr arrays = readWide(L"[[1,2],[3]]");
    ASSERT_TRUE(arrays);
    ASSERT_EQ(gJsonArraySize(arrays.get()), 2u);
    gJson *first = gJsonArrayAt(arrays.get(), 0);
    ASSERT_EQ(gJsonArraySize(first), 2u);
    EXPECT_EQ(gJsonGetInt(gJsonArrayAt(first, 1)), 2);
    EXPECT_EQ(gJsonParent(first), arrays.get());
    EXPECT_EQ(gJsonGetInt(gJsonArrayAt(gJsonArrayAt(arrays.get(), 1), 0)), 3);

    JsonPtr mixed = readWide(L"{\"a\":{\"b\":[true,false,null,-0.5,\"x\"]},\"c\":{}}");
    ASSERT_TRUE(mixed);
    gJson *list = gJsonPathGet(mixed.get(), L"a.b");
    ASSERT_EQ(gJsonArraySize(list), 5u);
    EXPECT_EQ(gJsonType(gJsonArrayAt(list, 0)), gJsonTBoolean);
    EXPECT_TRUE(gJsonGetBoolean(gJsonArrayAt(list, 0)));
    EXPECT_FALSE(gJsonGetBoolean(gJsonArrayAt(list, 1)));
    EXPECT_TRUE(gJsonIsNull(gJsonArrayAt(list, 2)));
    EXPECT_DOUBLE_EQ(gJsonGetReal(gJsonArrayAt(list, 3)), -0.5);
    EXPECT_STREQ(gJsonGetString(gJsonArrayAt(list, 4)), L"x");
    EXPECT_TRUE(gJsonIsObject(gJsonPathGet(mixed.get(), L"c")));
}

TEST(JsonRead, NumbersAndDuplicates) {
    // The first two numbers lie one step outside the 64-bit range and are clamped to its limits
    // instead of wrapping. An exponent or a fraction makes a real; a plain 0 stays an integer.
    JsonPtr big = readWide(L"[9223372036854775808,-9223372036854775809,1.5e3,0,-0,1E-2]");
    ASSERT_TRUE(big);
    EXPECT_EQ(gJsonGetInt(gJsonArrayAt(big.get(), 0)), INT64_MAX);
    EXPECT_EQ(gJsonGetInt(gJsonArrayAt(big.get(), 1)), INT64_MIN);
    EXPECT_TRUE(gJsonIsReal(gJsonArrayAt(big.get(), 2)));
    EXPECT_DOUBLE_EQ(gJsonGetReal(gJsonArrayAt(big.get(), 2)), 1500.0);
    EXPECT_TRUE(gJsonIsInt(gJsonArrayAt(big.get(), 3)));
    EXPECT_DOUBLE_EQ(gJsonGetReal(gJsonArrayAt(big.get(), 5)), 0.01);

    // The last of two members with the same name wins, and one member remains.
    JsonPtr twice = readWide(L"{\"a\":1,\"a\":2}");
    ASSERT_TRUE(twice);
    EXPECT_EQ(gHashmapSize(twice->value.object), 1u);
    EXPECT_EQ(gJsonPathGetInt(twice.get(), L"a"), 2);
}

TEST(JsonRead, ZeroTakesAFractionOrAnExponent) {
    // A leading zero may not be followed by another digit, but a fraction or an exponent is legal
    // after it and makes the value a real even when it is zero.
    JsonPtr json = readWide(L"[0e1,0e+1,-0E-2,0.5e1,10.25]");
    ASSERT_TRUE(json);
    const double expected[] = {0.0, 0.0, -0.0, 5.0, 10.25};
    for (uint64_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(gJsonIsReal(gJsonArrayAt(json.get(), i))) << i;
        EXPECT_DOUBLE_EQ(gJsonGetReal(gJsonArrayAt(json.get(), i)), expected[i]) << i;
    }
}

TEST(JsonRead, DecodesEscapes) {
    // The two escapes d83d and de00 form one character: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    JsonPtr json = readWide(L"[\"a\\u00e9b\",\"\\/\\\"\\\\\\b\\f\\n\\r\\t\",\"\\ud83d\\ude00\",\"\\u0001\"]");
    ASSERT_TRUE(json);
    EXPECT_STREQ(gJsonGetString(gJsonArrayAt(json.get(), 0)), L"a\u00e9b");
    EXPECT_STREQ(gJsonGetString(gJsonArrayAt(json.get(), 1)), L"/\"\\\b\f\n\r\t");
    EXPECT_STREQ(gJsonGetString(gJsonArrayAt(json.get(), 2)), L"\U0001F600");
    EXPECT_STREQ(gJsonGetString(gJsonArrayAt(json.get(), 3)), L"\u0001");
}

TEST(JsonRead, RejectsMalformedText) {
    // The reason is printed when a case fails. The texts that contain NUL bytes carry an explicit
    // length, because a string built from a plain literal would end at the first NUL.
    struct Case {
        const char *why;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"a number alone", "5"},
        {"a string alone", "\"x\""},
        {"a literal alone", "true"},
        {"second root", "[1] [2]"},
        {"truncated", "{\"a\":[1,2"},
        {"unterminated string", "[\"abc"},
        {"missing value", "{\"a\":}"},
        {"trailing comma", "[1,]"},
        {"point without a fraction digit", "[1.]"},
        {"exponent after a bare point", "[2.e3]"},
        {"point after a minus", "[-.5]"},
        {"leading zero", "[01]"},
        {"bad escape", "[\"\\x\"]"},
        {"short unicode escape", "[\"\\u12\"]"},
        {"lone high surrogate", "[\"\\ud800\"]"},
        {"lone low surrogate", "[\"\\udc00x\"]"},
        {"reversed surrogates", "[\"\\ude00\\ud83d\"]"},
        {"raw control character", "[\"a\x01\"]"},
        {"raw tab in string", "[\"a\tb\"]"},
        {"mismatched close", "[1}"},
        {"unquoted name", "{a:1}"},
        {"bad literal", "[tru]"},
        {"nesting beyond the limit", nested(256)},
        {"UTF-16 with byte-order mark", std::string("\xff\xfe[\0]\0", 6)},
        {"not UTF-8: lone continuation byte", "[\"\x80\"]"},
        {"not UTF-8: overlong slash", "[\"\xc0\xaf\"]"},
        {"not UTF-8: encoded surrogate", "[\"\xed\xa0\x80\"]"},
        {"not UTF-8: truncated sequence", "[\"\xe2\x82\"]"},
        {"NUL byte", std::string("[\0]", 3)},
    };
    for (const Case &c : cases) {
        // Each text is read whole and then byte by byte, so a rejection cannot depend on where a
        // block ends. The error class is checked after both reads.
        gErrorClear();
        EXPECT_FALSE(readBytes(c.text)) << c.why;
        EXPECT_FALSE(readBytes(c.text, 1)) << c.why << " (byte by byte)";
        EXPECT_EQ(gErrorClass(), gErrNone) << c.why;
    }
}

TEST(JsonRead, NestingLimitIs255OpenContainers) {
    EXPECT_TRUE(readBytes(nested(255)));
    EXPECT_FALSE(readBytes(nested(256)));
    // The wide reader must allow the same depth as the byte reader.
    std::wstring wide(255, L'[');
    wide += std::wstring(255, L']');
    EXPECT_TRUE(readWide(wide));
}

TEST(JsonRead, TokensSpanningBlocksReadAsWhole) {
    std::string text = "{\"n\\u00e9me\":\"caf\xc3\xa9 au lait\",\"list\":[12345678,-1.25e-3,true,false,null]}";
    JsonPtr whole = readBytes(text);
    ASSERT_TRUE(whole);
    // These sizes cut the two-byte letter, the unicode escape, the numbers and the literals at
    // different points, and a size of 1 splits each of them everywhere.
    for (size_t block : {1, 2, 3, 7}) {
        JsonPtr pieces = readBytes(text, block);
        ASSERT_TRUE(pieces) << block;
        EXPECT_EQ(writeWide(pieces.get()), writeWide(whole.get())) << block;
    }
    EXPECT_STREQ(gJsonPathGetString(whole.get(), L"n\u00e9me"), L"caf\u00e9 au lait");
}

TEST(JsonRead, NullTextIsInvalid) {
    gErrorClear();
    EXPECT_EQ(gJsonReadTextual(nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST(JsonWrite, CompactInNameOrder) {
    // The members go in as b, a, B and come out as B, a, b, since capitals have lower code units.
    JsonPtr json(gJsonNewObject(L"b", gJsonNewArray(gJsonNewInt(1), gJsonNewReal(2.5), gJsonNewBoolean(true),
                                                    gJsonNewNull(), nullptr),
                                L"a", gJsonNewString(L"x\ty"), L"B", gJsonNewObject(nullptr), nullptr));
    ASSERT_TRUE(json);
    EXPECT_EQ(writeWide(json.get()), L"{\"B\":{},\"a\":\"x\\ty\",\"b\":[1,2.5,true,null]}");
}

TEST(JsonWrite, ValuesAndEscapes) {
    struct Case {
        gJson *value;
        const wchar_t *written;
    } cases[] = {
        {gJsonNewReal(0.1), L"[0.1]"},
        {gJsonNewReal(1234567.0), L"[1234567.0]"},
        {gJsonNewReal(123456789.5), L"[123456789.5]"},
        {gJsonNewReal(-65.613616999999977), L"[-65.61361699999998]"},
        {gJsonNewReal(1e22), L"[1e+22]"},
        {gJsonNewReal(1500.0), L"[1500.0]"},
        {gJsonNewReal(-2.0), L"[-2.0]"},
        {gJsonNewReal(NAN), L"[null]"},
        {gJsonNewReal(INFINITY), L"[null]"},
        {gJsonNewInt(INT64_MIN), L"[-9223372036854775808]"},
        {gJsonNewString(L"\u0001/\u00e9\"\\\b\f\n\r"), L"[\"\\u0001/\u00e9\\\"\\\\\\b\\f\\n\\r\"]"},
        {gJsonNewString(nullptr), L"[\"\"]"},
    };
    for (const Case &c : cases) {
        // The array takes over the value, so freeing the array releases the case's value too.
        JsonPtr array(gJsonNewArray(c.value, nullptr));
        EXPECT_EQ(writeWide(array.get()), c.written);
    }
}

TEST(JsonWrite, RootMustBeAContainer) {
    JsonPtr text(gJsonNewString(L"x"));
    gErrorClear();
    // A root that is no container gives null without an error, and the UTF-8 writer likewise
    // returns false and leaves its output empty.
    EXPECT_EQ(gJsonWriteTextual(text.get()), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNone);
    std::string out;
    EXPECT_FALSE(xJsonWriteUtf8(text.get(), out));
    EXPECT_TRUE(out.empty());
}

TEST(JsonWrite, Utf8RoundTripGivesAnEqualDocument) {
    std::wstring source =
        L"{\"ids\":[1,-2,3.25,1e+100,0.0],\"name\":\"\u00e9\u4e2d\U0001F600\\u0001\",\"deep\":{\"x\":{\"y\":[[],{}]}},"
        L"\"flags\":[true,false,null]}";
    JsonPtr json = readWide(source);
    ASSERT_TRUE(json);
    std::string bytes;
    ASSERT_TRUE(xJsonWriteUtf8(json.get(), bytes));
    // The emoji must appear as its four UTF-8 bytes and not as a pair of surrogate escapes.
    EXPECT_NE(bytes.find("\xf0\x9f\x98\x80"), std::string::npos);
    JsonPtr again = readBytes(bytes);
    ASSERT_TRUE(again);
    EXPECT_EQ(writeWide(again.get()), writeWide(json.get()));
    // The 0.0 keeps its fraction when written; as a bare 0 it would be read back as an integer.
    EXPECT_TRUE(gJsonIsReal(gJsonArrayAt(gJsonPathGet(again.get(), L"ids"), 4)));
}

TEST(JsonEscape, EscapeAndUnescape) {
    // Quotes, backslashes and control characters are escaped, while the slash and the accented
    // letter pass through unchanged.
    wchar_t *escaped = gJsonEscapeString(L"a\"b\\c/\u0002\u00e9\n");
    EXPECT_STREQ(escaped, L"a\\\"b\\\\c/\\u0002\u00e9\\n");
    gFree(escaped);

    struct Case {
        const wchar_t *text;
        const wchar_t *decoded;
    } cases[] = {
        {L"a\\u00E9b", L"a\u00e9b"},
        {L"\\/\\q", L"/\\q"},
        {L"\\u12", L"\\u12"},
        {L"\\ud83d\\ude00", L"\U0001F600"},
        {L"\\ud800x", L"\\ud800x"},
        {L"end\\", L"end\\"},
    };
    for (const Case &c : cases) {
        wchar_t *decoded = gJsonUnescapeString(c.text);
        EXPECT_STREQ(decoded, c.decoded) << c.text;
        gFree(decoded);
    }
}
