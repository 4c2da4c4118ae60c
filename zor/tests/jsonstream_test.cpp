#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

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

StreamPtr memoryWith(const std::string &bytes) {
    StreamPtr stream(gMemStream(0, 0));
    gStreamWrite(stream.get(), bytes.data(), bytes.size());
    gStreamRewind(stream.get());
    return stream;
}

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
        int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        narrow_ = pattern;
        path_ = std::wstring(narrow_.begin(), narrow_.end());
    }
    void TearDown() override { std::remove(narrow_.c_str()); }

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
    EXPECT_EQ(contents(out.get()), text);
}

TEST(JsonStream, ShortAndBadInput) {
    for (const char *text : {"[]", "{}", " []", "[1]"}) {
        StreamPtr stream = memoryWith(text);
        EXPECT_TRUE(JsonPtr(gJsonReadStream(stream.get()))) << text;
    }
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

    put(std::string("\xff\xfe{\0}\0", 6));
    EXPECT_FALSE(JsonPtr(gJsonReadFile(path_.c_str())));
}

TEST_F(JsonFile, WriteThenReadGivesTheSameDocument) {
    JsonPtr json(gJsonNewObject(L"b", gJsonNewArray(gJsonNewInt(1), gJsonNewReal(2.5), gJsonNewBoolean(true),
                                                    gJsonNewNull(), nullptr),
                                L"a", gJsonNewString(L"x\ty\U0001F600"), nullptr));
    ASSERT_TRUE(gJsonWriteFile(json.get(), path_.c_str()));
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
    EXPECT_FALSE(gJsonWriteFile(scalar.get(), path_.c_str()));
    EXPECT_EQ(get(), before);
}

TEST_F(JsonFile, MissingFileRaisesTheOpenError) {
    std::wstring missing = path_ + L".missing/none.json";
    gErrorClear();
    EXPECT_EQ(gJsonReadFile(missing.c_str()), nullptr);
    EXPECT_NE(gErrorClass(), gErrNone);
    JsonPtr json(gJsonNew(gJsonTArray));
    EXPECT_FALSE(gJsonWriteFile(json.get(), missing.c_str()));
}
