// Socket streams: each read or write is one receive or send on the socket.
#include "zor/stream.h"

#include "zor/error.h"
#include "zor/memory.h"
#include "common/failure.h"
#include "system/socket.h"

namespace {

struct xSocketStream {
    gStream slots;
    gSocket *socket;
    uint8_t owns;
};

gSocket *xSocket(gStream *stream)
{
    return reinterpret_cast<xSocketStream *>(stream)->socket;
}

uint64_t xRead(gStream *stream, void *buffer, uint64_t n)
{
    return xSocketRecv(xSocket(stream), buffer, n);
}

uint64_t xWrite(gStream *stream, const void *bytes, uint64_t n)
{
    return xSocketSend(xSocket(stream), bytes, n);
}

void xFree(gStream *stream)
{
    auto *record = reinterpret_cast<xSocketStream *>(stream);
    if (record->owns)
        xSocketRelease(record->socket);
    gFree(record);
}

bool xFlush(gStream *)
{
    return true;
}

// A socket has no end short of its close, which reads report as 0 bytes.
bool xEOF(gStream *)
{
    return false;
}

bool xError(gStream *stream)
{
    return xSocket(stream)->lastError != xSocketNoError;
}

const gStream kSocketSlots = {xRead, xWrite, xFree, xFlush, xEOF, xError, nullptr, nullptr, nullptr, nullptr};

}  // namespace

gStream *gSocketStream(gSocket *socket, bool owns)
{
    if (!socket) {
        X_INVALID_ARGS(L"stream/sstream");
        return nullptr;
    }
    auto *stream = static_cast<xSocketStream *>(gMalloc(sizeof(xSocketStream)));
    if (!stream) {
        X_NO_MEMORY(L"stream/sstream");
        return nullptr;
    }
    stream->slots = kSocketSlots;
    stream->socket = socket;
    stream->owns = owns ? 1 : 0;
    return &stream->slots;
}
