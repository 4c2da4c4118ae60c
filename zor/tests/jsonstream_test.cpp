/*
 * Checks JSON reading and writing through streams and files, where the text is UTF-8 bytes.
 * Documents are parsed or built, written out, and compared with the expected bytes or read back
 * and compared by value. Memory streams must be rewound between writing and reading, since both
 * share one position. The file tests work on a temporary file that the fixture creates and removes
 * for each test.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "zor/error.h"
#include "zor/json.h"
#include "zor/memory.h"
#include "zor/stream.h"

namespace {

struct JsonFree {
    void operator()(gJson *json) const { gJsonFree(json); }
};
using JsonPtr = std::unique_ptr<gJson, JsonFree>;

struct StreamFree {
    void operator()(gStream *stream) const { gStreamFree(stream); }
};
using StreamPtr = std::unique_ptr<gStream, StreamFree>;

// The rewind puts the position back on the first byte; without it the reader would start at the
// end and find nothing.
StreamPtr memoryWith(const std::string &bytes) {
    StreamPtr stream(gMemStream(0, 0));
    gStreamWrite(stream.get(), bytes.data(), bytes.size());
    gStreamRewind(stream.get());
    return stream;
}

// Reads the whole stream from the start and leaves the position at its end.
std::string contents(gStream *stream) {
    std::string bytes(static_cast<size_t>(gStreamSize(stream)), '\0');
    gStreamRewind(stream);
    gStreamRead(stream, bytes.data(), bytes.size());
    return bytes;
}

class JsonFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/jsonfileXXXXXX";
        // mkstemp replaces the six X characters in place and creates the file, which reserves the
        // name. The tests open it by path, so the descriptor is closed at once.
        int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        narrow_ = pattern;
        // Widening one char at a time is correct because the path is plain ASCII.
        path_ = std::wstring(narrow_.begin(), narrow_.end());
    }
    void TearDown() override { std::remove(narrow_.c_str()); }

    // The temporary ofstream is closed at the end of the statement, so the bytes are in the file
    // before the next read.
    void put(const std::string &bytes) { std::ofstream(narrow_, std::ios::binary) << bytes; }
    std::string get() {
        std::ifstream in(narrow_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string narrow_;
    std::wstring path_;
};

}  // namespace

TEST(JsonStream, ReadsLongDocumentsInBlocks) {
    std::string text = "{\"list\":[";
    // The text comes to 24900 bytes, and each string holds a two-byte character that a block
    // boundary may split.
    for (int i = 0; i < 2000; i++)
        text += (i ? "," : "") + std::string("\"caf\xc3\xa9 ") + std::to_string(i) + "\"";
    text += "]}";
    StreamPtr stream = memoryWith(text);
    JsonPtr json(gJsonReadStream(stream.get()));
    ASSERT_TRUE(json);
    gJson *list = gJsonPathGet(json.get(), L"list");
    ASSERT_EQ(gJsonArraySize(list), 2000u);
    EXPECT_STREQ(gJsonGetString(gJsonArrayAt(list, 1999)), L"caf\u00e9 1999");

    StreamPtr out(gMemStream(0, 0));
    ASSERT_TRUE(gJsonWriteStream(json.get(), out.get()));
    // The bytes match exactly because the writer adds no spaces and writes the accented letter as
    // UTF-8, not as an escape.
    EXPECT_EQ(contents(out.get()), text);
}

TEST(JsonStream, ShortAndBadInput) {
    // Some of these texts are shorter than the three bytes of a byte-order mark, and the check for
    // the mark must not turn them away.
    for (const char *text : {"[]", "{}", " []", "[1]"}) {
        StreamPtr stream = memoryWith(text);
        EXPECT_TRUE(JsonPtr(gJsonReadStream(stream.get()))) << text;
    }
    // A byte-order mark with nothing after it is no document either.
    for (const char *text : {"", "[", "[1] x", "\xef\xbb\xbf"}) {
        StreamPtr stream = memoryWith(text);
        EXPECT_FALSE(JsonPtr(gJsonReadStream(stream.get()))) << text;
    }
    gErrorClear();
    EXPECT_EQ(gJsonReadStream(nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST(JsonStream, WriteOfAStringValueWritesNothing) {
    JsonPtr text(gJsonNewString(L"x"));
    StreamPtr out(gMemStream(0, 0));
    EXPECT_FALSE(gJsonWriteStream(text.get(), out.get()));
    // The root is refused before any byte reaches the stream, so there is no partial output.
    EXPECT_EQ(gStreamSize(out.get()), 0);
    gErrorClear();
    EXPECT_FALSE(gJsonWriteStream(nullptr, out.get()));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST_F(JsonFile, ByteOrderMarkIsSkipped) {
    put("\xef\xbb\xbf{\"a\":\"\xc3\xa9\"}");
    JsonPtr marked(gJsonReadFile(path_.c_str()));
    ASSERT_TRUE(marked);
    EXPECT_STREQ(gJsonPathGetString(marked.get(), L"a"), L"\u00e9");

    // The length is given because the bytes contain NULs. This is {} in little-endian UTF-16 with
    // its mark, which is refused and not converted.
    put(std::string("\xff\xfe{\0}\0", 6));
    EXPECT_FALSE(JsonPtr(gJsonReadFile(path_.c_str())));
}

TEST_F(JsonFile, WriteThenReadGivesTheSameDocument) {
    JsonPtr json(gJsonNewObject(L"b", gJsonNewArray(gJsonNewInt(1), gJsonNewReal(2.5), gJsonNewBoolean(true),
                                                    gJsonNewNull(), nullptr),
                                L"a", gJsonNewString(L"x\ty\U0001F600"), nullptr));
    ASSERT_TRUE(gJsonWriteFile(json.get(), path_.c_str()));
    // Members come out in name order, a before b, although b was added first. The tab is escaped,
    // while the emoji is written as its four UTF-8 bytes.
    EXPECT_EQ(get(), "{\"a\":\"x\\ty\xf0\x9f\x98\x80\",\"b\":[1,2.5,true,null]}");
    JsonPtr back(gJsonReadFile(path_.c_str()));
    ASSERT_TRUE(back);
    wchar_t *first = gJsonWriteTextual(json.get());
    wchar_t *second = gJsonWriteTextual(back.get());
    EXPECT_STREQ(first, second);
    gFree(first);
    gFree(second);

    // A value that cannot be written leaves the file alone.
    std::string before = get();
    JsonPtr scalar(gJsonNewInt(1));
    // A bare number cannot be a root, and that has to be found out before the file is truncated.
    EXPECT_FALSE(gJsonWriteFile(scalar.get(), path_.c_str()));
    EXPECT_EQ(get(), before);
}

// What is written reads back equal, bit for bit: reals of every magnitude
// and integers around the 53 bits a double holds exactly.
TEST_F(JsonFile, NumbersReadBackBitForBit) {
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(20240611);
    std::vector<double> reals = {123456789.5, -65.613616999999977, 0.1, -0.0, 5e-324, DBL_MAX, -DBL_MIN,
                                 9007199254740993.0, 1e22, 2.5e-8};
    while (reals.size() < 2000) {
        // Random bit patterns spread over the whole exponent range. Infinities and NaN are dropped
        // because JSON has no number for them.
        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            reals.push_back(value);
    }
    // From 2^53 upward a double cannot hold every integer: 2^53 + 1 would become 2^53, so integers
    // taken through a double would fail here.
    const int64_t edge = int64_t(1) << 53;
    std::vector<int64_t> integers = {INT64_MIN, INT64_MAX, 0, -1};
    for (int64_t delta = -3; delta <= 3; ++delta) {
        integers.push_back(edge + delta);
        integers.push_back(-edge + delta);
    }
    JsonPtr json(gJsonNewObject(L"reals", gJsonNewArray(nullptr), L"integers", gJsonNewArray(nullptr), nullptr));
    for (double value : reals)
        gJsonArrayPush(gJsonPathGet(json.get(), L"reals"), gJsonNewReal(value));
    for (int64_t value : integers)
        gJsonArrayPush(gJsonPathGet(json.get(), L"integers"), gJsonNewInt(value));

    wchar_t *text = gJsonWriteTextual(json.get());
    JsonPtr fromText(gJsonReadTextual(text));
    gFree(text);
    StreamPtr stream(gMemStream(0, 0));
    ASSERT_TRUE(gJsonWriteStream(json.get(), stream.get()));
    gStreamRewind(stream.get());
    JsonPtr fromStream(gJsonReadStream(stream.get()));
    ASSERT_TRUE(gJsonWriteFile(json.get(), path_.c_str()));
    JsonPtr fromFile(gJsonReadFile(path_.c_str()));

    // The same checks run on the document read back from wide text, from a stream and from a file.
    for (const gJson *back : {fromText.get(), fromStream.get(), fromFile.get()}) {
        ASSERT_NE(back, nullptr);
        const gJson *readReals = gJsonPathGet(back, L"reals");
        const gJson *readIntegers = gJsonPathGet(back, L"integers");
        ASSERT_EQ(gJsonArraySize(readReals), reals.size());
        ASSERT_EQ(gJsonArraySize(readIntegers), integers.size());
        for (size_t i = 0; i < reals.size(); ++i) {
            double value = gJsonGetReal(gJsonArrayAt(readReals, i));
            // A whole number such as 1e22 must come back as a real and not turn into an integer.
            EXPECT_TRUE(gJsonIsReal(gJsonArrayAt(readReals, i)));
            // The bytes are compared because == finds -0.0 equal to 0.0 and would miss a lost
            // sign.
            EXPECT_EQ(std::memcmp(&value, &reals[i], sizeof value), 0) << reals[i] << " read as " << value;
        }
        for (size_t i = 0; i < integers.size(); ++i)
            EXPECT_EQ(gJsonGetInt(gJsonArrayAt(readIntegers, i)), integers[i]);
    }
}

TEST_F(JsonFile, MissingFileRaisesTheOpenError) {
    // The parent directory does not exist, so opening fails for reading and for creating alike.
    std::wstring missing = path_ + L".missing/none.json";
    gErrorClear();
    EXPECT_EQ(gJsonReadFile(missing.c_str()), nullptr);
    EXPECT_NE(gErrorClass(), gErrNone);
    JsonPtr json(gJsonNew(gJsonTArray));
    EXPECT_FALSE(gJsonWriteFile(json.get(), missing.c_str()));
}
