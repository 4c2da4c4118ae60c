// The transport object: its loop, listening, connecting, running and
// closing.
#include "network/tcp/tcp_internal.h"

#include <cstring>
#include <new>
#include <netdb.h>
#include <string>

#include "common/failure.h"
#include "common/utf8.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/log.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

// Drives one libuv loop as either a server or a client transport. Listening or connecting resolves
// the address and makes the loop, running turns it, and closing stops it, closes its handles and
// drains it until it can be freed. Listening and running also take ownership of the loop for the
// calling thread; ownership, the running flag and a pending close request are kept under the
// transport's lock. A close from a thread that doesn't own the loop is therefore handed to the
// owner, which does the teardown itself.
const wchar_t kSource[] = L"network/tcp/tcp";

// The first address the system resolver gives, or false with its error
// raised (class 11) under the key's text.
bool xResolve(const wchar_t *host, uint32_t port, const wchar_t *key, sockaddr_storage &address)
{
    char *name = gStrduptoutf8(host);
    if (!name)
        return X_NO_MEMORY(kSource);
    std::string service = std::to_string(port);
    addrinfo *found = nullptr;
    int rc = getaddrinfo(name, service.c_str(), nullptr, &found);
    gFree(name);
    if (rc != 0 || !found) {
        gRaiseWsaErr(rc, L"%s", gStrsafeW(gI18nTextFormat(gI18nCurrentLang(), key, host, port)));
        gSetErrorReason(L"%hs", gai_strerror(rc));
        xLogFailure(kSource, __LINE__, gLogNet);
        return false;
    }
    // The port is already in the copied address, because it went to getaddrinfo as the service
    // string (8080 as "8080"). Only ai_addrlen bytes are written; the rest of the storage stays
    // unset.
    std::memcpy(&address, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    return true;
}

bool xMakeLoop(gTcp *tcp)
{
    if (tcp->loop)
        return true;
    auto *loop = static_cast<uv_loop_t *>(gCalloc(1, sizeof(uv_loop_t)));
    if (!loop)
        return X_NO_MEMORY(kSource);
    int rc = uv_loop_init(loop);
    if (rc < 0) {
        gFree(loop);
        gRaiseUvErr(rc, nullptr);
        xLogFailure(kSource, __LINE__, gLogNet);
        return false;
    }
    // Stored only once initialised, so a non-null loop can be run and must be closed before it is
    // freed.
    tcp->loop = loop;
    return true;
}

void xFreeHandle(uv_handle_t *handle)
{
    gFree(handle);
}

// Picks the way to close a handle by who holds its memory. The listener and the accept timer must
// be recognised by address before the type tests: the listener is also a UV_TCP, but its data is
// the transport, not a connection record.
void xCloseHandle(uv_handle_t *handle, void *argument)
{
    auto *tcp = static_cast<gTcp *>(argument);
    // libuv doesn't allow uv_close twice on one handle, and the walk also visits handles still
    // waiting for their close callback.
    if (uv_is_closing(handle))
        return;
    if (handle == reinterpret_cast<uv_handle_t *>(tcp->listener)) {
        tcp->listener = nullptr;
        uv_close(handle, xFreeHandle);
    } else if (handle == reinterpret_cast<uv_handle_t *>(&tcp->acceptRetry)) {
        uv_close(handle, nullptr);
    } else if (handle->type == UV_TCP) {
        xTcpCloseConnection(static_cast<gTcpConnection *>(handle->data), true);
    } else if (handle->type == UV_TIMER) {
        xTcpDropTimer(reinterpret_cast<uv_timer_t *>(handle));
    } else {
        // The wakeup ends here; it is embedded in the transport, so there is nothing to free.
        uv_close(handle, nullptr);
    }
}

// Stops the loop and closes every handle; the loop finishes the closing,
// and the work already running, when it runs again.
void xShut(gTcp *tcp)
{
    uv_stop(tcp->loop);
    uv_walk(tcp->loop, xCloseHandle, tcp);
    xTcpCancelWork(tcp);
}

void xReleaseLoop(gTcp *tcp)
{
    // uv_loop_close reports UV_EBUSY while handles or requests remain, and each run delivers their
    // last callbacks. xShut must come first, or the run would wait on handles that are still
    // active.
    while (uv_loop_close(tcp->loop) == UV_EBUSY)
        uv_run(tcp->loop, UV_RUN_DEFAULT);
    gFree(tcp->loop);
    tcp->loop = nullptr;
}

// Runs on the loop's own thread, which is why it may touch handles when the thread that sent the
// wakeup may not.
void xWakeup(uv_async_t *wakeup)
{
    xShut(static_cast<gTcp *>(wakeup->data));
}

// Call with the lock held. A loop nobody owns, as after gTcpConnect alone, doesn't count as
// elsewhere, so the calling thread closes it directly.
bool xOwnedElsewhere(gTcp *tcp)
{
    uv_thread_t self = uv_thread_self();
    return tcp->owned && !uv_thread_equal(&tcp->owner, &self);
}

// The calling thread alone touches the loop until it lets it go.
void xOwn(gTcp *tcp)
{
    uv_mutex_lock(&tcp->lock);
    tcp->owned = true;
    tcp->owner = uv_thread_self();
    uv_mutex_unlock(&tcp->lock);
}

// The owner takes its loop down and gives it up; a close asked meanwhile
// finds nothing left to do.
void xLetGo(gTcp *tcp)
{
    uv_mutex_lock(&tcp->lock);
    // Cleared before the loop is released, so that a close from another thread no longer signals a
    // wakeup that is going away. The loop remains owned meanwhile, so such a close only sets
    // closeAsked, which is reset below.
    tcp->running = false;
    uv_mutex_unlock(&tcp->lock);
    if (tcp->loop)
        xReleaseLoop(tcp);
    uv_mutex_lock(&tcp->lock);
    tcp->owned = false;
    tcp->closeAsked = false;
    uv_mutex_unlock(&tcp->lock);
}

bool xListenFailed(gTcp *tcp, int rc, const wchar_t *key, const wchar_t *host, uint32_t port)
{
    X_TCP_FAIL(rc, key, host, port);
    xShut(tcp);
    xLetGo(tcp);
    return false;
}

gLoop *xCreate(gEcho *echo, int32_t limit, int32_t timeout)
{
    // A negative timeout becomes 0, meaning no timer; cast directly, -1 would turn into an
    // enormous number of milliseconds.
    return reinterpret_cast<gLoop *>(gTcpNew(echo, limit, timeout < 0 ? 0 : static_cast<uint64_t>(timeout)));
}

gTcp *xTcp(gLoop *loop)
{
    // Valid because base is the first member of gTcp, so both pointers hold the same address.
    return reinterpret_cast<gTcp *>(loop);
}

} // namespace

