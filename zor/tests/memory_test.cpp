/*
 * Checks the memory helpers from the bottom up: the zeroing reallocation, the plain binary block
 * and the growing buffer with a position. Much of it concerns ownership, that is, which calls copy
 * bytes, which hand over a pointer and who frees it afterwards. Sizes are in bytes and leave out
 * the terminator, for wide text as well.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "zor/memory.h"
#include "common/buffer.h"

TEST(Memory, RecallocZeroesWhatGrowsEvenAfterShrinking)
{
    unsigned char *block = static_cast<unsigned char *>(gMalloc(100));
    memset(block, 0xAB, 100);
    // Shrinks to 10 bytes, then grows to 50 * 4 = 200. Bytes 10 to 99 held 0xAB before the shrink,
    // so leftovers there would show if only the part beyond the first 100 were cleared.
    block = static_cast<unsigned char *>(gRecalloc(block, 10, 1));
    block = static_cast<unsigned char *>(gRecalloc(block, 50, 4));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(block[i], 0xAB);
    for (int i = 10; i < 200; ++i)
        ASSERT_EQ(block[i], 0) << "byte " << i;
    gFree(block);
}

TEST(Binary, SetCopyAttachDetach)
{
    gBinary blob;
    ASSERT_TRUE(gBinaryInit(&blob, "abc", 3));
    EXPECT_EQ(blob.size, 3u);

    gBinary other;
    ASSERT_TRUE(gBinaryInit(&other, "wxyz", 4));
    ASSERT_TRUE(gBinaryCopy(&blob, &other));
    EXPECT_EQ(blob.size, 4u);
    EXPECT_EQ(memcmp(blob.data, "wxyz", 4), 0);
    // A copy has storage of its own, so the two blocks can be changed and freed apart.
    EXPECT_NE(blob.data, other.data);

    // The pointer passes to the caller and other is left empty; attaching hands the same pointer
    // to blob, which releases it in turn.
    uint8_t *taken = gBinaryDeatch(&other);
    EXPECT_EQ(other.data, nullptr);
    EXPECT_EQ(other.size, 0u);
    gBinaryAttach(&blob, taken, 4);
    EXPECT_EQ(blob.data, taken);

    // A null source empties the block, whatever size is given with it.
    ASSERT_TRUE(gBinarySet(&blob, nullptr, 7));
    EXPECT_EQ(blob.data, nullptr);
    EXPECT_EQ(blob.size, 0u);

    gBinary empty = {nullptr, 0};
    ASSERT_TRUE(gBinarySet(&blob, "q", 1));
    ASSERT_TRUE(gBinaryCopy(&blob, &empty));
    EXPECT_EQ(blob.size, 0u);
    gBinaryDeinit(&blob);

    gBinary *heap = gBinaryNew("hi", 2);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(memcmp(heap->data, "hi", 2), 0);
    gBinaryFree(heap);
}

TEST(Buffer, NewBuffersHaveDefaultCapacityAndTerminatorRoom)
{
    gBuffer *text = gBufferNew(gBufferUtf8, 0);
    EXPECT_EQ(text->capacity, 4096u);
    EXPECT_EQ(text->termWidth, 1u);
    gBufferFree(text);

    gBuffer *wide = gBufferNew(gBufferUtf16, 0);
    EXPECT_EQ(wide->termWidth, sizeof(wchar_t));
    gBufferFree(wide);

    // An unknown kind gives no buffer at all.
    EXPECT_EQ(gBufferNew(3, 0), nullptr);
}

TEST(Buffer, AppendConvertsToTheBufferKind)
{
    gBuffer *wide = gBufferNew(gBufferUtf16, 0);
    ASSERT_TRUE(gBufferAppendA(wide, "abc"));
    // Three characters count as 3 * sizeof(wchar_t) bytes, which is 12 where wchar_t has four.
    EXPECT_EQ(gBufferSize(wide), 3 * sizeof(wchar_t));
    EXPECT_STREQ(reinterpret_cast<wchar_t *>(gBufferData(wide)), L"abc");
    gBufferFree(wide);

    gBuffer *narrow = gBufferNew(gBufferUtf8, 0);
    ASSERT_TRUE(gBufferAppendW(narrow, L"\u00e9"));
    EXPECT_EQ(gBufferSize(narrow), 2u);
    // Formatted text is added after the two bytes of the accented letter and is converted to UTF-8
    // as well.
    ASSERT_TRUE(gBufferPrintfW(narrow, L"%s-%d", L"x", 7));
    EXPECT_STREQ(reinterpret_cast<char *>(gBufferData(narrow)), "\xc3\xa9x-7");
    gBufferFree(narrow);
}

TEST(Buffer, WritesSeeksAndReads)
{
    gBuffer buffer = G_BUFFER_EMPTY(gBufferBytes);
    ASSERT_EQ(gBufferWrite(&buffer, "0123456789", 10), 10u);
    ASSERT_TRUE(gBufferSeek(&buffer, 2, 0));
    // Writing in the middle overwrites: the two bytes replace "23", and the size stays 10.
    ASSERT_EQ(gBufferWrite(&buffer, "ab", 2), 2u);
    EXPECT_EQ(gBufferSize(&buffer), 10u);
    EXPECT_EQ(memcmp(gBufferData(&buffer), "01ab456789", 10), 0);

    // The rows run in order, since origin 1 counts from where the row before ended. With 10 bytes,
    // -1 from the end gives 9, 50 is held to 10, -50 from there is held to 0, and 3 more gives 3.
    // Origin 7 is not a known one and ends at 0 despite its offset of 4.
    struct {
        int64_t offset;
        int origin;
        uint64_t expected;
    } seeks[] = {{-1, 2, 9}, {50, 0, 10}, {-50, 1, 0}, {3, 1, 3}, {4, 7, 0}};
    for (auto &seek : seeks) {
        ASSERT_TRUE(gBufferSeek(&buffer, seek.offset, seek.origin));
        EXPECT_EQ(gBufferTell(&buffer), seek.expected) << seek.offset << "/" << seek.origin;
    }

    char out[16] = {};
    gBufferSeek(&buffer, 8, 0);
    // Asks for 16 bytes from position 8 and gets the 2 that remain.
    EXPECT_EQ(gBufferRead(&buffer, out, sizeof out), 2u);
    EXPECT_STREQ(out, "89");
    EXPECT_TRUE(gBufferEOF(&buffer));

    uint64_t capacity = buffer.capacity;
    // A reset drops the contents but keeps the storage for reuse.
    gBufferReset(&buffer);
    EXPECT_EQ(buffer.capacity, capacity);
    EXPECT_STREQ(reinterpret_cast<char *>(gBufferData(&buffer)), "");
    gBufferDeinit(&buffer);
}

TEST(Buffer, GrowsBeyondTheAskAndDetaches)
{
    gBuffer buffer = G_BUFFER_EMPTY(gBufferUtf16);
    // Even a buffer never written to hands over a real, terminated block, so the caller can use it
    // as text and must free it.
    uint8_t *empty = gBufferDetach(&buffer);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(*reinterpret_cast<wchar_t *>(empty), 0);
    gFree(empty);

    std::string big(5000, 'x');
    gBuffer text = G_BUFFER_EMPTY(gBufferUtf8);
    ASSERT_TRUE(gBufferAppendA(&text, big.c_str()));
    // Growth leaves at least 4096 bytes beyond the need, here 9096 in all, so that small appends
    // don't each reallocate.
    EXPECT_GE(text.capacity, 5000u + 4096u);
    char *owned = reinterpret_cast<char *>(gBufferDetach(&text));
    EXPECT_EQ(strlen(owned), 5000u);
    EXPECT_EQ(text.data, nullptr);
    gFree(owned);
}
