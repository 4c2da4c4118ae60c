// The socket record under the socket stream, made by the code that opens the
// connection, and its readiness, send and receive operations.
#ifndef ZOR_SYSTEM_SOCKET_H
#define ZOR_SYSTEM_SOCKET_H

#include "zor/export.h"

enum { xSocketNoError = 0, xSocketFailed = 11, xSocketNotReady = 12 };
enum { xSocketRead = 0, xSocketWrite = 1 };

struct gSocket {
    int32_t references; // changed atomically
    wchar_t *text;      // owned
    int handle;         // -1 when none
    int32_t lastError;  // xSocketNoError, xSocketFailed or xSocketNotReady
};

// Drops one reference; the last one closes the socket and frees the record.
void xSocketRelease(gSocket *socket);
bool xSocketWait(gSocket *socket, int direction, uint32_t milliseconds);
// Bytes moved; 0 on failure (and, for receiving, at the peer's orderly close).
size_t xSocketSend(gSocket *socket, const void *bytes, size_t n);
size_t xSocketRecv(gSocket *socket, void *buffer, size_t n);

#endif
