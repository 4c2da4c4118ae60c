/*
 * Checks the stream layer: typed values, strings with a length prefix, and the memory, file and
 * shared-file streams behind the same calls. Most tests write, rewind and read back, comparing the
 * returned byte counts as well as the content, since a count is how these calls report success or
 * a short transfer. Hand-made gStream tables stand in for streams with absent operations or with
 * errors. The last test joins a stream to a gBuffer.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zor/error.h"
#include "zor/memory.h"
#include "zor/stream.h"
#include "common/buffer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Returns the bytes from the start wherever the cursor stands, and rewinds again afterwards so
// that the caller can read the same data once more.
Bytes Contents(gStream *stream)
{
    gStreamRewind(stream);
    Bytes bytes(static_cast<size_t>(gStreamSize(stream)));
    EXPECT_EQ(gStreamRead(stream, bytes.data(), bytes.size()), bytes.size());
    gStreamRewind(stream);
    return bytes;
}

// Lets a unique_ptr release the stream through gStreamFree, so it is freed even when a fatal
// assertion leaves the test early.
struct StreamDeleter {
    void operator()(gStream *stream) const { gStreamFree(stream); }
};
using StreamPtr = std::unique_ptr<gStream, StreamDeleter>;

StreamPtr Memory()
{
    return StreamPtr(gMemStream(0, 0));
}

// One value type: write stores a fixed value and returns the byte count, expected holds the bytes
// that must result, and readsBack checks both the count and the value of the matching read.
struct TypedCase {
    const char *name;
    std::function<uint64_t(gStream *)> write;
    Bytes expected;
    std::function<bool(gStream *)> readsBack;
};

// The high byte comes first: 0x0102 is stored as 01 02, and -2 as a 16-bit number is 0xFFFE,
// stored as FF FE. Floating-point numbers go out as their IEEE bit pattern in the same order, so
// 1.0f, which is 0x3F800000, gives 3F 80 00 00.
TEST(StreamTypedValues, WriteBigEndianAndReadBack)
{
    const TypedCase cases[] = {
        {"uint8", [](gStream *s) { return gStreamWrUInt8(s, 0xAB); }, {0xAB},
         [](gStream *s) { uint8_t v; return gStreamRdUInt8(s, &v) == 1 && v == 0xAB; }},
        {"int8", [](gStream *s) { return gStreamWrInt8(s, -2); }, {0xFE},
         [](gStream *s) { int8_t v; return gStreamRdInt8(s, &v) == 1 && v == -2; }},
        {"int16", [](gStream *s) { return gStreamWrInt16(s, -2); }, {0xFF, 0xFE},
         [](gStream *s) { int16_t v; return gStreamRdInt16(s, &v) == 2 && v == -2; }},
        {"uint16", [](gStream *s) { return gStreamWrUInt16(s, 0x0102); }, {0x01, 0x02},
         [](gStream *s) { uint16_t v; return gStreamRdUInt16(s, &v) == 2 && v == 0x0102; }},
        {"uint32", [](gStream *s) { return gStreamWrUInt32(s, 0x01020304u); }, {1, 2, 3, 4},
         [](gStream *s) { uint32_t v; return gStreamRdUInt32(s, &v) == 4 && v == 0x01020304u; }},
        {"int32", [](gStream *s) { return gStreamWrInt32(s, INT32_MIN); }, {0x80, 0, 0, 0},
         [](gStream *s) { int32_t v; return gStreamRdInt32(s, &v) == 4 && v == INT32_MIN; }},
        {"uint64", [](gStream *s) { return gStreamWrUInt64(s, 0x0102030405060708ull); }, {1, 2, 3, 4, 5, 6, 7, 8},
         [](gStream *s) { uint64_t v; return gStreamRdUInt64(s, &v) == 8 && v == 0x0102030405060708ull; }},
        {"int64", [](gStream *s) { return gStreamWrInt64(s, -1); }, Bytes(8, 0xFF),
         [](gStream *s) { int64_t v; return gStreamRdInt64(s, &v) == 8 && v == -1; }},
        {"float", [](gStream *s) { return gStreamWrFloat(s, 1.0f); }, {0x3F, 0x80, 0, 0},
         [](gStream *s) { float v; return gStreamRdFloat(s, &v) == 4 && v == 1.0f; }},
        {"double", [](gStream *s) { return gStreamWrDouble(s, 1.0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0},
         [](gStream *s) { double v; return gStreamRdDouble(s, &v) == 8 && v == 1.0; }},
    };
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(c.name);
        StreamPtr stream = Memory();
        EXPECT_EQ(c.write(stream.get()), c.expected.size());
        EXPECT_EQ(Contents(stream.get()), c.expected);
        // The cursor is at the start here because Contents rewound the stream.
        EXPECT_TRUE(c.readsBack(stream.get()));
    }
}

TEST(StreamTypedValues, ShortReadStillSetsTheValue)
{
    StreamPtr stream = Memory();
    gStreamWrUInt16(stream.get(), 0x0102);
    gStreamRewind(stream.get());
    // The preset pattern shows whether the read touches the variable when it gets too few bytes.
    uint32_t value = 0xDEADBEEF;
    EXPECT_EQ(gStreamRdUInt32(stream.get(), &value), 2u);
    // The two bytes present, 01 02, fill the high half and the missing low bytes count as zero.
    EXPECT_EQ(value, 0x01020000u);
}

TEST(StreamStrings, WideTextTravelsAsUtf8WithALengthPrefix)
{
    StreamPtr stream = Memory();
    // The prefix counts UTF-8 bytes and not characters: this one letter takes two bytes, C3 A9, so
    // 4 + 2 = 6 are written.
    EXPECT_EQ(gStreamWrStringW(stream.get(), L"\u00e9"), 6u);
    EXPECT_EQ(gStreamWrStringW(stream.get(), L""), 4u);
    EXPECT_EQ(Contents(stream.get()), (Bytes{0, 0, 0, 2, 0xC3, 0xA9, 0, 0, 0, 0}));

    wchar_t *text = nullptr;
    EXPECT_EQ(gStreamRdStringW(stream.get(), &text), 6u);
    EXPECT_STREQ(text, L"\u00e9");
    gFree(text);
    // The empty string is the stream's last item: the stream ends after its
    // prefix, which reads as nothing.
    EXPECT_EQ(gStreamRdStringW(stream.get(), &text), 0u);
    EXPECT_STREQ(text, L"");
    gFree(text);
}

TEST(StreamStrings, WritingRespectsTheSizeLimit)
{
    std::string text(G_STREAM_STRING_MAX, 'x');
    StreamPtr stream = Memory();
    // A text of exactly the limit is still accepted, and the four prefix bytes do not count
    // towards it.
    EXPECT_EQ(gStreamWrStringA(stream.get(), text.c_str()), 4u + G_STREAM_STRING_MAX);

    text.push_back('x');
    StreamPtr refused = Memory();
    gErrorClear();
    EXPECT_EQ(gStreamWrStringA(refused.get(), text.c_str()), 0u);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    // The refusal comes before the prefix is written, so the stream holds no half-finished record.
    EXPECT_EQ(gStreamSize(refused.get()), 0);
}

TEST(StreamStrings, BadLengthPrefixesGiveAnEmptyText)
{
    struct Case {
        const char *name;
        uint32_t claimed;
        const char *following;
        uint64_t nextOffset;  // where the stream stands afterwards
    };
    const Case cases[] = {
        // Too long: refused right after the prefix, the rest left unread.
        {"over the limit", G_STREAM_STRING_MAX + 1, "abc", 4},
        // A claim far beyond the bytes present must fail without waiting
        // for, or reserving, bytes that never come.
        {"longer than the stream", 60u * 1024 * 1024, "abc", 7},
        {"one byte short", 4, "abc", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StreamPtr stream = Memory();
        // The prefix is written by hand so that it can disagree with the three bytes that follow.
        // Where the claim is accepted but the stream runs dry, those three are consumed and the
        // cursor ends at 4 + 3 = 7.
        gStreamWrUInt32(stream.get(), c.claimed);
        gStreamWrite(stream.get(), c.following, std::strlen(c.following));
        gStreamRewind(stream.get());
        char *text = nullptr;
        EXPECT_EQ(gStreamRdStringA(stream.get(), &text), 0u);
        // Even a failed read hands out a text, an empty one, and the caller has to free it.
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "");
        gFree(text);
        EXPECT_EQ(gStreamTell(stream.get()), static_cast<int64_t>(c.nextOffset));
    }
}

TEST(StreamStrings, NarrowRoundTripKeepsEveryByte)
{
    StreamPtr stream = Memory();
    std::string text(100000, 'a');
    // A different last character makes a lost or shifted tail visible in a text that otherwise
    // repeats one letter.
    text[99999] = 'z';
    EXPECT_EQ(gStreamWrStringA(stream.get(), text.c_str()), 4u + text.size());
    // This byte right behind the text must still be there for the next read, which shows that
    // reading the string takes its own bytes and no more.
    EXPECT_EQ(gStreamWrUInt8(stream.get(), 7), 1u);
    gStreamRewind(stream.get());
    char *back = nullptr;
    EXPECT_EQ(gStreamRdStringA(stream.get(), &back), 4u + text.size());
    EXPECT_EQ(std::string(back), text);
    gFree(back);
    uint8_t after = 0;
    EXPECT_EQ(gStreamRdUInt8(stream.get(), &after), 1u);
    EXPECT_EQ(after, 7);
}

TEST(MemoryStream, WritesOverwriteAndSeeksClamp)
{
    StreamPtr stream = Memory();
    gStream *s = stream.get();
    EXPECT_EQ(gStreamWrite(s, "abc", 3), 3u);
    // Moves to the second byte, so the write below replaces b and leaves the size at 3.
    EXPECT_TRUE(gStreamSeek(s, 1, 0));
    EXPECT_EQ(gStreamWrite(s, "X", 1), 1u);
    EXPECT_EQ(gStreamSize(s), 3);
    EXPECT_EQ(Contents(s), (Bytes{'a', 'X', 'c'}));

    struct Seek {
        int64_t offset;
        int origin;
        int64_t position;
    };
    // Origin 0 counts from the start, 1 from the current position and 2 from the end. The order
    // matters because the relative seeks continue from the one before: 10 is cut to the size 3,
    // then 3 - 5 is cut to 0. From the end, 3 - 1 gives 2. The unknown origin 7 lands on 0, from
    // where the last step reaches 1.
    const Seek seeks[] = {{10, 0, 3}, {-5, 1, 0}, {-1, 2, 2}, {2, 7, 0}, {1, 1, 1}};
    for (const Seek &seek : seeks) {
        EXPECT_TRUE(gStreamSeek(s, seek.offset, seek.origin));
        EXPECT_EQ(gStreamTell(s), seek.position) << seek.offset << " from " << seek.origin;
    }
    // Clamped to the end again, which is already enough for the end-of-stream test to be true.
    gStreamSeek(s, 10, 0);
    EXPECT_TRUE(gStreamEOF(s));
    EXPECT_TRUE(gStreamFlush(s));
    EXPECT_FALSE(gStreamError(s));
}

TEST(MemoryStream, TextKindsKeepTheirTerminator)
{
    gMemStreamRecord record;
    ASSERT_TRUE(gMemStreamInit(&record, 2, 0));
    // Two UTF-16 units make four bytes. The stream adds a two-byte zero at offsets 4 and 5, which
    // the size does not count.
    gStreamWrite(&record.stream, u"ab", 4);
    EXPECT_EQ(gStreamSize(&record.stream), 4);
    EXPECT_EQ(record.data[4], 0);
    EXPECT_EQ(record.data[5], 0);
    // The record lives on the stack, so its contents are released here without freeing the record
    // itself; the data pointer is null afterwards.
    gMemStreamCleanup(&record);
    EXPECT_EQ(record.data, nullptr);

    gErrorClear();
    EXPECT_EQ(gMemStream(3, 0), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

// A stream with only the mandatory slots.
uint64_t NoRead(gStream *, void *, uint64_t) { return 0; }
uint64_t NoWrite(gStream *, const void *, uint64_t) { return 0; }
void NoFree(gStream *) {}
bool Never(gStream *) { return false; }

TEST(GenericStream, MissingSlotsAnswerNotSupported)
{
    gStream bare = {NoRead, NoWrite, NoFree, nullptr, Never, Never, nullptr, nullptr, nullptr, nullptr};
    // Flushing this bare stream counts as success, unlike the four calls below, which have to
    // report that they are not supported.
    EXPECT_TRUE(gStreamFlush(&bare));
    const std::function<bool()> calls[] = {
        [&] { return gStreamTell(&bare) == -1; },
        [&] { return !gStreamSeek(&bare, 0, 0); },
        [&] { return !gStreamRewind(&bare); },
        [&] { return gStreamSize(&bare) == 0; },
    };
    for (const auto &call : calls) {
        // Cleared on each round, so that the error checked below comes from this call and not from
        // the one before.
        gErrorClear();
        EXPECT_TRUE(call());
        EXPECT_EQ(gErrorClass(), gErrStd);
        EXPECT_EQ(gErrorCode(), ENOTSUP);
    }
    // Passing null must simply return.
    gStreamFree(nullptr);
}

TEST(FileStream, TemporaryFileRoundTrip)
{
    StreamPtr stream(gTempStream());
    ASSERT_NE(stream, nullptr);
    gStream *s = stream.get();
    // Four bytes of prefix and five of text.
    EXPECT_EQ(gStreamWrStringA(s, "hello"), 9u);
    EXPECT_TRUE(gStreamFlush(s));
    EXPECT_EQ(gStreamSize(s), 9);
    EXPECT_TRUE(gStreamRewind(s));
    char *text = nullptr;
    EXPECT_EQ(gStreamRdStringA(s, &text), 9u);
    EXPECT_STREQ(text, "hello");
    gFree(text);
    EXPECT_EQ(gStreamTell(s), 9);
}

TEST(FileStream, OpeningAMissingFileFails)
{
    gErrorClear();
    EXPECT_EQ(gFileStream(L"/nonexistent-folder/none", L"rb"), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_EQ(gStdioStream(nullptr), nullptr);
}

TEST(ShareStream, AnExclusiveHolderKeepsOthersOut)
{
    char folder[] = "/tmp/zor-share-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // Widening byte by byte is enough because the path is plain ASCII.
    std::wstring path = std::wstring(folder, folder + std::strlen(folder)) + L"/held.bin";

    // The last argument decides what others may do meanwhile. With 0 here, the second open is
    // refused as locked although it only wants to read and uses 1 itself.
    gStream *holder = gShareStream(path.c_str(), L"w+b", 0);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(gStreamWrStringA(holder, "kept"), 8u);
    EXPECT_TRUE(gStreamFlush(holder));
    gErrorClear();
    EXPECT_EQ(gShareStream(path.c_str(), L"rb", 1), nullptr);
    EXPECT_EQ(gErrorClass(), gErrLocked);
    // The file opens for others only after the holder is freed, so this has to come before the
    // reader.
    gStreamFree(holder);

    StreamPtr reader(gShareStream(path.c_str(), L"rb", 1));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(gStreamSize(reader.get()), 8);
    char *text = nullptr;
    EXPECT_EQ(gStreamRdStringA(reader.get(), &text), 8u);
    EXPECT_STREQ(text, "kept");
    gFree(text);
    // Closed by hand before the file is removed; the file has to go first because rmdir accepts
    // only an empty folder.
    reader.reset();
    std::remove((std::string(folder) + "/held.bin").c_str());
    rmdir(folder);
}

// Reports an error after handing out its bytes.
uint64_t FailingRead(gStream *, void *buffer, uint64_t n)
{
    // Claims a full read of n bytes, so the failure shows up in the error slot of the stream and
    // not in the count.
    std::memset(buffer, 'e', n);
    return n;
}
bool Always(gStream *) { return true; }

TEST(BufferReadStream, FillsAtTheCursorAndStaysPutOnError)
{
    StreamPtr source = Memory();
    gStreamWrite(source.get(), "hello", 5);
    gStreamRewind(source.get());

    gBuffer buffer = G_BUFFER_EMPTY(gBufferUtf8);
    gBufferWrite(&buffer, "ab", 2);
    // Ten bytes are asked for and five exist. They go in at the cursor, behind ab, and move it
    // from 2 to 7.
    EXPECT_EQ(gBufferReadStream(&buffer, source.get(), 10), 5u);
    EXPECT_STREQ(reinterpret_cast<char *>(gBufferData(&buffer)), "abhello");
    EXPECT_EQ(gBufferTell(&buffer), 7u);

    gStream failing = {FailingRead, NoWrite, NoFree, nullptr, Never, Always, nullptr, nullptr, nullptr, nullptr};
    // The stream hands out three bytes but reports an error, so none of them may stay: the result
    // is 0, and size and cursor remain at 7.
    EXPECT_EQ(gBufferReadStream(&buffer, &failing, 3), 0u);
    EXPECT_EQ(gBufferSize(&buffer), 7u);
    EXPECT_EQ(gBufferTell(&buffer), 7u);
    gBufferDeinit(&buffer);
}

}  // namespace
