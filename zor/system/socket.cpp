// Readiness, sending and receiving on the socket record.
#include "system/socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include "common/failure.h"
#include "zor/error.h"
#include "zor/memory.h"

namespace {

// Moves bytes over a reference-counted socket record. Sending and receiving first wait up to
// kReadyWaitMs for readiness, then make one system call, so fewer bytes than asked may move.
const wchar_t kSource[] = L"system/socket";
const uint32_t kReadyWaitMs = 1000;

size_t xSocketFail(gSocket *socket, int errnum)
{
    gRaiseStdErr(errnum, NULL);
    X_LOG_FAILURE(kSource);
    socket->lastError = xSocketFailed;
    return 0;
}

} // namespace

void xSocketRelease(gSocket *socket)
{
    // The count after the decrement decides: from 2 it becomes 1 and the record stays, from 1 it
    // becomes 0 and this caller frees it. The acquire-release order makes the other holders'
    // earlier writes visible before the free.
    if (!socket || __atomic_sub_fetch(&socket->references, 1, __ATOMIC_ACQ_REL) > 0)
        return;
    if (socket->handle != -1)
        close(socket->handle);
    gFree(socket->text);
    gFree(socket);
}

// poll rather than select: select cannot watch descriptors above FD_SETSIZE.
bool xSocketWait(gSocket *socket, int direction, uint32_t milliseconds)
{
    if (!socket)
        return false;
    struct pollfd watched = {socket->handle, static_cast<short>(direction == xSocketRead ? POLLIN : POLLOUT), 0};
    int ready = poll(&watched, 1, static_cast<int>(milliseconds));
    if (ready < 0) {
        xSocketFail(socket, errno);
        return false;
    }
    // An event that was not asked for, such as POLLHUP alone, counts as not ready, just like a
    // timeout.
    if (ready > 0 && (watched.revents & watched.events)) {
        socket->lastError = xSocketNoError;
        return true;
    }
    socket->lastError = xSocketNotReady;
    gRaiseStdErr(EWOULDBLOCK, NULL);
    return false;
}

size_t xSocketSend(gSocket *socket, const void *bytes, size_t n)
{
    if (!socket || !bytes)
        return 0;
    xSocketWait(socket, xSocketWrite, kReadyWaitMs);
    // MSG_NOSIGNAL makes a closed peer show up as EPIPE instead of a SIGPIPE.
    ssize_t sent = send(socket->handle, bytes, n, MSG_NOSIGNAL);
    if (sent < 0) {
        gRaiseStdErr(errno, NULL);
        xLogFailure(kSource, __LINE__);
        return 0;
    }
    socket->lastError = xSocketNoError;
    return static_cast<size_t>(sent);
}

size_t xSocketRecv(gSocket *socket, void *buffer, size_t n)
{
    if (!socket || !buffer)
        return 0;
    xSocketWait(socket, xSocketRead, kReadyWaitMs);
    ssize_t received = recv(socket->handle, buffer, n, 0);
    if (received < 0)
        return xSocketFail(socket, errno);
    // A result of 0 with this state can mean the peer closed; a failed recv leaves xSocketFailed
    // instead.
    socket->lastError = xSocketNoError;
    return static_cast<size_t>(received);
}
