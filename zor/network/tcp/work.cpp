// Requests answered off the loop, on libuv's pool of threads. The loop keeps
// reading and writing every connection while the pool runs the blocking
// work; the names a request claims (its repositories) keep two requests
// that would clash from running at once, and requests waiting for a name
// start in the order they came.
#include "network/tcp/tcp_internal.h"

#include <list>
#include <new>

#include "common/failure.h"
#include "zor/error.h"
#include "zor/global.h"
#include "zor/log.h"
#include "zor/memory.h"

struct xTcpWork {
    struct Use {
        int32_t shared = 0;
        bool exclusive = false;
    };
    std::map<std::wstring, Use> inUse;
    std::list<gTcpConnection *> waiting; // in the order the requests came
    std::map<gTcpConnection *, std::vector<xTcpClaim>> claims;
};

namespace {

const wchar_t kSource[] = L"network/tcp/work";

// The library's per-thread state of a pool thread: kept from one request
// to the next, released when libuv ends the thread.
struct PoolThread {
    PoolThread() { gThreadInit(); }
    ~PoolThread() { gThreadCleanup(); }
};

void xRun(uv_work_t *work)
{
    static thread_local PoolThread thread;
    (void)thread;
    auto *connection = static_cast<gTcpConnection *>(work->data);
    connection->owner->work(connection->echo);
}

using Uses = std::map<std::wstring, xTcpWork::Use>;

bool xFree(const Uses &uses, const xTcpClaim &claim)
{
    auto use = uses.find(claim.name);
    if (use == uses.end())
        return true;
    return !use->second.exclusive && !(claim.exclusive && use->second.shared > 0);
}

void xHold(Uses &uses, const xTcpClaim &claim)
{
    xTcpWork::Use &use = uses[claim.name];
    if (claim.exclusive)
        use.exclusive = true;
    else
        ++use.shared;
}

void xRelease(Uses &uses, const xTcpClaim &claim)
{
    auto use = uses.find(claim.name);
    if (use == uses.end())
        return;
    if (claim.exclusive)
        use->second.exclusive = false;
    else
        --use->second.shared;
    if (!use->second.exclusive && use->second.shared <= 0)
        uses.erase(use);
}

void xDone(uv_work_t *work, int status);

void xForget(gTcpConnection *connection)
{
    xTcpWork &works = *connection->owner->works;
    auto claims = works.claims.find(connection);
    if (claims == works.claims.end())
        return;
    if (connection->working == xTcpRunning)
        for (const xTcpClaim &claim : claims->second)
            xRelease(works.inUse, claim);
    works.claims.erase(claims);
}

void xSubmit(gTcpConnection *connection)
{
    connection->working = xTcpRunning;
    connection->work.data = connection;
    int rc = uv_queue_work(connection->owner->loop, &connection->work, xRun, xDone);
    if (rc < 0) {
        gRaiseUvErr(rc, nullptr);
        xLogFailure(kSource, __LINE__, gLogSrv);
        xForget(connection);
        connection->working = xTcpIdle;
        xTcpCloseConnection(connection, true);
    }
}

// Starts every waiting request whose names are free, in order: a name an
// earlier waiting request claims stays taken for those behind it, so that
// a writer is not passed by a stream of readers.
void xStartWaiting(gTcp *tcp)
{
    xTcpWork &works = *tcp->works;
    Uses ahead;
    for (auto at = works.waiting.begin(); at != works.waiting.end();) {
        gTcpConnection *connection = *at;
        const std::vector<xTcpClaim> &claims = works.claims[connection];
        bool free = true;
        for (const xTcpClaim &claim : claims)
            free = free && xFree(works.inUse, claim) && xFree(ahead, claim);
        if (!free) {
            for (const xTcpClaim &claim : claims)
                xHold(ahead, claim);
            ++at;
            continue;
        }
        for (const xTcpClaim &claim : claims)
            xHold(works.inUse, claim);
        at = works.waiting.erase(at);
        xSubmit(connection);
    }
}

void xDone(uv_work_t *work, int status)
{
    auto *connection = static_cast<gTcpConnection *>(work->data);
    gTcp *tcp = connection->owner;
    xForget(connection);
    connection->working = xTcpIdle;
    xStartWaiting(tcp);
    if (connection->closedWorking) {
        xTcpFinishClose(connection);
        return;
    }
    // Closed while the answer was made, the close not carried out yet: the
    // answer goes nowhere.
    if (uv_is_closing(reinterpret_cast<uv_handle_t *>(&connection->handle)))
        return;
    xTcpStep(connection, status < 0 ? gActionAbort : gEchoAction(connection->echo));
}

} // namespace

void xTcpSetWork(gTcp *tcp, std::vector<xTcpClaim> (*claims)(gEcho *echo), void (*work)(gEcho *echo))
{
    tcp->claims = claims;
    tcp->work = work;
}

void xTcpQueueWork(gTcpConnection *connection)
{
    gTcp *tcp = connection->owner;
    if (!tcp->work || !tcp->claims) {
        X_INVALID_ARGS(kSource);
        xTcpCloseConnection(connection, true);
        return;
    }
    if (!tcp->works && !(tcp->works = new (std::nothrow) xTcpWork())) {
        X_NO_MEMORY(kSource);
        xTcpCloseConnection(connection, true);
        return;
    }
    try {
        tcp->works->claims[connection] = tcp->claims(connection->echo);
        tcp->works->waiting.push_back(connection);
    } catch (const std::bad_alloc &) {
        tcp->works->claims.erase(connection);
        X_NO_MEMORY(kSource);
        xTcpCloseConnection(connection, true);
        return;
    }
    connection->working = xTcpWaiting;
    xStartWaiting(tcp);
}

void xTcpLeaveWork(gTcpConnection *connection)
{
    if (connection->working != xTcpWaiting)
        return;
    connection->owner->works->waiting.remove(connection);
    xForget(connection);
    connection->working = xTcpIdle;
}

void xTcpCancelWork(gTcp *tcp)
{
    if (!tcp->works)
        return;
    for (auto &claims : tcp->works->claims)
        if (claims.first->working == xTcpRunning)
            uv_cancel(reinterpret_cast<uv_req_t *>(&claims.first->work));
}

void xTcpFreeWork(gTcp *tcp)
{
    delete tcp->works;
    tcp->works = nullptr;
}
