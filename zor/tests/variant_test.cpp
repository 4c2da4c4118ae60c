/*
 * Checks tagged values and string tokenizers through their C-style calls. The variant tests set a
 * value under a type number, then look at the raw storage, at a copy or at the error state. The
 * token tests move through a text with start, done, step and string, and compare the pieces found
 * with a list. A variant is initialised before its first set, and a token must be started before
 * it can be read. Where an error class is checked, the error state is cleared beforehand, so what
 * is seen comes from the calls under test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "zor/variant.h"

namespace {

// Starting goes back to the first token, so the walk returns the whole list wherever the token
// stood before. It leaves the token at its end.
std::vector<std::wstring> walk(gToken *token) {
    std::vector<std::wstring> tokens;
    for (gTokenStart(token); !gTokenDone(token); gTokenStep(token))
        tokens.push_back(gTokenString(token));
    return tokens;
}

}  // namespace

TEST(Variant, NumbersStoreTheirWidthFromTheFirstByte) {
    // The width is the number of bytes the type keeps. The first value is wider than its type on
    // purpose: 0x1ff under type 1 keeps only the byte 0xff.
    struct Case {
        int32_t type;
        long long value;
        uint64_t width;
    } cases[] = {{1, 0x1ff, 1}, {4, -2, 2}, {6, 0x12345678, 4}, {11, 0x123456789abcLL, 8}, {17, -1, 8}};
    for (const Case &c : cases) {
        gVariant variant;
        gVariantInit(&variant);
        // Eight-byte types are handed a long long and narrower ones an int, so the argument
        // matches what the type number announces.
        ASSERT_TRUE(c.width == 8 ? gVariantSet(&variant, c.type, c.value) : gVariantSet(&variant, c.type, (int)c.value));
        EXPECT_EQ(gVariantType(&variant), c.type);
        long long stored = 0;
        // Both sides copy only the first bytes into a zeroed number, so no sign is extended: -2 in
        // two bytes compares as 0xfffe on either side.
        std::memcpy(&stored, gVariantValue(&variant), c.width);
        long long expected = 0;
        std::memcpy(&expected, &c.value, c.width);
        EXPECT_EQ(stored, expected) << c.type;
        uint8_t rest[16] = {};
        // The rest of the 16-byte storage must be zero, here 15 bytes for type 1 and 8 for type
        // 11.
        EXPECT_EQ(std::memcmp(static_cast<uint8_t *>(gVariantValue(&variant)) + c.width, rest, 16 - c.width), 0);
        gVariantDeinit(&variant);
    }

    gVariant real;
    gVariantInit(&real);
    ASSERT_TRUE(gVariantSet(&real, gVariantFloat, 2.5));
    float narrow;
    std::memcpy(&narrow, gVariantValue(&real), sizeof narrow);
    // 2.5 has an exact binary form, so narrowing it to float loses nothing and equality is fair.
    EXPECT_EQ(narrow, 2.5f);
    ASSERT_TRUE(gVariantSet(&real, gVariantDouble, 0.1));
    // 0.1 has no exact form; a detour through float would change it and fail this check.
    EXPECT_EQ(real.value.real, 0.1);
}

TEST(Variant, OwnedValuesAreCopies) {
    gVariant source, copy;
    gVariantInit(&source);
    gVariantInit(&copy);
    wchar_t *text = gStrdupW(L"owned");
    ASSERT_TRUE(gVariantSet(&source, gVariantStrW, text));
    // The caller's text goes away before the variant is read again, which only works if setting
    // duplicated it.
    gFree(text);
    ASSERT_TRUE(gVariantCopy(&copy, &source));
    // The source is released before the copy is read, so the two must not share a buffer. The
    // source is then set again without a new init.
    gVariantDeinit(&source);
    EXPECT_STREQ(static_cast<const wchar_t *>(copy.value.pointer), L"owned");

    const uint8_t bytes[] = {1, 2, 3};
    ASSERT_TRUE(gVariantSet(&source, gVariantBinary, bytes, (uint64_t)sizeof bytes));
    EXPECT_NE(source.value.binary.data, bytes);
    ASSERT_TRUE(gVariantCopy(&copy, &source));
    EXPECT_EQ(copy.value.binary.size, 3u);
    EXPECT_EQ(copy.value.binary.data[2], 3);
    gVariantDeinit(&source);

    ASSERT_TRUE(gVariantSet(&source, gVariantStrA, "narrow"));
    // Copying onto itself must not release the old text before duplicating it, or the text would
    // be read after being freed.
    ASSERT_TRUE(gVariantCopy(&source, &source));
    EXPECT_STREQ(static_cast<const char *>(source.value.pointer), "narrow");
    gVariantDeinit(&source);
    gVariantDeinit(&copy);
}

TEST(Variant, BadTypeLeavesTheVariantAlone) {
    gVariant variant, other;
    gVariantInit(&variant);
    gVariantInit(&other);
    // A successful set also drops this link: the next pointer is expected to be null below.
    variant.next = &other;
    // A null text is a valid value: the type changes to the string type and the pointer stays
    // null.
    ASSERT_TRUE(gVariantSet(&variant, gVariantStrW, (const wchar_t *)nullptr));
    EXPECT_EQ(gVariantType(&variant), gVariantStrW);
    EXPECT_EQ(variant.value.pointer, nullptr);
    EXPECT_EQ(gVariantNext(&variant), nullptr);

    ASSERT_TRUE(gVariantSet(&variant, gVariantStrW, L"kept"));
    // The type has to be refused before the old value is released, because the text is read again
    // after each failure.
    for (int32_t type : {22, -1}) {
        gErrorClear();
        EXPECT_FALSE(gVariantSet(&variant, type, 1));
        EXPECT_EQ(gErrorClass(), gErrOutOfRange);
        EXPECT_STREQ(static_cast<const wchar_t *>(variant.value.pointer), L"kept");
    }
    gVariantDeinit(&variant);
}

TEST(Token, SplitsAtRunsOfDelimiters) {
    // A run of delimiters separates once, and those at either end produce no empty tokens. Each
    // character of the delimiter text counts by itself, and with none given the text stays whole.
    struct Case {
        const wchar_t *text;
        const wchar_t *delimiters;
        std::vector<std::wstring> tokens;
    } cases[] = {
        {L"/a//b/", L"/", {L"a", L"b"}},
        {L"", L"/", {}},
        {L"///", L"/", {}},
        {L"k=v&x=y", L"&=", {L"k", L"v", L"x", L"y"}},
        {L"whole", L"", {L"whole"}},
    };
    for (const Case &c : cases) {
        gToken *token = gTokenNew(c.text, c.delimiters);
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(walk(token), c.tokens) << c.text;
        gTokenFree(token);
    }
}

TEST(Token, RemainAndRestart) {
    gToken token;
    ASSERT_TRUE(gTokenInit(&token, L"/a//b/", L"/"));
    gErrorClear();
    EXPECT_EQ(gTokenRemain(&token), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gTokenStart(&token);
    EXPECT_STREQ(gTokenString(&token), L"a");
    // One delimiter behind the token is already consumed: after "a" the text goes on with "//b/",
    // and "/b/" remains.
    EXPECT_STREQ(gTokenRemain(&token), L"/b/");

    gErrorClear();
    // A second start reports an error but still goes back to the first token.
    gTokenStart(&token);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_STREQ(gTokenString(&token), L"a");

    gTokenStep(&token);
    gTokenStep(&token);
    EXPECT_TRUE(gTokenDone(&token));
    EXPECT_EQ(gTokenString(&token), nullptr);
    EXPECT_STREQ(gTokenRemain(&token), L"");

    // A refused reinit leaves the token in a state from which another reinit works.
    EXPECT_FALSE(gTokenReinit(&token, nullptr, L"/"));
    ASSERT_TRUE(gTokenReinit(&token, L"x y", L" "));
    EXPECT_EQ(walk(&token), (std::vector<std::wstring>{L"x", L"y"}));
    gTokenDeinit(&token);
    EXPECT_EQ(gTokenNew(nullptr, L"/"), nullptr);
}

TEST(Token, SeekIgnoresCase) {
    gToken *token = gTokenNew(L"a,b,c", L",");
    gTokenStart(token);
    EXPECT_TRUE(gTokenSeek(token, L"B"));
    EXPECT_STREQ(gTokenString(token), L"b");
    // Seeking looks at the current token first, so a repeated search for "b" stays where it is. A
    // search without a match runs to the end.
    EXPECT_TRUE(gTokenSeek(token, L"b"));
    EXPECT_FALSE(gTokenSeek(token, L"d"));
    EXPECT_TRUE(gTokenDone(token));
    gTokenFree(token);

    gToken *fresh = gTokenNew(L"a", L",");
    gErrorClear();
    // Seeking does not start the token by itself; before a start it fails with an error even
    // though the text would match.
    EXPECT_FALSE(gTokenSeek(fresh, L"a"));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gTokenFree(fresh);
}
