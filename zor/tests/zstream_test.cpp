/*
 * Checks the streams that compress and decompress on top of another stream, in the gzip and
 * deflate formats. Small helpers build a memory stream from bytes, push it through compression and
 * read it back to its end, so that a test compares plain bytes before and after. The wrapping
 * streams do not own the stream below, which must outlive them and is still used after they are
 * gone. Later tests put hand-made streams underneath, which deliver one byte at a time, never
 * report their end, or refuse writes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "zor/error.h"
#include "zor/memory.h"
#include "zor/stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct StreamDeleter {
    // Lets a unique_ptr release streams, so a failed ASSERT that leaves the test early does not
    // leak them.
    void operator()(gStream *stream) const { gStreamFree(stream); }
};
using StreamPtr = std::unique_ptr<gStream, StreamDeleter>;

StreamPtr MemoryWith(const Bytes &bytes)
{
    StreamPtr stream(gMemStream(0, 0));
    gStreamWrite(stream.get(), bytes.data(), bytes.size());
    // Writing leaves the position behind the last byte, and a reader would find nothing without
    // going back.
    gStreamRewind(stream.get());
    return stream;
}

// A read that gives nothing is not taken as the end unless the stream also reports an error. The
// piece size does not divide 262144, so reads do not line up with blocks of that size.
Bytes ReadAll(gStream *stream)
{
    Bytes all;
    uint8_t piece[7000];
    while (!gStreamEOF(stream)) {
        uint64_t got = gStreamRead(stream, piece, sizeof piece);
        if (got == 0 && gStreamError(stream))
            break;
        all.insert(all.end(), piece, piece + got);
    }
    return all;
}

Bytes Random(size_t n)
{
    // The fixed seed gives the same bytes on each run. Such bytes hardly compress, so the output
    // is about as long as the input.
    std::mt19937 generator(7);
    Bytes bytes(n);
    for (uint8_t &byte : bytes)
        byte = static_cast<uint8_t>(generator());
    return bytes;
}

Bytes Repetitive(size_t n)
{
    Bytes bytes(n);
    // Repeats an eight-character word, which compresses to a small fraction of its length.
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>("drawing "[i % 8]);
    return bytes;
}

Bytes Compress(const Bytes &plain, const wchar_t *format)
{
    StreamPtr source = MemoryWith(plain);
    StreamPtr packed(gStreamCompress(source.get(), format));
    EXPECT_NE(packed, nullptr);
    // On failure the empty result lets the calling test go on, with the failure already recorded.
    return packed ? ReadAll(packed.get()) : Bytes();
}

TEST(ZipStream, FormatNamesPickTheHeader)
{
    struct Case {
        const wchar_t *format;
        uint8_t first;
        uint8_t second;
    };
    // 1F 8B opens a gzip file. 78 9C is the zlib header, so "deflate" here means data in the zlib
    // wrapper and not a bare deflate stream. Case in the name does not matter.
    const Case cases[] = {{L"gzip", 0x1F, 0x8B}, {L"GZIP", 0x1F, 0x8B}, {L"deflate", 0x78, 0x9C}, {L"Deflate", 0x78, 0x9C}};
    for (const Case &c : cases) {
        Bytes packed = Compress(Repetitive(100), c.format);
        ASSERT_GE(packed.size(), 2u);
        EXPECT_EQ(packed[0], c.first);
        EXPECT_EQ(packed[1], c.second);
    }
}

TEST(ZipStream, UnknownFormatsAndMissingStreamsAreRefused)
{
    StreamPtr memory(gMemStream(0, 0));
    // Kept as functions so that each call runs after the error state is cleared and its error
    // cannot come from the call before it.
    const std::function<gStream *()> opens[] = {
        [&] { return gZipStream(memory.get(), L"br"); },
        [&] { return gZipStream(memory.get(), nullptr); },
        [&] { return gUnzipStream(memory.get(), nullptr); },
        [&] { return gZipStream(nullptr, L"gzip"); },
        [&] { return gZipTemp(L"zip"); },
        [&] { return gStreamCompress(memory.get(), L"br"); },
        [&] { return gStreamUncompress(nullptr, L"gzip"); },
    };
    for (const auto &open : opens) {
        gErrorClear();
        EXPECT_EQ(open(), nullptr);
        EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    }
    gErrorClear();
    EXPECT_EQ(gZipStreamWrite(nullptr, "x", 1), 0u);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST(ZipStream, RoundTripsAroundTheBufferSize)
{
    // Besides empty and one byte, the sizes lie just below, at and just above 262144, and the last
    // is three such blocks and 7 bytes, 786439 in total.
    const size_t sizes[] = {0, 1, 262143, 262144, 262145, 3 * 262144 + 7};
    for (const wchar_t *format : {L"gzip", L"deflate"}) {
        for (size_t size : sizes) {
            for (const Bytes &plain : {Random(size), Repetitive(size)}) {
                SCOPED_TRACE(testing::Message() << size << " bytes");
                StreamPtr packed = MemoryWith(Compress(plain, format));
                StreamPtr unpacked(gStreamUncompress(packed.get(), format));
                ASSERT_NE(unpacked, nullptr);
                // The helper hands the result back at its start, so it can be read without a
                // rewind.
                EXPECT_EQ(gStreamTell(unpacked.get()), 0);
                EXPECT_EQ(ReadAll(unpacked.get()), plain);
            }
        }
    }
}

TEST(ZipStream, EmptyWritesAndExactReadsAreNoProgressNotFailures)
{
    Bytes plain = Repetitive(5000);
    StreamPtr memory(gMemStream(0, 0));
    StreamPtr zip(gZipStream(memory.get(), L"gzip"));
    // zlib reports a call that can make no progress with an error code of its own; an empty write
    // must not turn that into a stream error.
    EXPECT_EQ(gStreamWrite(zip.get(), plain.data(), 0), 0u);
    EXPECT_FALSE(gStreamError(zip.get()));
    EXPECT_EQ(gStreamWrite(zip.get(), plain.data(), plain.size()), plain.size());
    // Finishing writes the pending data and the trailer. The memory stream is then read without a
    // rewind here, so finishing also has to leave it at its start.
    EXPECT_TRUE(gZipStreamFinish(zip.get()));
    EXPECT_FALSE(gStreamError(zip.get()));

    StreamPtr unzip(gUnzipStream(memory.get(), L"gzip"));
    Bytes back(plain.size());
    uint64_t got = 0;
    // The loop stops as soon as the expected count is reached, perhaps before the end of the data
    // was noticed. The extra read must then give 0 bytes and the end, but no error.
    while (got < back.size() && !gStreamError(unzip.get()))
        got += gStreamRead(unzip.get(), back.data() + got, back.size() - got);
    EXPECT_EQ(back, plain);
    uint8_t extra[16];
    EXPECT_EQ(gStreamRead(unzip.get(), extra, sizeof extra), 0u);
    EXPECT_FALSE(gStreamError(unzip.get()));
    EXPECT_TRUE(gStreamEOF(unzip.get()));
}

TEST(ZipStream, BytesAfterTheCompressedDataEndTheRead)
{
    Bytes plain = Repetitive(1000);
    Bytes packed = Compress(plain, L"gzip");
    Bytes trailing = packed;
    // Zero padding and then a second complete gzip stream follow the first. Only the first is
    // decoded, so the result is the plain text once and not twice.
    trailing.insert(trailing.end(), 4096, 0);
    trailing.insert(trailing.end(), packed.begin(), packed.end());
    StreamPtr source = MemoryWith(trailing);
    StreamPtr unpacked(gStreamUncompress(source.get(), L"gzip"));
    ASSERT_NE(unpacked, nullptr);
    EXPECT_EQ(ReadAll(unpacked.get()), plain);
}

TEST(ZipStream, CorruptOrTruncatedDataFails)
{
    Bytes packed = Compress(Repetitive(100000), L"gzip");
    // Half of the data has a valid header but no end, so the failure shows only after decoding has
    // begun.
    Bytes truncated(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
    struct Case {
        const char *name;
        Bytes data;
        const wchar_t *format;
    };
    const Case cases[] = {
        {"gzip read as deflate", packed, L"deflate"},
        {"cut in the middle", truncated, L"gzip"},
        {"not compressed at all", Repetitive(300), L"gzip"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StreamPtr source = MemoryWith(c.data);
        gErrorClear();
        // The helper returns no stream at all, so a caller does not get the part that was decoded
        // before the failure.
        EXPECT_EQ(gStreamUncompress(source.get(), c.format), nullptr);
        EXPECT_EQ(gErrorClass(), gErrOther);
        EXPECT_EQ(gErrorCode(), -1);
        EXPECT_STRNE(gErrorReason(), L"");
    }
}

TEST(ZipStream, DecompressingStreamsAreReadOnly)
{
    StreamPtr source = MemoryWith(Compress(Repetitive(10), L"deflate"));
    StreamPtr unzip(gUnzipStream(source.get(), L"deflate"));
    EXPECT_EQ(gStreamWrite(unzip.get(), "abc", 3), 0u);
    EXPECT_FALSE(gStreamSeek(unzip.get(), 0, 0));
    EXPECT_FALSE(gStreamRewind(unzip.get()));
    EXPECT_EQ(gStreamTell(unzip.get()), 0);
    // The size is that of the compressed source, not of the data that will come out.
    EXPECT_EQ(gStreamSize(unzip.get()), gStreamSize(source.get()));
}

TEST(ZipStream, FreeingWithoutFinishStillEndsTheData)
{
    Bytes plain = Random(70000);
    StreamPtr memory(gMemStream(0, 0));
    // A plain pointer, because the moment of freeing is what is tested.
    gStream *zip = gZipStream(memory.get(), L"deflate");
    EXPECT_EQ(gStreamWrite(zip, plain.data(), plain.size()), plain.size());
    // Freeing writes the end of the compressed data and rewinds the stream below without freeing
    // it: the memory stream is read again afterwards.
    gStreamFree(zip);
    EXPECT_EQ(gStreamTell(memory.get()), 0);
    StreamPtr unpacked(gStreamUncompress(memory.get(), L"deflate"));
    ASSERT_NE(unpacked, nullptr);
    EXPECT_EQ(ReadAll(unpacked.get()), plain);
}

// Hands out the bytes of a memory stream one at a time, as a slow peer would.
struct Trickle {
    // Must stay the first member: the callbacks get a pointer to it and cast it back to the whole
    // struct.
    gStream slots;
    // Borrowed; the tests keep its owner alive beside it.
    gStream *source;
};
uint64_t TrickleRead(gStream *stream, void *buffer, uint64_t n)
{
    // A request for 0 bytes stays 0, and a larger one is cut to 1.
    return gStreamRead(reinterpret_cast<Trickle *>(stream)->source, buffer, n < 1 ? n : 1);
}
bool TrickleEOF(gStream *stream)
{
    return gStreamEOF(reinterpret_cast<Trickle *>(stream)->source);
}

TEST(ZipStream, TypedReadsThroughASlowSourceGetWholeValues)
{
    StreamPtr plain(gMemStream(0, 0));
    gStreamWrStringA(plain.get(), "a string that travels compressed");
    gStreamRewind(plain.get());
    StreamPtr packed(gStreamCompress(plain.get(), L"gzip"));
    ASSERT_NE(packed, nullptr);

    Trickle trickle = {{TrickleRead, nullptr, nullptr, nullptr, TrickleEOF, [](gStream *) { return false; }, nullptr,
                        nullptr, nullptr, nullptr},
                       packed.get()};
    StreamPtr unzip(gUnzipStream(&trickle.slots, L"gzip"));
    char *text = nullptr;
    // The text has 32 characters and is stored with 4 more bytes, which makes 36. The compressed
    // bytes arrive singly, so the typed read has to go on until the value is whole.
    EXPECT_EQ(gStreamRdStringA(unzip.get(), &text), 36u);
    EXPECT_STREQ(text, "a string that travels compressed");
    gFree(text);
}

TEST(ZipStream, WholeStreamHelpersStopWhenASourceNeverReportsItsEnd)
{
    Bytes plain = Repetitive(100000);
    StreamPtr memory = MemoryWith(plain);
    // Like a socket: the end shows only as a read that yields nothing.
    Trickle endless = {{[](gStream *stream, void *buffer, uint64_t n) {
                            return gStreamRead(reinterpret_cast<Trickle *>(stream)->source, buffer, n);
                        },
                        nullptr, nullptr, nullptr, [](gStream *) { return false; }, [](gStream *) { return false; },
                        nullptr, nullptr, nullptr, nullptr},
                       memory.get()};
    // The end callback says false forever, so the helper must take a read of 0 bytes without an
    // error as the end, or it would loop without stopping.
    StreamPtr packed(gStreamCompress(&endless.slots, L"deflate"));
    ASSERT_NE(packed, nullptr);
    // The same wrapper now delivers the compressed data, which puts the decompressing helper to
    // the same test.
    endless.source = packed.get();
    StreamPtr unpacked(gStreamUncompress(&endless.slots, L"deflate"));
    ASSERT_NE(unpacked, nullptr);
    EXPECT_EQ(ReadAll(unpacked.get()), plain);
}

// Takes nothing and reports an error, like a full disk.
uint64_t NoRead(gStream *, void *, uint64_t) { return 0; }
uint64_t Refuse(gStream *, const void *, uint64_t) { return 0; }
// The stream it serves is a local variable, so there is nothing to release.
void NoFree(gStream *) {}
bool Never(gStream *) { return false; }
bool Always(gStream *) { return true; }

TEST(ZipStream, AFailingUnderlyingStreamEndsTheWriteEarly)
{
    gStream full = {NoRead, Refuse, NoFree, nullptr, Never, Always, nullptr, nullptr, nullptr, nullptr};
    StreamPtr zip(gZipStream(&full, L"gzip"));
    // Data that hardly compresses soon fills the output and forces a write to the refusing stream.
    // Repetitive data might stay buffered, and the write would then seem to succeed.
    Bytes plain = Random(2 * 262144);
    EXPECT_LT(gStreamWrite(zip.get(), plain.data(), plain.size()), plain.size());
    EXPECT_TRUE(gStreamError(zip.get()));
}

}  // namespace