const gLoopClass *gTcpClass(void)
{
    static const gLoopClass klass = {
        xCreate,
        [](gLoop *loop) { gTcpFree(xTcp(loop)); },
        [](gLoop *loop, const wchar_t *host, uint32_t port) { return gTcpListen(xTcp(loop), host, port); },
        [](gLoop *loop, const wchar_t *host, uint32_t port) { return gTcpConnect(xTcp(loop), host, port); },
        [](gLoop *loop) { return gTcpRun(xTcp(loop)); },
        [](gLoop *loop) { return gTcpOnce(xTcp(loop)); },
        [](gLoop *loop) { return gTcpAlive(xTcp(loop)); },
        [](gLoop *loop) { return static_cast<void *>(gTcpUsage(xTcp(loop))); },
        [](gLoop *loop) { return gTcpClose(xTcp(loop)); },
    };
    return &klass;
}

gTcp *gTcpNew(gEcho *echo, int32_t backlog, uint64_t timeout)
{
    if (X_MISSING(echo, kSource))
        return nullptr;
    auto *tcp = static_cast<gTcp *>(gCalloc(1, sizeof(gTcp)));
    if (!tcp || uv_mutex_init(&tcp->lock) != 0) {
        gFree(tcp);
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    tcp->base.klass = gTcpClass();
    tcp->echo = echo;
    tcp->backlog = backlog;
    tcp->timeout = timeout;
    tcp->usage.created = gTimeGlobal();
    // The first transfer is charged the time since creation: 1000 bytes read 2 seconds after it
    // give a rate of 500 bytes per second.
    tcp->usage.lastIo = tcp->usage.created;
    return tcp;
}

void gTcpFree(gTcp *tcp)
{
    if (!tcp)
        return;
    // Must come first: draining the loop runs callbacks that still use the record, its embedded
    // handles and the work queue. A run on another thread must have ended beforehand, since the
    // close would only be requested there.
    gTcpClose(tcp);
    uv_mutex_destroy(&tcp->lock);
    delete tcp->peers;
    xTcpFreeWork(tcp);
    gFree(tcp->readBuffer.base);
    gFree(tcp);
}

void xTcpSetIdleLimit(gTcp *tcp, uint64_t (*idleLimit)(gEcho *echo))
{
    if (tcp)
        tcp->idleLimit = idleLimit;
}

bool xTcpSetPeerLimit(gTcp *tcp, int32_t limit)
{
    if (!tcp)
        return X_INVALID_ARGS(kSource);
    tcp->peerLimit = limit > 0 ? limit : 0;
    if (tcp->peerLimit && !tcp->peers)
        tcp->peers = new (std::nothrow) std::map<std::wstring, int32_t>();
    // Turning the limit off succeeds without a map. An existing map is kept when the limit
    // changes, so its counts carry over.
    return !tcp->peerLimit || tcp->peers ? true : X_NO_MEMORY(kSource);
}

bool gTcpListen(gTcp *tcp, const wchar_t *host, uint32_t port)
{
    if (!tcp || !host)
        return X_INVALID_ARGS(kSource);
    tcp->server = 1;
    if (tcp->loop) {
        X_TCP_FAIL(UV_EALREADY, L"srv.eUnableToOpenTcp_s_d", host, port);
        return false;
    }
    // Taken before the blocking lookup, so a close from another thread during it is noted in
    // closeAsked instead of touching a half-built loop.
    xOwn(tcp);
    sockaddr_storage address;
    if (!xResolve(host, port, L"net.eUnableToOpenTcp_s_d", address) || !xMakeLoop(tcp)) {
        xLetGo(tcp);
        return false;
    }
    int rc = uv_async_init(tcp->loop, &tcp->wakeup, xWakeup);
    if (rc < 0)
        return xListenFailed(tcp, rc, L"srv.eUnableToOpenTcp_s_d", host, port);
    tcp->wakeup.data = tcp;
    uv_timer_init(tcp->loop, &tcp->acceptRetry);
    tcp->acceptRetry.data = tcp;
    tcp->listener = static_cast<uv_tcp_t *>(gCalloc(1, sizeof(uv_tcp_t)));
    if (!tcp->listener)
        return xListenFailed(tcp, UV_ENOMEM, L"srv.eUnableToOpenTcp_s_d", host, port);
    rc = uv_tcp_init_ex(tcp->loop, tcp->listener, 0);
    if (rc < 0) {
        // A handle that failed to initialise isn't known to the loop, so the walk in xShut
        // wouldn't find it; it has to be freed here.
        gFree(tcp->listener);
        tcp->listener = nullptr;
        return xListenFailed(tcp, rc, L"srv.eUnableToOpenTcp_s_d", host, port);
    }
    tcp->listener->data = tcp;
    rc = uv_tcp_bind(tcp->listener, reinterpret_cast<sockaddr *>(&address), 0);
    if (rc < 0)
        return xListenFailed(tcp, rc, L"srv.eUnableToBindTcp_s_d", host, port);
    gLogReport(kSource, __LINE__, gLogDebug, gLogSrv, L"%s",
               gStrsafeW(gI18nTextFormat(gI18nCurrentLang(), L"srv.sServiceStarting_s_d", host, port)));
    // Connections are accepted only once the loop runs. libuv may also hold back a bind error,
    // such as a port already in use, and report it here.
    rc = uv_listen(reinterpret_cast<uv_stream_t *>(tcp->listener), tcp->backlog, xTcpAccepted);
    if (rc < 0)
        return xListenFailed(tcp, rc, L"srv.eUnableToListenTcp_s_d", host, port);
    return true;
}

// Only starts the connect; gTcpRun or gTcpOnce carries it out. An existing loop is reused, and
// unlike listening this takes no ownership.
bool gTcpConnect(gTcp *tcp, const wchar_t *host, uint32_t port)
{
    if (!tcp || !host)
        return X_INVALID_ARGS(kSource);
    sockaddr_storage address;
    if (!xResolve(host, port, L"net.eUnableToResolveHost_s_d", address) || !xMakeLoop(tcp))
        return false;
    tcp->server = 0;
    return xTcpStartConnection(tcp, reinterpret_cast<sockaddr *>(&address), host, port);
}

bool gTcpRun(gTcp *tcp)
{
    if (!tcp)
        return X_INVALID_ARGS(kSource);
    // A close asked from another thread before the run ends it at once;
    // one asked later wakes the run.
    uv_mutex_lock(&tcp->lock);
    bool runnable = tcp->loop != nullptr;
    bool asked = tcp->closeAsked;
    if (runnable) {
        // Ownership passes from the listening thread to this one in the same locked step that
        // reads closeAsked, so a close is either seen here or sent through the wakeup.
        tcp->owned = true;
        tcp->owner = uv_thread_self();
        tcp->running = true;
    }
    uv_mutex_unlock(&tcp->lock);
    if (!runnable)
        return X_INVALID_ARGS(kSource);
    if (asked)
        xShut(tcp);
    int rc;
    // After uv_stop the first uv_run returns nonzero with handles still closing; the next one
    // delivers their close callbacks and returns 0.
    while ((rc = uv_run(tcp->loop, UV_RUN_DEFAULT)) != 0) {
        if (rc < 0) {
            gRaiseUvErr(rc, nullptr);
            xLogFailure(kSource, __LINE__, gLogNet);
            break;
        }
    }
    xLetGo(tcp);
    return true;
}

bool gTcpOnce(gTcp *tcp)
{
    if (!tcp || !tcp->loop)
        return X_INVALID_ARGS(kSource);
    // An idle loop with a kept connection means the previous exchange is over, so the next one is
    // started on it.
    if (!uv_loop_alive(tcp->loop) && tcp->connection)
        xTcpRestart(tcp->connection);
    tcp->lastTimerError = 0;
    int rc;
    // Despite UV_RUN_ONCE, this repeats until nothing active is left. The loop is kept for the
    // next call, unlike in gTcpRun.
    while ((rc = uv_run(tcp->loop, UV_RUN_ONCE)) != 0) {
        if (rc < 0) {
            gRaiseUvErr(rc, nullptr);
            xLogFailure(kSource, __LINE__, gLogNet);
            return false;
        }
    }
    // The connection timer only leaves its code behind; here it becomes the failure of this call.
    if (tcp->lastTimerError == UV_ETIMEDOUT) {
        gRaiseUvErr(UV_ETIMEDOUT, nullptr);
        xLogFailure(kSource, __LINE__, gLogNet);
        return false;
    }
    return true;
}

bool gTcpAlive(gTcp *tcp)
{
    return tcp && tcp->loop && uv_loop_alive(tcp->loop);
}

gTcpUsageInfo *gTcpUsage(gTcp *tcp)
{
    if (X_MISSING(tcp, kSource))
        return nullptr;
    // Points into the transport, so it shows live counters and is valid until gTcpFree.
    return &tcp->usage;
}

bool gTcpClose(gTcp *tcp)
{
    if (!tcp)
        return X_INVALID_ARGS(kSource);
    // A loop another thread owns is closed there: through the wakeup while
    // it runs, else by its run as soon as it starts.
    uv_mutex_lock(&tcp->lock);
    bool elsewhere = xOwnedElsewhere(tcp);
    bool running = tcp->running;
    if (elsewhere && running)
        uv_async_send(&tcp->wakeup);
    else if (elsewhere)
        tcp->closeAsked = true;
    uv_mutex_unlock(&tcp->lock);
    // With another owner, true means the close was requested, not that it has finished.
    if (elsewhere || !tcp->loop)
        return true;
    xShut(tcp);
    // From inside the run, the run ends and lets the loop go.
    if (!running)
        xLetGo(tcp);
    return true;
}

uint32_t xTcpBoundPort(gTcp *tcp)
{
    sockaddr_storage address = {};
    // Holds the buffer's capacity on the way in, which uv_tcp_getsockname needs to know how much
    // it may write.
    int length = sizeof address;
    if (!tcp || !tcp->listener ||
        uv_tcp_getsockname(tcp->listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
}
