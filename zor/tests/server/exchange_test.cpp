/*
 * Talks plain HTTP to a running server and checks how it frames replies, keeps or closes
 * connections, unpacks bodies and enforces its limits on time, size and connections per address.
 * Each test starts a server with the settings it needs. Exchange serves for a single request,
 * while a RawConnection stays open, so that a test can send a request in pieces, read several
 * replies and wait for the end. Compress and Inflate hand windowBits on to zlib, which thereby
 * picks the wrapping around the data.
 */
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "server_support.h"
#include "zor/json.h"

namespace {

std::string Compress(const std::string &bytes, int windowBits)
{
    // The braces zero the allocator fields, which zlib reads during the init call; null there
    // selects its default allocators.
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // The whole output must fit, as deflate is called just once with Z_FINISH. compressBound
    // allows for the zlib wrapping, and the 64 spare octets cover a larger one such as gzip's.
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
    // The buffer does not grow, so the result holds at most 65536 octets.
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
    // MAX_WBITS is 15; adding 16 makes zlib expect a gzip header and trailer. Unpacked, the body
    // must equal the one sent without compression.
    EXPECT_EQ(Inflate(zipped.body, 16 + MAX_WBITS), reply.body);
}

TEST_F(ExchangeTest, KeepAliveCarriesRequestsOneAfterAnother)
{
    ASSERT_TRUE(Start(Configuration("\"timeout\":30,\"maxconn\":50")));
    RawConnection connection(port());
    for (int i = 0; i < 3; ++i) {
        // The request is refused with 400 on purpose: an error status alone must not end a
        // connection that is to be kept. The limit stays at max=50 in all three replies and does
        // not count down.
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
    // With plain MAX_WBITS the data gets the zlib wrapping, which is what HTTP means by the coding
    // "deflate".
    RawReply made = Exchange(port(), "POST", "/repos", Compress(query, MAX_WBITS),
                             "Content-Type: application/json\r\nContent-Encoding: deflate\r\n" + kAdmin);
    EXPECT_EQ(made.status, 200) << made.body;
    RawReply broken = Exchange(port(), "POST", "/repos", "not deflate", "Content-Encoding: deflate\r\n");
    EXPECT_EQ(broken.status, 400);
}

TEST_F(ExchangeTest, RequestsThatCannotBeReadAreAnsweredThenClosed)
{
    ASSERT_TRUE(Start(Configuration()));
    // The fields take 9 octets ("X-F0: v" and CR LF) to 12 octets ("X-F8999: v" and CR LF), about
    // 107,000 in all. The 431 below may come from their number or from their size; the test does
    // not tell these apart.
    std::string manyFields;
    for (int i = 0; i < 9000; ++i)
        manyFields += "X-F" + std::to_string(i) + ": v\r\n";
    const std::string chunked = "POST /repos HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n" + kAdmin + "\r\n";
    // OPTIONS is a standard method that is not served here, hence 405, while FROB is no known
    // method, hence 501. The explicit length 11 keeps the zero octets of the binary request. In
    // the last case the size 3 takes "abc", and "XX" stands where CR LF has to be; the login is
    // sent along so that the refusal cannot be for want of one.
    struct Case {
        std::string request;
        int status;
    } cases[] = {
        {"OPTIONS /repos HTTP/1.1\r\nHost: x\r\n\r\n", 405},
        {"FROB /repos HTTP/1.1\r\nHost: x\r\n\r\n", 501},
        {"GARBAGE\r\n\r\n", 400},
        {std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11), 400},
        {"GET /repos HTTP/1.1\r\nHost: x\r\n" + manyFields + "\r\n", 431},
        {"GET /repos/" + std::string(4096, 'x') + "/vic/tim2 HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"GET /repos/vic/tim%00zz HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        // Chunk data must be followed by CR LF.
        {chunked + "3\r\nabcXX0\r\n\r\n", 400},
    };
    // Every case needs a connection of its own, since the server closes it after the reply.
    for (const Case &c : cases) {
        RawConnection connection(port());
        ASSERT_TRUE(connection.send(c.request));
        RawReply reply = connection.read();
        // Only the first 40 octets go into a message, as some of the requests are very long.
        EXPECT_TRUE(reply.ok) << c.request.substr(0, 40);
        EXPECT_EQ(reply.status, c.status) << c.request.substr(0, 40);
        EXPECT_EQ(reply.field("connection"), "close") << c.request.substr(0, 40);
        EXPECT_TRUE(connection.closedWithoutReply()) << c.request.substr(0, 40);
        // HTTP requires a 405 reply to list the allowed methods.
        if (c.status == 405) {
            EXPECT_EQ(reply.field("allow"), "GET, HEAD, POST, PUT, DELETE");
        }
    }
}

TEST_F(ExchangeTest, EveryTrailerFieldOfAChunkedBodyArrives)
{
    ASSERT_TRUE(Start(Configuration()));
    // The login comes last, in the trailer: the repository is made only
    // when both of its fields arrive.
    std::string query = "{\"query\":{\"owner\":\"ann\",\"name\":\"plan\"}}";
    char size[16];
    // Chunk sizes are written in hexadecimal: the 39 octets of the query give "27".
    std::snprintf(size, sizeof size, "%zx", query.size());
    RawConnection connection(port());
    // The chunk of size 0 ends the data. The login lines after it are the trailer, and the empty
    // line after them ends the request.
    ASSERT_TRUE(connection.send("POST /repos HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                                "Trailer: X-ZOR-USER, X-ZOR-CODE\r\n\r\n" +
                                std::string(size) + "\r\n" + query + "\r\n0\r\n" + kAdmin + "\r\n"));
    RawReply reply = connection.read();
    EXPECT_EQ(reply.status, 200) << reply.body;
}

TEST_F(ExchangeTest, SlowHeadsAreCutOff)
{
    ASSERT_TRUE(Start(Configuration("\"headertimeout\":0.2")));
    // A head that keeps trickling in, each piece well within the idle
    // limit, is cut off once it has taken longer than allowed. A machine
    // too busy to keep the pace meets the idle limit instead. The pieces
    // go on for far longer than a loaded machine needs to cut it.
    RawConnection slow(port());
    // The empty line that would end the head is never sent, so the request stays incomplete
    // however many fields follow.
    ASSERT_TRUE(slow.send("GET /repos HTTP/1.1\r\n"));
    bool cut = false;
    // The server's close may show while waiting or only when the next send fails; either counts as
    // cut. The bound of 600 ends the test if the server never closes.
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
    // The first three connections fill the limit by being open, without having sent anything. They
    // are opened in this order, which makes d the fourth.
    RawConnection a(port()), b(port()), c(port());
    RawConnection d(port());
    EXPECT_TRUE(d.closedWithoutReply());
    // The refusal concerns the newcomer only; a connection accepted earlier is still served.
    ASSERT_TRUE(a.send("GET /repos HTTP/1.1\r\nHost: x\r\n" + kAdmin + "\r\n"));
    EXPECT_EQ(a.read().status, 200);
}

TEST_F(ExchangeTest, PeersAreCountedByAddressOverIPv6AndIPv4Alike)
{
    ASSERT_TRUE(Start(Configuration("\"peerconn\":2", "::")));
    // An IPv4 peer counts the same whether it comes as IPv4 or mapped into
    // IPv6; the IPv6 loopback is a peer of its own.
    struct Case {
        std::string first, second, third;
        bool thirdRefused;
    } cases[] = {
        {"::1", "::1", "::1", true},
        {"127.0.0.1", "::ffff:127.0.0.1", "127.0.0.1", true},
        {"::1", "::1", "127.0.0.1", false},
    };
    for (const Case &c : cases) {
        RawConnection first(c.first, port()), second(c.second, port());
        ASSERT_TRUE(first.connected() && second.connected()) << c.first;
        // Reading both replies before the third connection opens makes sure that the server has
        // accepted and counted the first two. HTTP/1.1 keeps them open unless told otherwise, so
        // they still hold their places.
        ASSERT_TRUE(first.send("GET /repos HTTP/1.1\r\nHost: x\r\n" + kAdmin + "\r\n"));
        ASSERT_TRUE(second.send("GET /repos HTTP/1.1\r\nHost: x\r\n" + kAdmin + "\r\n"));
        EXPECT_EQ(first.read().status, 200);
        EXPECT_EQ(second.read().status, 200);
        RawConnection third(c.third, port());
        if (c.thirdRefused) {
            EXPECT_TRUE(third.closedWithoutReply()) << c.third;
        } else {
            ASSERT_TRUE(third.send("GET /repos HTTP/1.1\r\nHost: x\r\n" + kAdmin + "\r\n"));
            EXPECT_EQ(third.read().status, 200) << c.third;
        }
    }
}

} // namespace
