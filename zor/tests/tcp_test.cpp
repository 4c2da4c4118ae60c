/*
 * These tests check chunk pulling and null dispatch on their own, then drive a real TCP server
 * over loopback. The fixture holds a prototype echo; the transport copies it for a connection, and
 * the copies report to one shared EventLog. The server loop runs on its own thread while the test
 * thread plays the client with plain sockets and waits for logged events. Listening comes before
 * the loop thread starts, and the loop must have ended before the transport is freed.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "network/tcp/tcp_internal.h"
#include "zor/error.h"
#include "zor/global.h"
#include "zor/i18n.h"
#include "zor/memory.h"
#include "zor/stream.h"

namespace {

// A pull replaces the chunk's content instead of appending. Six bytes are pulled as "abcd", then
// "ef", then nothing, and the last pull still returns true: the end of the stream shows as size 0,
// not as failure.
TEST(Chunk, PullGrowsTheBlockAndSucceedsEmptyAtTheEnd)
{
    gStream *stream = gMemStream(0, 0);
    gStreamWrite(stream, "abcdef", 6);
    gStreamRewind(stream);
    gChunk *chunk = gChunkNew(nullptr, 0);
    ASSERT_TRUE(gChunkPull(chunk, stream, 4));
    EXPECT_EQ(gChunkSize(chunk), 4u);
    EXPECT_EQ(chunk->capacity, 4u);
    // Asking for 16 bytes grows the block to 16 although only two are left, so capacity follows
    // the request and size follows what was read.
    ASSERT_TRUE(gChunkPull(chunk, stream, 16));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(gChunkBase(chunk)), gChunkSize(chunk)), "ef");
    EXPECT_EQ(chunk->capacity, 16u);
    ASSERT_TRUE(gChunkPull(chunk, stream, 16));
    EXPECT_EQ(gChunkSize(chunk), 0u);
    ASSERT_TRUE(gChunkSet(chunk, nullptr, 0));
    EXPECT_EQ(gChunkBase(chunk), nullptr);
    EXPECT_EQ(chunk->capacity, 0u);
    gChunkFree(chunk);
    gStreamFree(stream);
}

TEST(Dispatch, MissingEntriesAreRefusedNotCalled)
{
    EXPECT_EQ(gEchoAction(nullptr), gActionAbort);
    // Value initialisation leaves the entries of this class null, so the calls below reach the
    // checks for a missing entry.
    static const gEchoClass empty = {};
    gEcho echo = {&empty};
    EXPECT_EQ(gEchoAction(&echo), gActionAbort);
    EXPECT_FALSE(gEchoRead(&echo, nullptr));
    gEchoFree(&echo);
    static const gLoopClass noRun = {};
    gLoop loop = {&noRun};
    gErrorClear();
    EXPECT_FALSE(gLoopRun(&loop));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_EQ(gLoopNew(gTcpClass(), nullptr, 1, 0), nullptr);
}

// The server's echo: every connection's copy logs what happens to it, and
// answers "ping" with "pong" and an orderly close.
struct EventLog {
    std::mutex lock;
    std::condition_variable logged;
    std::vector<std::string> events;

    // The event is stored under the lock, then waiters are woken after its release so that they
    // can take it at once.
    void add(const std::string &event)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            events.push_back(event);
        }
        logged.notify_all();
    }
    // Waits until the event has been logged; false when it has not been
    // within ten seconds.
    bool waitFor(const std::string &event)
    {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate searches the whole history, so an event logged before the wait began is
        // found and cannot be missed.
        return logged.wait_for(guard, std::chrono::seconds(10), [&] {
            return std::find(events.begin(), events.end(), event) != events.end();
        });
    }
};

// The echo has to stay the first member, because Pong() casts a gEcho pointer straight to the
// whole object.
struct PongEcho {
    gEcho echo;
    EventLog *log;
    int32_t state = gActionRead;
    std::string pong = "pong";
};

PongEcho *Pong(gEcho *echo)
{
    return reinterpret_cast<PongEcho *>(echo);
}

// The entries are positional and drive a small state machine: reading moves the state on to
// writing, and writing moves it back to reading.
const gEchoClass kPongClass = {
    nullptr,
    [](gEcho *echo) {
        // Only the class and the log come from the prototype; state and reply take their defaults,
        // so a copy starts out reading.
        auto *copy = new PongEcho{{echo->klass}, Pong(echo)->log};
        return &copy->echo;
    },
    [](gEcho *echo) { delete Pong(echo); },
    [](gEcho *echo) { return Pong(echo)->state; },
    [](gEcho *echo, gChunk *chunk) {
        // The bytes carry no terminator, so the string is built from the chunk's size.
        Pong(echo)->log->add("read " + std::string(reinterpret_cast<char *>(chunk->base), chunk->size));
        Pong(echo)->state = gActionWriteHeader;
        return true;
    },
    [](gEcho *echo, gChunk *chunk) {
        Pong(echo)->state = gActionRead;
        return gChunkInit(chunk, &Pong(echo)->pong[0], Pong(echo)->pong.size());
    },
    nullptr,
    [](gEcho *echo) { Pong(echo)->log->add("close"); },
    [](gEcho *echo) { Pong(echo)->log->add("abort"); },
};

class TcpServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        gI18nInit();
        gI18nSetCurrentLang(L"en-US");
        prototype.echo.klass = &kPongClass;
        prototype.log = &log;
    }
    void TearDown() override
    {
        // The runner is joinable only if the test started the loop and has not joined it itself.
        // The join comes before the free because the loop still uses the transport until then.
        if (runner.joinable()) {
            EXPECT_TRUE(gTcpClose(tcp)); // from another thread than the loop's
            runner.join();
        }
        gTcpFree(tcp);
        gI18nDeinit();
    }

    void Start(uint64_t timeout)
    {
        tcp = gTcpNew(&prototype.echo, 8, timeout);
        // Port 0 lets the system pick a free one, which is read back for Connect().
        ASSERT_TRUE(gTcpListen(tcp, L"127.0.0.1", 0));
        port = xTcpBoundPort(tcp);
        ASSERT_NE(port, 0u);
        runner = std::thread([this] {
            gThreadInit();
            gTcpRun(tcp);
            gThreadCleanup();
        });
    }

    int Connect()
    {
        int peer = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        // A fatal assertion needs a void function, so a failed connect is recorded and the socket
        // is still returned.
        EXPECT_EQ(connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        return peer;
    }

    EventLog log;
    PongEcho prototype;
    gTcp *tcp = nullptr;
    uint32_t port = 0;
    std::thread runner;
};

TEST_F(TcpServer, FreshTransportHasNoTraffic)
{
    tcp = gTcpNew(&prototype.echo, 1, 0);
    gTcpUsageInfo *usage = gTcpUsage(tcp);
    EXPECT_EQ(usage->windowReadBytes + usage->totalReadBytes + usage->windowWrittenBytes + usage->totalWrittenBytes,
              0u);
    EXPECT_EQ(usage->readRate + usage->writeRate, 0u);
    EXPECT_TRUE(gTimeIsEqual(&usage->created, &usage->lastIo));
    EXPECT_FALSE(gTcpAlive(tcp));
}

TEST_F(TcpServer, ListeningTwiceFailsBeforeResolving)
{
    tcp = gTcpNew(&prototype.echo, 1, 0);
    ASSERT_TRUE(gTcpListen(tcp, L"127.0.0.1", 0));
    // The first listen is still in force, so the second is refused with UV_EALREADY. The close
    // comes from the thread that listened and takes effect without a run.
    EXPECT_FALSE(gTcpListen(tcp, L"127.0.0.1", 0));
    EXPECT_EQ(gErrorCode(), UV_EALREADY);
    EXPECT_TRUE(gTcpClose(tcp));
    EXPECT_FALSE(gTcpAlive(tcp));
}

TEST_F(TcpServer, ExchangeThenPeerCloseGivesClose)
{
    Start(0);
    int peer = Connect();
    ASSERT_EQ(send(peer, "ping", 4, 0), 4);
    char reply[8] = {};
    // MSG_WAITALL waits for all four bytes even if they arrive in pieces; the zeroed rest of the
    // buffer ends the string.
    ASSERT_EQ(recv(peer, reply, 4, MSG_WAITALL), 4);
    EXPECT_STREQ(reply, "pong");
    EXPECT_TRUE(log.waitFor("read ping"));
    close(peer);
    EXPECT_TRUE(log.waitFor("close"));
}

TEST_F(TcpServer, PeerResetGivesAbort)
{
    Start(0);
    int peer = Connect();
    ASSERT_EQ(send(peer, "ping", 4, 0), 4);
    EXPECT_TRUE(log.waitFor("read ping"));
    // Lingering for zero seconds makes close() send a reset instead of an orderly end, which is
    // what turns "close" into "abort".
    linger reset = {1, 0};
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(peer);
    EXPECT_TRUE(log.waitFor("abort"));
}

TEST_F(TcpServer, IdleConnectionIsAbortedAfterTheInactivityLimit)
{
    Start(100);
    auto started = std::chrono::steady_clock::now();
    int peer = Connect();
    EXPECT_TRUE(log.waitFor("abort"));
    // The clock started before the connect, and the bound of 90 leaves some room below the limit
    // of 100 for timer rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(90));
    char byte;
    // An orderly end gives 0 and a reset gives -1; either shows that the server let go.
    EXPECT_LE(recv(peer, &byte, 1, 0), 0);
    close(peer);
}

TEST_F(TcpServer, CloseFromAnotherThreadEndsRunWithOpenConnections)
{
    Start(0);
    int peer = Connect();
    ASSERT_EQ(send(peer, "ping", 4, 0), 4);
    EXPECT_TRUE(log.waitFor("read ping"));
    ASSERT_TRUE(gTcpClose(tcp));
    // Joining here leaves the runner unjoinable, so TearDown() does not close a second time.
    runner.join();
    EXPECT_TRUE(log.waitFor("abort"));
    EXPECT_FALSE(gTcpAlive(tcp));
    close(peer);
}

TEST_F(TcpServer, CloseFromAnotherThreadBeforeTheRunEndsTheRunAtOnce)
{
    tcp = gTcpNew(&prototype.echo, 8, 0);
    ASSERT_TRUE(gTcpListen(tcp, L"127.0.0.1", 0));
    std::thread([this] { EXPECT_TRUE(gTcpClose(tcp)); }).join();
    // The loop belongs to the thread that listened: the close is left to
    // its run.
    EXPECT_TRUE(gTcpAlive(tcp));
    EXPECT_TRUE(gTcpRun(tcp));
    EXPECT_FALSE(gTcpAlive(tcp));
}

} // namespace
