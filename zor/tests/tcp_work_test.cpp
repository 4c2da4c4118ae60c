// Requests the transport answers off its loop: work claiming one name
// exclusively runs alone, other names and shared claims go on meanwhile, a
// connection that ends while its work waits or runs is freed once, and a
// shutdown waits for the running work and never starts the waiting one.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "network/tcp/tcp_internal.h"
#include "zor/global.h"
#include "zor/i18n.h"

namespace {

struct Events {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> seen;
    std::set<std::string> held; // requests whose work waits for the gate
    bool open = false;

    void add(const std::string &event)
    {
        std::lock_guard<std::mutex> hold(lock);
        seen.push_back(event);
        changed.notify_all();
    }
    bool has(const std::string &event)
    {
        std::lock_guard<std::mutex> hold(lock);
        return std::find(seen.begin(), seen.end(), event) != seen.end();
    }
    // The place of the event in the order seen, or -1.
    long at(const std::string &event)
    {
        std::lock_guard<std::mutex> hold(lock);
        auto found = std::find(seen.begin(), seen.end(), event);
        return found == seen.end() ? -1 : found - seen.begin();
    }
    // A bound against a hang only: every awaited event comes.
    bool waitFor(const std::string &event)
    {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(20), [&] {
            return std::find(seen.begin(), seen.end(), event) != seen.end();
        });
    }
    void pass(const std::string &id)
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return open || !held.count(id); });
    }
    void openGate()
    {
        std::lock_guard<std::mutex> hold(lock);
        open = true;
        changed.notify_all();
    }
};

// A request is "ID NAME MODE" (MODE x: exclusive, s: shared); its work is
// logged, waits for the gate when the test holds its id, and the reply is
// "done ID".
struct WorkEcho {
    gEcho echo = {nullptr};
    Events *events = nullptr;
    int32_t state = gActionRead;
    std::string id, name, mode, reply;
};

WorkEcho *Work(gEcho *echo)
{
    return reinterpret_cast<WorkEcho *>(echo);
}

const gEchoClass kWorkClass = {
    nullptr,
    [](gEcho *echo) {
        auto *copy = new WorkEcho();
        copy->echo.klass = echo->klass;
        copy->events = Work(echo)->events;
        return &copy->echo;
    },
    [](gEcho *echo) { delete Work(echo); },
    [](gEcho *echo) { return Work(echo)->state; },
    [](gEcho *echo, gChunk *chunk) {
        WorkEcho *work = Work(echo);
        std::istringstream(std::string(reinterpret_cast<char *>(chunk->base), chunk->size)) >> work->id >>
            work->name >> work->mode;
        work->state = xActionWork;
        return true;
    },
    [](gEcho *echo, gChunk *chunk) {
        WorkEcho *work = Work(echo);
        work->state = gActionRead;
        return gChunkInit(chunk, &work->reply[0], work->reply.size());
    },
    nullptr,
    [](gEcho *echo) { Work(echo)->events->add("close " + Work(echo)->id); },
    [](gEcho *echo) { Work(echo)->events->add("abort " + Work(echo)->id); },
};

std::vector<xTcpClaim> xClaims(gEcho *echo)
{
    WorkEcho *work = Work(echo);
    work->events->add("queued " + work->id);
    std::wstring name(work->name.begin(), work->name.end());
    return {{name, work->mode == "x"}};
}

void xWork(gEcho *echo)
{
    WorkEcho *work = Work(echo);
    work->events->add("begin " + work->id);
    work->events->pass(work->id);
    work->reply = "done " + work->id;
    work->state = gActionWriteHeader;
    work->events->add("end " + work->id);
}

// libuv's pool: UV_THREADPOOL_SIZE threads, 4 unless set.
size_t PoolThreads()
{
    const char *size = std::getenv("UV_THREADPOOL_SIZE");
    return size && std::atoi(size) > 0 ? static_cast<size_t>(std::atoi(size)) : 4;
}

class TcpWork : public ::testing::Test {
protected:
    void SetUp() override
    {
        gI18nInit();
        gI18nSetCurrentLang(L"en-US");
        prototype.echo.klass = &kWorkClass;
        prototype.events = &events;
        tcp = gTcpNew(&prototype.echo, 64, 0);
        xTcpSetWork(tcp, xClaims, xWork);
        ASSERT_TRUE(gTcpListen(tcp, L"127.0.0.1", 0));
        port = xTcpBoundPort(tcp);
        runner = std::thread([this] {
            gThreadInit();
            gTcpRun(tcp);
            gThreadCleanup();
        });
    }
    void TearDown() override
    {
        events.openGate();
        if (runner.joinable()) {
            gTcpClose(tcp);
            runner.join();
        }
        for (int peer : peers)
            close(peer);
        gTcpFree(tcp);
        gI18nDeinit();
    }

