#include <zlib.h>

#include <string>

#include "server_support.h"
#include "zor/json.h"

namespace {

std::string Compress(const std::string &bytes, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(compressBound(bytes.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string Inflate(const std::string &bytes, int windowBits)
{
    z_stream stream{};
    inflateInit2(&stream, windowBits);
    std::string out(1 << 16, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

using ExchangeTest = ServerTest;

TEST_F(ExchangeTest, AnUnknownPathGetsTheErrorBody)
{
    ASSERT_TRUE(Start(Configuration()));
    RawReply reply = Exchange(port(), "GET", "/other/path");
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.field("content-type"), "application/json");
    EXPECT_EQ(reply.field("content-charset"), "UTF-8");
    EXPECT_EQ(reply.field("connection"), "close");
    EXPECT_TRUE(reply.closed);
    gJson *body = reply.json();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(gJsonPathGetInt(body, L"error.code"), 404);
    EXPECT_STREQ(gJsonPathGetString(body, L"error.message"), L"Not Found");
    gJsonFree(body);

    RawReply zipped = Exchange(port(), "GET", "/other/path", "", "Accept-Encoding: gzip\r\n");
    EXPECT_EQ(zipped.field("content-encoding"), "gzip");
    EXPECT_EQ(Inflate(zipped.body, 16 + MAX_WBITS), reply.body);
}

TEST_F(ExchangeTest, KeepAliveCarriesRequestsOneAfterAnother)
{
    ASSERT_TRUE(Start(Configuration("\"timeout\":30,\"maxconn\":50")));
    RawConnection connection(port());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(connection.send("DELETE /repos/ann HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n"));
        RawReply reply = connection.read();
        ASSERT_TRUE(reply.ok) << i;
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.field("keep-alive"), "timeout=30, max=50");
        EXPECT_EQ(reply.field("connection"), "Keep-Alive");
    }
    // A request that asks to close gets its reply, then the end.
    ASSERT_TRUE(connection.send("GET /repos HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + kAdmin + "\r\n"));
    RawReply last = connection.read();
    EXPECT_EQ(last.status, 200);
    EXPECT_EQ(last.field("connection"), "close");
    EXPECT_TRUE(connection.closedWithoutReply());
}

TEST_F(ExchangeTest, CompressedBodiesReachTheRouteInflated)
{
    ASSERT_TRUE(Start(Configuration()));
    std::string query = "{\"query\":{\"owner\":\"ann\",\"name\":\"plan\"}}";
    RawReply made = Exchange(port(), "POST", "/repos", Compress(query, MAX_WBITS),
                             "Content-Type: application/json\r\nContent-Encoding: deflate\r\n" + kAdmin);
    EXPECT_EQ(made.status, 200) << made.body;
    RawReply broken = Exchange(port(), "POST", "/repos", "not deflate", "Content-Encoding: deflate\r\n");
    EXPECT_EQ(broken.status, 400);
}

TEST_F(ExchangeTest, UnparsableRequestsEndTheConnectionWithoutReply)
{
    ASSERT_TRUE(Start(Configuration()));
    for (const char *request : {"OPTIONS /repos HTTP/1.1\r\nHost: x\r\n\r\n", "GARBAGE\r\n\r\n"}) {
        RawConnection connection(port());
        ASSERT_TRUE(connection.send(request));
        EXPECT_TRUE(connection.closedWithoutReply()) << request;
    }
}

TEST_F(ExchangeTest, SlowHeadsAreCutOff)
{
    ASSERT_TRUE(Start(Configuration("\"headertimeout\":0.2")));
    // A head that keeps trickling in, each piece well within the idle
    // limit, is cut off once it has taken longer than allowed. A machine
    // too busy to keep the pace meets the idle limit instead. The pieces
    // go on for far longer than a loaded machine needs to cut it.
    RawConnection slow(port());
    ASSERT_TRUE(slow.send("GET /repos HTTP/1.1\r\n"));
    bool cut = false;
    for (int i = 0; i < 600 && !cut; ++i)
        cut = slow.closedWithoutReply(50) || !slow.send("X-Slow: 1\r\n");
    EXPECT_TRUE(cut);

    // A silent connection is dropped too.
    RawConnection silent(port());
    EXPECT_TRUE(silent.closedWithoutReply());
}

TEST_F(ExchangeTest, TheFourthConnectionOfOneAddressIsRefused)
{
    // Heads may take their time here: only the refusal closes a connection
    // within the wait.
    ASSERT_TRUE(Start(Configuration("\"headertimeout\":120,\"peerconn\":3")));
    RawConnection a(port()), b(port()), c(port());
    RawConnection d(port());
    EXPECT_TRUE(d.closedWithoutReply());
    ASSERT_TRUE(a.send("GET /repos HTTP/1.1\r\nHost: x\r\n" + kAdmin + "\r\n"));
    EXPECT_EQ(a.read().status, 200);
}

} // namespace
