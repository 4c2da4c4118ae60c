/*
 * Sends requests through the HTTP client to a server on the loopback address and checks the reply,
 * the bytes that arrived and the number of connections, which tells a reused connection from a new
 * one or a retry. A test that needs a server gives it a function choosing the answer to each
 * request, then points the fixture's request at its port. The server is a local of the test, so it
 * is gone before TearDown frees the request. The header and the bare transport are also tested on
 * their own.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "network/tcp/tcp_internal.h"
#include "stream_text.h"
#include "zor/error.h"
#include "zor/httpclient.h"
#include "zor/i18n.h"
#include "zor/json.h"
#include "zor/notify.h"
#include "zor/stream.h"
#include "zor/strings.h"

namespace {

// Null gives an empty string, so a missing text fails a comparison instead of ending the program.
std::string Narrow(const wchar_t *text)
{
    return text ? gStrtoutf8(text) : "";
}

// A port where nothing listens: bound once, then released.
int FreePort()
{
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(probe, reinterpret_cast<sockaddr *>(&address), length);
    // The port was left at 0, so bind chose a free one, and this call tells which.
    getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

// Holds the one request of a test and frees it in TearDown before the language is closed. Tests
// read the reply through that request and do not free it.
class HttpClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        gI18nInit();
        gI18nSetCurrentLang(L"en-US");
    }
    void TearDown() override
    {
        gHttpRequestFree(request);
        gI18nDeinit();
    }

    // Meant for one call in a test: a second would replace the stored pointer without freeing the
    // first request.
    gHttpRequest *RequestTo(int port, const wchar_t *path = L"/x")
    {
        request = gHttpRequestNew(nullptr);
        gHttpRequestFormatUrl(request, L"http://127.0.0.1:%d%s", port, path);
        return request;
    }

    gHttpRequest *request = nullptr;
};

// The extra fields are whole header lines, each with its own "\r\n" at the end.
LoopbackAnswer Ok(const std::string &body = "ok", const std::string &fields = "")
{
    return {LoopbackServer::Reply(200, body, fields)};
}

TEST_F(HttpClient, NothingListeningGivesTheMadeUpServiceUnavailable)
{
    RequestTo(FreePort());
    // A failed connection still gives a reply: code 503 with a JSON body holding error.code and
    // error.message, so callers need no separate path for it. The error message of the reply is
    // built from both, as "503: " and the text.
    gHttpResponse *reply = gHttpRequestGet(request);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(gHttpResponseCode(reply), 503);
    EXPECT_FALSE(gHttpResponseOk(reply));
    EXPECT_EQ(gErrorClass(), gErrSrv);
    gJson *body = gJsonReadStream(gHttpResponseBody(reply));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(gJsonPathGetInt(body, L"error.code"), 503);
    std::string line = "503: " + Narrow(gJsonPathGetString(body, L"error.message"));
    gJsonFree(body);
    EXPECT_EQ(Narrow(gHttpResponseErrorMsg(reply)), line);
    // A failed connection must not look like a cancellation by the user.
    EXPECT_FALSE(gHttpRequestUsrbrk(request));
}

TEST_F(HttpClient, KeptConnectionServesTheNextSendUntilTheServerSaysClose)
{
    int replies = 0;
    LoopbackServer server([&](const LoopbackRequest &) {
        // The second reply announces the close. Sends one and two therefore share a connection,
        // and the third has to open another.
        return ++replies == 2 ? Ok("two", "Connection: close\r\n") : Ok("one");
    });
    RequestTo(server.port());
    for (const char *expected : {"one", "two"}) {
        gHttpResponse *reply = gHttpRequestGet(request);
        ASSERT_EQ(gHttpResponseCode(reply), 200);
        EXPECT_EQ(BodyOf(gHttpResponseBody(reply)), expected);
        gHttpRequestReset(request);
    }
    EXPECT_EQ(server.connections(), 1);
    ASSERT_EQ(gHttpResponseCode(gHttpRequestGet(request)), 200);
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(HttpClient, HeadCarriesTheAbsoluteUrlTheHostRuleAndTheGzipBody)
{
    LoopbackServer server([](const LoopbackRequest &) { return Ok(); });
    RequestTo(server.port(), L"/repos/a b");
    // Both fields are set in unusual letter case to show that names are compared without regard to
    // case: the client's own Host and Connection lines win and the values given here appear
    // nowhere in the head.
    gHttpRequestSetField(request, L"host", L"elsewhere");
    gHttpRequestSetField(request, L"CONNECTION", L"upgrade");
    gHttpRequestSetAccount(request, L"ann", L"c0de");
    gJson *json = gJsonNew(gJsonTObject);
    gJsonPathSetString(json, L"query.name", L"plan");
    ASSERT_TRUE(gHttpRequestSetJson(request, json));
    gJsonFree(json);
    ASSERT_EQ(gHttpResponseCode(gHttpRequestPost(request)), 200);

    std::vector<LoopbackRequest> seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    const std::string &head = seen[0].head;
    std::string port = std::to_string(server.port());
    // The request line carries the whole URL and not just the path, and the space in "a b" is sent
    // as %20.
    EXPECT_EQ(head.rfind("POST http://127.0.0.1:" + port + "/repos/a%20b HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nHost: 127.0.0.1:" + port + "\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.find("elsewhere"), std::string::npos);
    EXPECT_EQ(head.find("upgrade"), std::string::npos);
    EXPECT_NE(head.find("\r\nConnection: Keep-Alive\r\n"), std::string::npos);
    EXPECT_NE(head.find("\r\nX-ZOR-USER: ann\r\n"), std::string::npos);
    EXPECT_NE(head.find("\r\nAccept-Encoding: gzip\r\n"), std::string::npos);
    EXPECT_NE(head.find("\r\nContent-Encoding: gzip\r\n"), std::string::npos);

    gStream *zipped = StreamOf(seen[0].body);
    // The body travels compressed, so it is unpacked before it is compared with the exact JSON
    // text.
    gStream *plain = gStreamUncompress(zipped, L"gzip");
    EXPECT_EQ(BodyOf(plain), R"({"query":{"name":"plan"}})");
    gStreamFree(plain);
    gStreamFree(zipped);

    // A retry of the same request does not compress the body again.
    ASSERT_EQ(gHttpResponseCode(gHttpRequestPost(request)), 200);
    // Equal bytes in both sends: a body compressed a second time would differ from the first.
    EXPECT_EQ(server.requests()[1].body, seen[0].body);
}

TEST_F(HttpClient, HostLineLeavesOutTheSchemesDefaultPort)
{
    // No connection is made here. The client is put together by hand and its header writer called
    // directly, since a test server could not listen on the default port as a matter of course.
    gHttpClient *client = gHttpClientNew(L"example.com", 80);
    request = gHttpRequestNew(L"http://example.com/p");
    gHttpRequestSetMethod(request, gHttpGet);
    client->request = request;
    gChunk chunk = {nullptr, 0, 0};
    ASSERT_TRUE(gHttpClientClass()->writeHeader(&client->echo, &chunk));
    std::string head(reinterpret_cast<char *>(chunk.base), chunk.size);
    EXPECT_EQ(head.rfind("GET http://example.com/p HTTP/1.1\r\nHost: example.com\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("Content-Length: 0\r\n"), std::string::npos);
    // The request has no body, so after the header the client goes straight on to reading the
    // reply.
    EXPECT_EQ(client->state, gActionRead);
    gHttpClientFree(client);
}

TEST_F(HttpClient, GzippedReplyIsDecompressed)
{
    gStream *plain = StreamOf(std::string(5000, 'z'));
    gStream *zipped = gStreamCompress(plain, L"gzip");
    std::string bytes = BodyOf(zipped);
    gStreamFree(zipped);
    gStreamFree(plain);
    LoopbackServer server([&](const LoopbackRequest &) { return Ok(bytes, "Content-Encoding: gzip\r\n"); });
    RequestTo(server.port());
    gHttpResponse *reply = gHttpRequestGet(request);
    ASSERT_EQ(gHttpResponseCode(reply), 200);
    EXPECT_EQ(BodyOf(gHttpResponseBody(reply)), std::string(5000, 'z'));
    // The encoding is cleared once the body is unpacked, so that a caller does not try to unpack
    // it again.
    EXPECT_EQ(gHttpResponseContentEncoding(reply), nullptr);
}

TEST_F(HttpClient, StalledServerEndsTheSendAfterTheInactivityLimitWithoutRetry)
{
    // The server sends nothing and keeps the connection open, so it is the inactivity limit that
    // has to end the send.
    LoopbackServer server([](const LoopbackRequest &) { return LoopbackAnswer{"", false, true}; });
    RequestTo(server.port());
    gHttpRequestSetTimeout(request, 150);
    auto started = std::chrono::steady_clock::now();
    gHttpResponse *reply = gHttpRequestGet(request);
    auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(gHttpResponseCode(reply), 503);
    // One connection means the timeout was not tried again, unlike a reply that is cut short.
    EXPECT_EQ(server.connections(), 1);
    // Well below the default limit of 30 s, far above a loaded machine's 150 ms.
    EXPECT_LT(elapsed, std::chrono::seconds(20));
}

TEST_F(HttpClient, ReusedConnectionRunsUnderTheInactivityLimit)
{
    int replies = 0;
    LoopbackServer server([&](const LoopbackRequest &) {
        return ++replies == 1 ? Ok() : LoopbackAnswer{"", false, true};
    });
    RequestTo(server.port());
    // The limit holds for the first exchange too: it must be far above what
    // a loaded machine takes for it.
    gHttpRequestSetTimeout(request, 1000);
    ASSERT_EQ(gHttpResponseCode(gHttpRequestGet(request)), 200);
    // The second exchange stalls on the kept connection. The 503 shows that the limit is in force
    // there too, and the count of 1 that no new connection was opened for it.
    EXPECT_EQ(gHttpResponseCode(gHttpRequestGet(request)), 503);
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(HttpClient, KeptConnectionCountsItsLimitFromTheNextSend)
{
    LoopbackServer server([](const LoopbackRequest &) { return Ok(); });
    RequestTo(server.port());
    ASSERT_EQ(gHttpResponseCode(gHttpRequestGet(request)), 200);
    // The loop last read the clock during the first send: it stands behind
    // by longer than the limit, as after a client that worked a minute
    // between two sends.
    uv_loop_t *loop = request->client->transport->loop;
    // libuv starts timers from this stored time in milliseconds. Set back by 60 s, it would make a
    // limit of 30 s end 30 s in the past, and the send would time out at once unless the clock is
    // read anew first. The minimum keeps the unsigned value from wrapping below zero.
    loop->time -= std::min<uint64_t>(loop->time, 60000);
    gHttpRequestReset(request);
    EXPECT_EQ(gHttpResponseCode(gHttpRequestGet(request)), 200);
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(HttpClient, ReplyCutShortByTheServerIsAFailedAttempt)
{
    LoopbackServer server([](const LoopbackRequest &request) {
        // The first connection promises 10 bytes, delivers 3 and closes. The client must not hand
        // out "abc" but try again, which gives the second connection and the whole body.
        if (request.connection == 0)
            return LoopbackAnswer{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true};
        return Ok("0123456789");
    });
    RequestTo(server.port());
    gHttpResponse *reply = gHttpRequestGet(request);
    EXPECT_EQ(gHttpResponseCode(reply), 200);
    EXPECT_EQ(BodyOf(gHttpResponseBody(reply)), "0123456789");
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(HttpClient, ReplyEndingWithTheConnectionIsComplete)
{
    LoopbackServer server([](const LoopbackRequest &) {
        // Without a Content-Length the close marks the end of the body, so here it is no failure
        // and there is no second attempt.
        return LoopbackAnswer{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the end", true};
    });
    RequestTo(server.port());
    gHttpResponse *reply = gHttpRequestGet(request);
    EXPECT_EQ(gHttpResponseCode(reply), 200);
    EXPECT_EQ(BodyOf(gHttpResponseBody(reply)), "until the end");
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(HttpClient, KeptConnectionClosedMeanwhileCostsOneAttempt)
{
    LoopbackServer server([](const LoopbackRequest &) {
        LoopbackAnswer answer = Ok();
        answer.close = true; // says keep-alive, closes anyway
        return answer;
    });
    RequestTo(server.port());
    ASSERT_EQ(gHttpResponseCode(gHttpRequestGet(request)), 200);
    // This send finds the kept connection closed by the server. It connects anew within the same
    // call, and the caller sees just the 200.
    ASSERT_EQ(gHttpResponseCode(gHttpRequestGet(request)), 200);
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(HttpClient, BytesAfterTheReplyKeepTheConnectionFromReuse)
{
    LoopbackServer server([](const LoopbackRequest &) {
        // The body is 2 bytes long and the rest belongs to no request. On a reused connection
        // those bytes would be taken for the start of the next reply, so the client has to drop
        // it, hence two connections.
        return LoopbackAnswer{LoopbackServer::Reply(200, "ok") + "HTTP/1.1 200 OK\r\n"};
    });
    RequestTo(server.port());
    ASSERT_EQ(gHttpResponseCode(gHttpRequestGet(request)), 200);
    ASSERT_EQ(gHttpResponseCode(gHttpRequestGet(request)), 200);
    EXPECT_EQ(server.connections(), 2);
}

struct Receiver {
    // Must stay the first member: ReceiverOf turns a pointer to this table back into one to the
    // whole receiver.
    gNotify table;
    int asked = 0;
    int breakAt = 0; // 0: never
    std::vector<std::wstring> progress;
};

Receiver *ReceiverOf(gNotify *notify)
{
    return reinterpret_cast<Receiver *>(notify);
}

// The callbacks find their receiver through the notify pointer they are called with and keep no
// address of it, so returning the receiver by value does not break them.
Receiver MakeReceiver(int breakAt)
{
    Receiver receiver;
    gNotifyInit(&receiver.table);
    receiver.breakAt = breakAt;
    receiver.table.progress = [](gNotify *notify, const wchar_t *text) { ReceiverOf(notify)->progress.push_back(text); };
    receiver.table.isUsrbrk = [](gNotify *notify) {
        Receiver *self = ReceiverOf(notify);
        // True for one question alone, the one numbered breakAt. The count is raised before the
        // comparison and so starts at 1, which is why 0 never matches.
        return ++self->asked == self->breakAt;
    };
    return receiver;
}

TEST_F(HttpClient, ProgressIsReportedAndAUserBreakAbortsTheUpload)
{
    LoopbackServer server([](const LoopbackRequest &) { return Ok(); });
    RequestTo(server.port());
    Receiver quiet = MakeReceiver(0);
    gHttpRequestSetNotify(request, &quiet.table);
    ASSERT_EQ(gHttpResponseCode(gHttpRequestGet(request)), 200);
    ASSERT_FALSE(quiet.progress.empty());
    EXPECT_NE(quiet.progress[0].find(L"Transferred"), std::wstring::npos);

    // Random bytes do not shrink, so the upload takes many chunks.
    std::string bytes(1 << 20, '\0');
    // A fixed seed gives the same bytes in each run.
    unsigned seed = 7;
    for (char &c : bytes)
        c = static_cast<char>(rand_r(&seed));
    gHttpRequestSetOctet(request, StreamOf(bytes));
    // The break comes at the third question, while the upload of 1 MiB is still under way.
    Receiver breaking = MakeReceiver(3);
    gHttpRequestSetNotify(request, &breaking.table);
    gHttpResponse *reply = gHttpRequestPut(request);
    // A user break has a code of its own, -2, and is neither reported as the 503 of a failed
    // connection nor tried again.
    EXPECT_EQ(gHttpResponseCode(reply), -2);
    EXPECT_TRUE(gHttpResponseUsrbrk(reply));
    EXPECT_TRUE(gHttpRequestUsrbrk(request));
    EXPECT_EQ(gErrorClass(), gErrCanceled);
    // The one request recorded is the earlier GET; the PUT was cut off before it had arrived
    // whole.
    EXPECT_EQ(server.requests().size(), 1u);

    // The client stays usable: the next send connects anew.
    gHttpRequestReset(request);
    // Both receivers are locals that end before TearDown frees the request, so the request should
    // not keep pointing at one.
    gHttpRequestSetNotify(request, nullptr);
    EXPECT_EQ(gHttpResponseCode(gHttpRequestGet(request)), 200);
}

// An echo that records what its transport does, for a client transport
// without inactivity limit.
struct ProbeEcho {
    // Has to be the first member, because the callback casts the gEcho pointer back to the probe.
    gEcho echo;
    gTcp *tcp = nullptr;
    // Starts as true, so the test also fails when the callback is never reached.
    bool timerAfterConnect = true;
};

TEST(TcpClient, ZeroTimeoutLeavesNoConnectTimerBehind)
{
    LoopbackServer server([](const LoopbackRequest &) { return Ok(); });
    static const gEchoClass probeClass = {
        nullptr,
        nullptr,
        nullptr,
        [](gEcho *echo) {
            auto *probe = reinterpret_cast<ProbeEcho *>(echo);
            probe->timerAfterConnect = probe->tcp->connection->timer != nullptr;
            // Asking for the close right after the connect ends the exchange, so gTcpOnce returns
            // without anything being sent or read.
            return static_cast<int32_t>(gActionClose);
        },
        nullptr,
        nullptr,
        nullptr,
        [](gEcho *) {},
        [](gEcho *) {},
    };
    ProbeEcho probe;
    probe.echo.klass = &probeClass;
    // The last argument is the timeout; with 0 the connection must have no timer left once it is
    // established, which the callback looks up at that moment.
    probe.tcp = gTcpNew(&probe.echo, 1, 0);
    ASSERT_TRUE(gTcpConnect(probe.tcp, L"127.0.0.1", static_cast<uint32_t>(server.port())));
    ASSERT_TRUE(gTcpOnce(probe.tcp));
    EXPECT_FALSE(probe.timerAfterConnect);
    gTcpFree(probe.tcp);
}

} // namespace