    // Sends the request on a new connection; with hold its work waits for
    // the gate. Waits until the transport has taken the request.
    int Send(const std::string &id, const std::string &name, const std::string &mode, bool hold = false)
    {
        if (hold) {
            std::lock_guard<std::mutex> guard(events.lock);
            events.held.insert(id);
        }
        int peer = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        EXPECT_EQ(connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        std::string request = id + " " + name + " " + mode;
        EXPECT_EQ(send(peer, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
        EXPECT_TRUE(events.waitFor("queued " + id));
        peers.push_back(peer);
        return peer;
    }
    std::string Reply(int peer, const std::string &id)
    {
        std::string expected = "done " + id;
        std::string got(expected.size(), '\0');
        ssize_t n = recv(peer, &got[0], got.size(), MSG_WAITALL);
        return n > 0 ? got.substr(0, static_cast<size_t>(n)) : std::string();
    }

    Events events;
    WorkEcho prototype;
    gTcp *tcp = nullptr;
    uint32_t port = 0;
    std::thread runner;
    std::vector<int> peers;
};

TEST_F(TcpWork, AnExclusiveNameRunsAloneWhileOtherNamesAndSharedClaimsGoOn)
{
    int writer = Send("1", "plan", "x", true);
    ASSERT_TRUE(events.waitFor("begin 1"));
    int second = Send("2", "plan", "x");
    int reader = Send("3", "plan", "s");
    // Other names, and readers of a name among themselves, are not held up.
    int other = Send("4", "docs", "x");
    EXPECT_EQ(Reply(other, "4"), "done 4");
    int firstReader = Send("5", "base", "s", true);
    ASSERT_TRUE(events.waitFor("begin 5"));
    int secondReader = Send("6", "base", "s");
    EXPECT_EQ(Reply(secondReader, "6"), "done 6");
    EXPECT_FALSE(events.has("begin 2"));
    EXPECT_FALSE(events.has("begin 3"));

    events.openGate();
    EXPECT_EQ(Reply(writer, "1"), "done 1");
    EXPECT_EQ(Reply(second, "2"), "done 2");
    EXPECT_EQ(Reply(reader, "3"), "done 3");
    EXPECT_EQ(Reply(firstReader, "5"), "done 5");
    // In the order they came: the second writer before the reader behind it.
    EXPECT_LT(events.at("end 1"), events.at("begin 2"));
    EXPECT_LT(events.at("end 2"), events.at("begin 3"));
}

TEST_F(TcpWork, AConnectionGoneWhileItsWorkWaitsEndsOnceAndTheServerGoesOn)
{
    int writer = Send("1", "plan", "x", true);
    ASSERT_TRUE(events.waitFor("begin 1"));
    int gone = Send("2", "plan", "x");
    linger reset = {1, 0};
    setsockopt(gone, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(gone);
    peers.erase(std::find(peers.begin(), peers.end(), gone));

    events.openGate();
    EXPECT_EQ(Reply(writer, "1"), "done 1");
    // Its answer finds no peer: the connection ends as aborted, once.
    EXPECT_TRUE(events.waitFor("abort 2"));
    int next = Send("3", "plan", "x");
    EXPECT_EQ(Reply(next, "3"), "done 3");
    std::lock_guard<std::mutex> hold(events.lock);
    EXPECT_EQ(std::count(events.seen.begin(), events.seen.end(), "abort 2") +
                  std::count(events.seen.begin(), events.seen.end(), "close 2"),
              1);
}

TEST_F(TcpWork, AShutdownWaitsForRunningWorkAndStartsNoneThatWaits)
{
    // Every pool thread busy, one more in libuv's queue and one waiting for
    // a name held.
    size_t threads = PoolThreads();
    for (size_t i = 0; i < threads; ++i) {
        std::string id = "run" + std::to_string(i);
        Send(id, "name" + std::to_string(i), "x", true);
        ASSERT_TRUE(events.waitFor("begin " + id));
    }
    Send("pooled", "free", "x");
    Send("waiting", "name0", "s");

    ASSERT_TRUE(gTcpClose(tcp));
    ASSERT_TRUE(events.waitFor("abort waiting"));
    ASSERT_TRUE(events.waitFor("abort pooled"));
    events.openGate();
    runner.join();

    EXPECT_FALSE(events.has("begin pooled"));
    EXPECT_FALSE(events.has("begin waiting"));
    for (size_t i = 0; i < threads; ++i) {
        std::string id = "run" + std::to_string(i);
        EXPECT_LT(events.at("end " + id), events.at("abort " + id)) << id;
    }
    EXPECT_FALSE(gTcpAlive(tcp));
}

} // namespace
