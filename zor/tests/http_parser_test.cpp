/*
 * Checks that the incremental HTTP parser builds the same message no matter how its input is cut
 * up, and that it refuses bad, oversized or truncated input. ParseRequest and ParseResponse bind a
 * new parser to a new message, Feed pushes the pieces through, and Describe flattens the result
 * into one line to compare. A parser must be initialised with its target before it is fed, and
 * again before each further message. The body limit is shared by all parsers, so the test that
 * lowers it sets it back.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "network/http/body.h"
#include "network/http/parser.h"
#include "stream_text.h"
#include "zor/error.h"
#include "zor/stream.h"
#include "zor/strings.h"
#include "zor/vector.h"

namespace {

// Null becomes visible text, because building a std::string from a null pointer is undefined. It
// also keeps a missing value apart from an empty one.
std::string Narrow(const wchar_t *text)
{
    return text ? gStrtoutf8(text) : "(none)";
}

// Everything a parsed message holds, as one text to compare.
std::string Describe(gHttpHeader *header, const std::string &first, gStream *body)
{
    // Begins with a space before the version. ParseRequest adds one of its own after the URL,
    // which is why expected requests have two spaces there and responses one.
    std::string text = first + " v" + std::to_string(header->version) + (header->keepAlive ? " alive" : " close");
    for (uint64_t i = 0; i < gVectorSize(header->fields); ++i) {
        gHttpField *field = nullptr;
        gVectorAt(header->fields, i, &field);
        text += " [" + Narrow(field->name) + "=" + Narrow(field->value) + "]";
    }
    // Complete means the body is rewound: it reads from its start.
    if (body && gStreamTell(body) != 0)
        text += " (not rewound)";
    return text + " body=" + BodyOf(body);
}

// The pieces a text is fed in.
using Split = std::vector<size_t>;

Split Whole(size_t size) { return {size}; }

// The parentheses matter: they make size elements of 1, while braces would make a list of the two
// numbers size and 1. Whole relies on braces for its single element.
Split Bytes(size_t size) { return Split(size, 1); }

// Cuts the size into pieces of 1 to 17 bytes, from a fixed seed so that a failure can be repeated.
// The upper bound shrinks to what is left, for example 1 to 5 when 5 bytes remain, so the pieces
// add up to exactly the size.
Split Random(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Split pieces;
    while (size > 0) {
        size_t piece = std::uniform_int_distribution<size_t>(1, std::min<size_t>(size, 17))(random);
        pieces.push_back(piece);
        size -= piece;
    }
    return pieces;
}

// Six ways to cut each message: in one go, byte by byte, and four random patterns.
std::vector<Split> Splits(size_t size)
{
    std::vector<Split> splits = {Whole(size), Bytes(size)};
    for (unsigned seed = 1; seed <= 4; ++seed)
        splits.push_back(Random(size, seed));
    return splits;
}

// Feeds the pieces; true when the message completed with every byte taken.
bool Feed(gHttpParser *parser, const std::string &raw, const Split &split)
{
    size_t at = 0;
    for (size_t piece : split) {
        size_t consumed = 0;
        if (!xHttpParserFeed(parser, raw.data() + at, piece, &consumed))
            return false;
        // Each raw text holds one message, so a piece taken only in part means that the parser saw
        // the end too early.
        EXPECT_EQ(consumed, piece);
        at += piece;
    }
    // Can still be false after all pieces were accepted, when the message lacks its end. Callers
    // then report failed, just as for a parse error.
    return xHttpParserComplete(parser);
}

std::string ParseRequest(const std::string &raw, const Split &split)
{
    gHttpRequest *request = gHttpRequestNew(nullptr);
    gHttpParser *parser = xHttpParserMake();
    xHttpParserInitRequest(parser, gHttpRequestParser(), request);
    std::string text = "failed";
    if (Feed(parser, raw, split))
        text = Narrow(gHttpMethodName(request->method)) + " " + Narrow(gHttpRequestUrl(request)) + " " +
               Describe(&request->header, "", request->body);
    // The parser goes first, since it was set up to fill the request.
    xHttpParserFree(parser);
    gHttpRequestFree(request);
    return text;
}

std::string ParseResponse(const std::string &raw, const Split &split)
{
    gHttpResponse *response = gHttpResponseNew();
    gHttpParser *parser = xHttpParserMake();
    xHttpParserInitResponse(parser, gHttpResponseParser(), response);
    std::string text = "failed";
    if (Feed(parser, raw, split))
        text = std::to_string(response->code) + " " + Narrow(gHttpResponseReason(response)) +
               Describe(&response->header, "", response->body);
    xHttpParserFree(parser);
    gHttpResponseFree(response);
    return text;
}

struct Case {
    std::string raw;
    std::string parsed;
};

TEST(HttpParse, RequestsGiveTheSameMessageHoweverTheyArrive)
{
    // Far longer than the largest random piece of 17 bytes, so the value arrives over at least 177
    // pieces and must be joined.
    std::string longValue(3000, 'v');
    // The host goes into the URL and not into the field list, whatever its case: Host: srv:3001
    // with /repos/a%20b reads srv:3001/repos/a b. HTTP/1.1 shows as v0 and stays alive unless told
    // to close, HTTP/1.0 shows as v1 and closes. In the last row each accented letter is two UTF-8
    // bytes, which the byte-by-byte split tears apart, so text can be converted only once the
    // value is whole.
    const Case cases[] = {
        {"GET /repos/a%20b?x=1 HTTP/1.1\r\nHost: srv:3001\r\nX-ZOR-USER: ann\r\nAccept-Language: de-DE\r\n\r\n",
         "GET srv:3001/repos/a b?x=1  v0 alive [X-ZOR-USER=ann] [Accept-Language=de-DE] body="},
        {"POST http://h:3001/p HTTP/1.1\r\nContent-Length: 5\r\nContent-Type: application/json\r\n\r\nhello",
         "POST http://h:3001/p  v0 alive [Content-Length=5] [Content-Type=application/json] body=hello"},
        {"PUT /u HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
         "PUT /u  v0 alive [Transfer-Encoding=chunked] body=hello world"},
        {"GET /old HTTP/1.0\r\n\r\n", "GET /old  v1 close body="},
        {"DELETE /d HTTP/1.1\r\nHOST: upper\r\nConnection: close\r\nX-Empty:\r\nX-Long: " + longValue + "\r\n\r\n",
         "DELETE upper/d  v0 close [Connection=close] [X-Empty=] [X-Long=" + longValue + "] body="},
        {"PATCH /p HTTP/1.1\r\nContent-Length: 0\r\nX-Name: \xc3\xa9t\xc3\xa9\r\n\r\n",
         "PATCH /p  v0 alive [Content-Length=0] [X-Name=\xc3\xa9t\xc3\xa9] body="},
    };
    for (const Case &c : cases) {
        for (const Split &split : Splits(c.raw.size())) {
            SCOPED_TRACE(c.raw + " in " + std::to_string(split.size()) + " pieces");
            EXPECT_EQ(ParseRequest(c.raw, split), c.parsed);
        }
    }
}

TEST(HttpParse, ResponsesGiveTheSameMessageHoweverTheyArrive)
{
    // A reason sent by the server is kept, as in Made It. Without one the status table supplies
    // it: 404 gives Not Found, and 418, which has no text there, gives the fallback. The two 201
    // rows carry the same body, once chunked as 3 plus 2 bytes and once with a length of 5.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Type: text/plain\r\n\r\nhi",
         "200 OK v0 alive [Content-Length=2] [Content-Type=text/plain] body=hi"},
        {"HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n", "404 Not Found v0 alive [Content-Length=0] body="},
        {"HTTP/1.1 418\r\nContent-Length: 0\r\n\r\n", "418 Internal Error v0 alive [Content-Length=0] body="},
        {"HTTP/1.1 201 Made It\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n",
         "201 Made It v0 alive [Transfer-Encoding=chunked] body=abcde"},
        {"HTTP/1.1 201 Made It\r\nContent-Length: 5\r\n\r\nabcde",
         "201 Made It v0 alive [Content-Length=5] body=abcde"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nx", "200 OK v1 close [Content-Length=1] body=x"},
    };
    for (const Case &c : cases) {
        for (const Split &split : Splits(c.raw.size())) {
            SCOPED_TRACE(c.raw + " in " + std::to_string(split.size()) + " pieces");
            EXPECT_EQ(ParseResponse(c.raw, split), c.parsed);
        }
    }
}

TEST(HttpParse, MalformedInputFailsWithBadMessage)
{
    struct Bad {
        bool request;
        std::string raw;
    };
    // Each row breaks one rule, such as a field line without a colon or a chunk size zz that is
    // not hexadecimal. The long field has 81 * 1024 = 82944 bytes, while the 3000 used earlier
    // pass, so header size is bounded. Status 600 fails although 418 is accepted: a code may lack
    // a text but must be in range.
    const Bad cases[] = {
        {true, "OPTIONS / HTTP/1.1\r\n\r\n"},
        {true, "GET / HTTP/1.1\r\nBad Header\r\n\r\n"},
        {true, "GET / HTTP/1.1\r\nContent-Length: x\r\n\r\n"},
        {true, "GARBAGE\r\n\r\n"},
        {true, "GET / HTTP/1.1\r\nX: " + std::string(81 * 1024, 'h') + "\r\n\r\n"},
        {false, "HTTP/1.1 abc OK\r\n\r\n"},
        {false, "HTTP/1.1 600\r\nContent-Length: 0\r\n\r\n"},
        {false, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"},
    };
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.raw.substr(0, 60));
        // Both messages are made for every row, so the cleanup is the same whichever one the
        // parser fills.
        gHttpRequest *request = gHttpRequestNew(nullptr);
        gHttpResponse *response = gHttpResponseNew();
        gHttpParser *parser = xHttpParserMake();
        if (c.request)
            xHttpParserInitRequest(parser, gHttpRequestParser(), request);
        else
            xHttpParserInitResponse(parser, gHttpResponseParser(), response);
        // Cleared per row, or an EBADMSG left by the previous row would satisfy the check.
        gErrorClear();
        EXPECT_FALSE(xHttpParserFeed(parser, c.raw.data(), c.raw.size(), nullptr));
        EXPECT_EQ(gErrorCode(), EBADMSG);
        xHttpParserFree(parser);
        gHttpResponseFree(response);
        gHttpRequestFree(request);
    }
}

TEST(HttpParse, BodiesBeyondTheLimitAreRefused)
{
    xHttpSetBodyLimit(10);
    // The first message is refused on its declared length of 11, before any body byte arrives. The
    // second declares no total: its first chunk of 6 fits into 10, and the next would bring it to
    // 12.
    for (const char *raw : {"POST / HTTP/1.1\r\nContent-Length: 11\r\n\r\n",
                            "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nabcdef\r\n6\r\nghijkl\r\n"}) {
        SCOPED_TRACE(raw);
        gHttpRequest *request = gHttpRequestNew(nullptr);
        gHttpParser *parser = xHttpParserMake();
        xHttpParserInitRequest(parser, gHttpRequestParser(), request);
        EXPECT_FALSE(xHttpParserFeed(parser, raw, strlen(raw), nullptr));
        xHttpParserFree(parser);
        gHttpRequestFree(request);
    }
    // A body of exactly 10 bytes is still allowed. The 49 is the length of the raw text, 39 bytes
    // of header and 10 of body, and must change along with it.
    EXPECT_EQ(ParseRequest("POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123456789", Whole(49)).substr(0, 4),
              "POST");
    // Later tests in this process would otherwise run with the limit of 10.
    xHttpSetBodyLimit(0);
}

TEST(HttpParse, BytesAfterACompleteMessageStayWithTheCaller)
{
    std::string first = "GET /one HTTP/1.1\r\nX-ZOR-USER: ann\r\n\r\n";
    std::string second = "GET /two HTTP/1.1\r\n\r\n";
    std::string both = first + second;
    gHttpRequest *request = gHttpRequestNew(nullptr);
    gHttpParser *parser = xHttpParserMake();
    xHttpParserInitRequest(parser, gHttpRequestParser(), request);
    size_t consumed = 0;
    // Both messages are offered at once, but only the first 38 of the 59 bytes are taken. The
    // caller has to pass on the rest itself.
    ASSERT_TRUE(xHttpParserFeed(parser, both.data(), both.size(), &consumed));
    ASSERT_TRUE(xHttpParserComplete(parser));
    EXPECT_EQ(consumed, first.size());
    EXPECT_STREQ(gHttpRequestPath(request), L"/one");

    // The next message on the same request carries only its own account.
    xHttpParserInitRequest(parser, gHttpRequestParser(), request);
    // The offset and length are computed from the old consumed before the call overwrites it with
    // the new count.
    ASSERT_TRUE(xHttpParserFeed(parser, both.data() + consumed, both.size() - consumed, &consumed));
    ASSERT_TRUE(xHttpParserComplete(parser));
    EXPECT_EQ(consumed, second.size());
    EXPECT_STREQ(gHttpRequestPath(request), L"/two");
    // gHttpRequestReset alone keeps the account, so it would not be enough to get null here.
    EXPECT_EQ(gHttpRequestUser(request), nullptr);
    xHttpParserFree(parser);
    gHttpRequestFree(request);
}

TEST(HttpParse, EndOfConnectionCompletesOnlyAMessageThatEndsThere)
{
    gHttpResponse *response = gHttpResponseNew();
    gHttpParser *parser = xHttpParserMake();
    // With neither a length nor chunks, only the closing of the connection ends this body. Feeding
    // therefore takes all bytes without completing, and xHttpParserFinish is what completes the
    // message.
    std::string untilClose = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nrest";
    xHttpParserInitResponse(parser, gHttpResponseParser(), response);
    ASSERT_TRUE(xHttpParserFeed(parser, untilClose.data(), untilClose.size(), nullptr));
    EXPECT_FALSE(xHttpParserComplete(parser));
    EXPECT_TRUE(xHttpParserFinish(parser));
    EXPECT_EQ(BodyOf(response->body), "rest");

    std::string cut = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc";
    xHttpParserInitResponse(parser, gHttpResponseParser(), response);
    // Three of ten promised bytes are no error yet, as more could follow. Only the end of the
    // connection turns the gap into EBADMSG.
    ASSERT_TRUE(xHttpParserFeed(parser, cut.data(), cut.size(), nullptr));
    EXPECT_FALSE(xHttpParserFinish(parser));
    EXPECT_EQ(gErrorCode(), EBADMSG);
    xHttpParserFree(parser);
    gHttpResponseFree(response);
}

} // namespace
