// Connections: accepting, connecting, reading, writing, timers and closing,
// each step decided by the connection's echo.
#include "network/tcp/tcp_internal.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>

#include "common/failure.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/log.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"network/tcp/connection";
const uint64_t kConnectLimit = 5000;
// How long a connection that could not be taken in waits before the next try.
const uint64_t kAcceptRetryMs = 100;
// Linux refuses keep-alive idle times beyond this many seconds.
const uint64_t kKeepAliveMax = 32767;

// They only number the service's log lines.
std::atomic<uint32_t> gAccepted{0};
std::atomic<uint32_t> gClosed{0};

void xStartReading(gTcpConnection *connection);

gTcpConnection *xConnection(uv_handle_t *handle)
{
    return static_cast<gTcpConnection *>(handle->data);
}

uv_stream_t *xStream(gTcpConnection *connection)
{
    return reinterpret_cast<uv_stream_t *>(&connection->handle);
}

void xLogService(const wchar_t *key, const std::wstring &peer, uint32_t count)
{
    const wchar_t *text = gI18nTextFormat(gI18nCurrentLang(), key, peer.c_str(), count);
    gLogReport(kSource, __LINE__, gLogDebug, gLogSrv, L"%s", gStrsafeW(text));
}

// The peer's address and port. An IPv4 peer reached through an IPv6
// socket (an IPv4-mapped address) is named by its IPv4 address, so that it
// counts as the same peer whichever way it came.
bool xPeer(gTcpConnection *connection, std::wstring &address, int &port)
{
    struct sockaddr_storage peer = {};
    int length = sizeof peer;
    if (uv_tcp_getpeername(&connection->handle, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
        return false;
    char text[INET6_ADDRSTRLEN] = "";
    if (peer.ss_family == AF_INET) {
        auto *ipv4 = reinterpret_cast<sockaddr_in *>(&peer);
        uv_ip4_name(ipv4, text, sizeof text);
        port = ntohs(ipv4->sin_port);
    } else if (peer.ss_family == AF_INET6) {
        auto *ipv6 = reinterpret_cast<sockaddr_in6 *>(&peer);
        if (IN6_IS_ADDR_V4MAPPED(&ipv6->sin6_addr))
            inet_ntop(AF_INET, &ipv6->sin6_addr.s6_addr[12], text, sizeof text);
        else
            uv_ip6_name(ipv6, text, sizeof text);
        port = ntohs(ipv6->sin6_port);
    } else {
        return false;
    }
    const wchar_t *wide = gStrfromutf8(text);
    address = wide ? wide : L"";
    return !address.empty();
}

void xFreeHandle(uv_handle_t *handle)
{
    gFree(handle);
}

void xExpired(uv_timer_t *timer)
{
    auto *connection = static_cast<gTcpConnection *>(timer->data);
    xTcpDropTimer(timer);
    if (!connection)
        return;
    connection->owner->lastTimerError = UV_ETIMEDOUT;
    gRaiseUvErr(UV_ETIMEDOUT, L"%s", xTcpPeerText(connection).c_str());
    xLogFailure(kSource, __LINE__, gLogNet);
    xTcpCloseConnection(connection, true);
}

int xStartTimer(gTcpConnection *connection, uint64_t milliseconds)
{
    if (connection->timer) {
        gRaiseUvErr(UV_EINVAL, nullptr);
        xLogFailure(kSource, __LINE__, gLogNet);
        return UV_EINVAL;
    }
    if (milliseconds == 0)
        return 0;
    auto *timer = static_cast<uv_timer_t *>(gCalloc(1, sizeof(uv_timer_t)));
    if (!timer)
        return UV_ENOMEM;
    int rc = uv_timer_init(connection->owner->loop, timer);
    if (rc < 0) {
        gFree(timer);
        return rc;
    }
    timer->data = connection;
    // The loop reads the clock once per turn, and a client's loop does not
    // turn at all between sends: a limit counted from that reading would
    // be cut by however long the caller worked meanwhile.
    uv_update_time(connection->owner->loop);
    rc = uv_timer_start(timer, xExpired, milliseconds, milliseconds);
    if (rc < 0) {
        xTcpDropTimer(timer);
        return rc;
    }
    connection->timer = timer;
    return 0;
}

// A limit of 0 switches the timer off: a connect limit left pending would
// otherwise abort a connection that has no inactivity limit.
int xRearmTimer(gTcpConnection *connection, uint64_t milliseconds)
{
    if (!connection->timer)
        return connection->owner->server && milliseconds ? xStartTimer(connection, milliseconds) : 0;
    if (milliseconds == 0) {
        xTcpDropTimer(connection->timer);
        return 0;
    }
    uv_timer_set_repeat(connection->timer, milliseconds);
    // As at the start: the limit counts from now, not from the loop's turn.
    uv_update_time(connection->owner->loop);
    return uv_timer_again(connection->timer);
}

// A server's echo may ask for a limit of its own for what it waits for.
uint64_t xIdleLimit(gTcpConnection *connection)
{
    gTcp *tcp = connection->owner;
    return tcp->server && tcp->idleLimit ? tcp->idleLimit(connection->echo) : tcp->timeout;
}

unsigned int xKeepAliveDelay(uint64_t timeout)
{
    uint64_t seconds = timeout ? timeout / 1000 + 1 : kKeepAliveMax;
    return static_cast<unsigned int>(seconds < kKeepAliveMax ? seconds : kKeepAliveMax);
}

void xStopReading(gTcpConnection *connection)
{
    uv_read_stop(xStream(connection));
}

// The loop reads one connection at a time and the echo is done with the
// bytes before the next read: one buffer serves every connection.
void xAllocate(uv_handle_t *handle, size_t suggested, uv_buf_t *buffer)
{
    gTcp *tcp = xConnection(handle)->owner;
    if (tcp->readBuffer.len < suggested) {
        gFree(tcp->readBuffer.base);
        auto *base = static_cast<char *>(gMalloc(suggested));
        tcp->readBuffer = base ? uv_buf_init(base, static_cast<unsigned int>(suggested)) : uv_buf_init(nullptr, 0);
    }
    *buffer = tcp->readBuffer;
}

void xRead(uv_stream_t *stream, ssize_t n, const uv_buf_t *buffer)
{
    gTcpConnection *connection = xConnection(reinterpret_cast<uv_handle_t *>(stream));
    if (n == UV_EOF) {
        xStopReading(connection);
        xTcpCloseConnection(connection, false);
        return;
    }
    if (n < 0) {
        X_TCP_FAIL(static_cast<int>(n), L"net.eCannotReadFromConnection");
        xStopReading(connection);
        xTcpCloseConnection(connection, true);
        return;
    }
    xTcpCountRead(connection->owner, static_cast<uint64_t>(n));
    int32_t next = gActionRead;
    if (n > 0) {
        gChunk chunk;
        gChunkInit(&chunk, buffer->base, static_cast<uint64_t>(n));
        next = gEchoRead(connection->echo, &chunk) ? gEchoAction(connection->echo) : gActionAbort;
    }
    if (next == gActionRead) {
        xRearmTimer(connection, xIdleLimit(connection));
        return;
    }
    xStopReading(connection);
    xTcpStep(connection, next);
}

void xWritten(uv_write_t *request, int status)
{
    gTcpConnection *connection = xConnection(reinterpret_cast<uv_handle_t *>(request->handle));
    if (status < 0) {
        X_TCP_FAIL(status, L"net.eCannotWriteToConnection");
        xTcpCloseConnection(connection, true);
        return;
    }
    xTcpCountWrite(connection->owner, connection->writing);
    int32_t next = gEchoAction(connection->echo);
    if (next >= gActionRead && next <= gActionAbort)
        xTcpStep(connection, next);
}

void xWrite(gTcpConnection *connection, int32_t action)
{
    gChunk chunk = {nullptr, 0, 0};
    bool filled = action == gActionWriteHeader ? gEchoWrHeader(connection->echo, &chunk)
                                               : gEchoWrBody(connection->echo, &chunk);
    if (!filled) {
        xTcpCloseConnection(connection, true);
        return;
    }
    uv_buf_t buffer = uv_buf_init(reinterpret_cast<char *>(chunk.base), static_cast<unsigned int>(chunk.size));
    connection->writing = chunk.size;
    int rc = uv_write(&connection->write, xStream(connection), &buffer, 1, xWritten);
    if (rc < 0) {
        X_TCP_FAIL(rc, L"net.eCannotWriteToConnection");
        xTcpCloseConnection(connection, true);
        return;
    }
    xRearmTimer(connection, xIdleLimit(connection));
}

void xStartReading(gTcpConnection *connection)
{
    int rc = uv_read_start(xStream(connection), xAllocate, xRead);
    if (rc < 0) {
        X_TCP_FAIL(rc, L"net.eCannotReadFromConnection");
        xTcpCloseConnection(connection, true);
        return;
    }
    xRearmTimer(connection, xIdleLimit(connection));
}

// Done and keep: a client's connection waits without timer for the next
// exchange, which leaves its loop without active handle.
void xKeep(gTcpConnection *connection)
{
    if (!connection->owner->server && connection->timer)
        xTcpDropTimer(connection->timer);
}

// The request is answered off the loop: its connection stays silent
// meanwhile, so the inactivity limit waits until the answer is written.
void xWork(gTcpConnection *connection)
{
    if (connection->timer)
        uv_timer_stop(connection->timer);
    xTcpQueueWork(connection);
}

} // namespace

void xTcpStep(gTcpConnection *connection, int32_t action)
{
    switch (action) {
    case gActionRead:
        xStartReading(connection);
        break;
    case gActionWriteHeader:
    case gActionWriteBody:
        xWrite(connection, action);
        break;
    case gActionKeep:
        xKeep(connection);
        break;
    case gActionClose:
        xTcpCloseConnection(connection, false);
        break;
    case xActionWork:
        if (connection->owner->server) {
            xWork(connection);
            break;
        }
        xTcpCloseConnection(connection, true);
        break;
    default:
        xTcpCloseConnection(connection, true);
        break;
    }
}

void xTcpFinishClose(gTcpConnection *connection)
{
    gTcp *tcp = connection->owner;
    if (connection->aborted)
        gEchoAbort(connection->echo);
    else
        gEchoClose(connection->echo);
    if (tcp->server)
        gEchoFree(connection->echo);
    if (tcp->connection == connection)
        tcp->connection = nullptr;
    gFree(connection);
}

namespace {

// The echo and the record stay while a pool thread works for them.
void xClosed(uv_handle_t *handle)
{
    gTcpConnection *connection = xConnection(handle);
    if (connection->timer)
        xTcpDropTimer(connection->timer);
    if (connection->working == xTcpRunning)
        connection->closedWorking = true;
    else
        xTcpFinishClose(connection);
}

void xConnected(uv_connect_t *request, int status)
{
    auto *connection = static_cast<gTcpConnection *>(request->data);
    if (!connection || uv_is_closing(reinterpret_cast<uv_handle_t *>(&connection->handle)))
        return;
    int rc = status;
    if (rc == 0)
        rc = uv_tcp_keepalive(&connection->handle, 1, xKeepAliveDelay(connection->owner->timeout));
    if (rc == 0)
        rc = xRearmTimer(connection, xIdleLimit(connection));
    if (rc < 0) {
        std::wstring address = L"0.0.0.0";
        int port = 0;
        xPeer(connection, address, port);
        X_TCP_FAIL(rc, L"net.eFailedToConnectServer_s_d", address.c_str(), port);
        xTcpCloseConnection(connection, true);
        return;
    }
    int32_t next = gEchoAction(connection->echo);
    if (next >= gActionRead && next <= gActionAbort)
        xTcpStep(connection, next);
}

// Counts the connection for its address; false when the address holds as
// many as the server allows already.
bool xCountPeer(gTcpConnection *connection)
{
    gTcp *tcp = connection->owner;
    std::wstring address;
    int port = 0;
    if (!tcp->peerLimit || !tcp->peers || !xPeer(connection, address, port) ||
        address.size() >= sizeof connection->peerKey / sizeof(wchar_t))
        return true;
    int32_t &count = (*tcp->peers)[address];
    if (count >= tcp->peerLimit) {
        if (count == 0)
            tcp->peers->erase(address);
        gRaiseUvErr(UV_EAGAIN, L"%s", address.c_str());
        xLogFailure(kSource, __LINE__, gLogNet);
        return false;
    }
    ++count;
    wcscpy(connection->peerKey, address.c_str());
    connection->peerCounted = true;
    return true;
}

void xUncountPeer(gTcpConnection *connection)
{
    gTcp *tcp = connection->owner;
    if (!connection->peerCounted || !tcp->peers)
        return;
    connection->peerCounted = false;
    auto found = tcp->peers->find(connection->peerKey);
    if (found != tcp->peers->end() && --found->second <= 0)
        tcp->peers->erase(found);
}

} // namespace

void xTcpFail(uint64_t line, int code, const wchar_t *key, ...)
{
    va_list args;
    va_start(args, key);
    const wchar_t *text = gI18nTextFormatV(gI18nCurrentLang(), key, args);
    va_end(args);
    gRaiseUvErr(code, L"%s", gStrsafeW(text));
    xLogFailure(kSource, line, gLogNet);
}

std::wstring xTcpPeerText(gTcpConnection *connection)
{
    std::wstring address;
    int port = 0;
    if (!xPeer(connection, address, port))
        return L"localhost";
    return address + L":" + std::to_wstring(port);
}

void xTcpDropTimer(uv_timer_t *timer)
{
    auto *connection = static_cast<gTcpConnection *>(timer->data);
    if (connection && connection->timer == timer)
        connection->timer = nullptr;
    timer->data = nullptr;
    if (!uv_is_closing(reinterpret_cast<uv_handle_t *>(timer)))
        uv_close(reinterpret_cast<uv_handle_t *>(timer), xFreeHandle);
}

void xTcpCloseConnection(gTcpConnection *connection, bool aborted)
{
    auto *handle = reinterpret_cast<uv_handle_t *>(&connection->handle);
    if (uv_is_closing(handle))
        return;
    xUncountPeer(connection);
    xTcpLeaveWork(connection);
    if (connection->owner->server)
        xLogService(L"srv.sConnectionClosed_s_d", xTcpPeerText(connection), ++gClosed);
    connection->aborted = aborted;
    uv_close(handle, xClosed);
}

namespace {

void xRetryAccept(uv_timer_t *timer)
{
    auto *tcp = static_cast<gTcp *>(timer->data);
    if (tcp->listener)
        xTcpAccepted(reinterpret_cast<uv_stream_t *>(tcp->listener), 0);
}

// libuv stops watching the listener until the connection it announced is
// taken in: one left waiting would stop the server from serving anyone.
void acceptLater(gTcp *tcp)
{
    auto *timer = reinterpret_cast<uv_handle_t *>(&tcp->acceptRetry);
    if (!uv_is_active(timer) && !uv_is_closing(timer))
        uv_timer_start(&tcp->acceptRetry, xRetryAccept, kAcceptRetryMs, 0);
}

} // namespace

void xTcpAccepted(uv_stream_t *listener, int status)
{
    auto *tcp = static_cast<gTcp *>(listener->data);
    if (status < 0) {
        X_TCP_FAIL(status, L"srv.eFailedToAcceptTcpConnect");
        return;
    }
    auto *connection = static_cast<gTcpConnection *>(gCalloc(1, sizeof(gTcpConnection)));
    gEcho *echo = connection ? gEchoDup(tcp->echo) : nullptr;
    if (!echo) {
        gFree(connection);
        X_NO_MEMORY(kSource);
        acceptLater(tcp);
        return;
    }
    connection->owner = tcp;
    connection->echo = echo;
    connection->handle.data = connection;
    int rc = uv_tcp_init_ex(tcp->loop, &connection->handle, 0);
    if (rc < 0) {
        X_TCP_FAIL(rc, L"srv.eFailedToAcceptTcpConnect");
        gEchoAbort(echo);
        gEchoFree(echo);
        gFree(connection);
        acceptLater(tcp);
        return;
    }
    connection->handle.data = connection;
    rc = uv_accept(listener, xStream(connection));
    if (rc == 0) {
        xLogService(L"srv.sConnectionAccepted_s_d", xTcpPeerText(connection), ++gAccepted);
        rc = uv_tcp_keepalive(&connection->handle, 1, xKeepAliveDelay(tcp->timeout));
    }
    // A reply goes out as a head and a body write: without this the body
    // would wait for the peer's delayed acknowledgement of the head.
    if (rc == 0)
        rc = uv_tcp_nodelay(&connection->handle, 1);
    if (rc == 0)
        rc = xStartTimer(connection, xIdleLimit(connection));
    if (rc == 0 && !xCountPeer(connection)) {
        xTcpCloseConnection(connection, true);
        return;
    }
    if (rc < 0) {
        X_TCP_FAIL(rc, L"srv.eFailedToAcceptTcpConnect");
        xTcpCloseConnection(connection, true);
        return;
    }
    int32_t action = gEchoAction(echo);
    if (action >= gActionRead && action <= gActionWriteBody) {
        xTcpStep(connection, action);
        return;
    }
    gRaiseUvErr(UV_ENOTSUP, nullptr);
    xLogFailure(kSource, __LINE__, gLogNet);
    xTcpCloseConnection(connection, true);
}

bool xTcpStartConnection(gTcp *tcp, const struct sockaddr *address, const wchar_t *host, uint32_t port)
{
    auto *connection = static_cast<gTcpConnection *>(gCalloc(1, sizeof(gTcpConnection)));
    if (!connection) {
        gRaiseUvErr(UV_ENOMEM, nullptr);
        xLogFailure(kSource, __LINE__, gLogNet);
        return false;
    }
    connection->owner = tcp;
    connection->echo = tcp->echo;
    int rc = uv_tcp_init_ex(tcp->loop, &connection->handle, 0);
    if (rc < 0) {
        X_TCP_FAIL(rc, L"net.eUnableToOpenTcp_s_d", host, port);
        gEchoAbort(connection->echo);
        gFree(connection);
        return false;
    }
    connection->handle.data = connection;
    tcp->connection = connection;
    tcp->connector.data = connection;
    rc = uv_tcp_connect(&tcp->connector, &connection->handle, address, xConnected);
    if (rc < 0) {
        X_TCP_FAIL(rc, L"net.eUnableToOpenTcp_s_d", host, port);
        xTcpCloseConnection(connection, true);
        return false;
    }
    rc = xStartTimer(connection, kConnectLimit);
    if (rc < 0) {
        X_TCP_FAIL(rc, L"net.eFailedToConnectServer_s_d", host, port);
        xTcpCloseConnection(connection, true);
        return false;
    }
    return true;
}

// The kept connection runs under the same inactivity limit as a new one.
void xTcpRestart(gTcpConnection *connection)
{
    int rc = xStartTimer(connection, connection->owner->timeout);
    xConnected(&connection->owner->connector, rc);
}
