/* The TCP transport: the loop class of the transfer contract on a libuv
 * event loop. One transport serves either one listening server (every
 * accepted connection gets its own copy of the server's echo) or one
 * client (at most one connection, reused by later exchanges). Every
 * connection is guarded by an inactivity timer; traffic counters feed the
 * client's progress reports.
 *
 * One thread runs a transport and everything attached to it. gTcpClose may
 * be called from another thread to stop a server's gTcpRun. */
#ifndef ZOR_TCP_H
#define ZOR_TCP_H

#include "zor/export.h"
#include "zor/time.h"
#include "zor/transfer.h"

ZOR_BEGIN_DECLS

typedef struct gTcpUsageInfo {
    uint64_t windowReadBytes;
    gTime windowReadTime;
    uint64_t windowWrittenBytes;
    gTime windowWriteTime;
    uint64_t totalReadBytes;
    gTime totalReadTime;
    uint64_t totalWrittenBytes;
    gTime totalWriteTime;
    uint64_t readRate;  /* bytes per second of the last read sample */
    uint64_t writeRate;
    uint64_t averageReadRate;
    uint64_t averageWriteRate;
    gTime created;
    gTime lastIo;
} gTcpUsageInfo;

typedef struct gTcp gTcp;

ZOR_API const gLoopClass *gTcpClass(void);
/* timeout: inactivity limit of a connection in milliseconds, 0 for none. */
ZOR_API gTcp *gTcpNew(gEcho *echo, int32_t backlog, uint64_t timeout);
ZOR_API void gTcpFree(gTcp *tcp);
/* Binds and listens; the loop runs in gTcpRun. */
ZOR_API bool gTcpListen(gTcp *tcp, const wchar_t *host, uint32_t port);
/* Starts a connection, which completes in the next gTcpOnce. */
ZOR_API bool gTcpConnect(gTcp *tcp, const wchar_t *host, uint32_t port);
/* Runs a server until gTcpClose, then releases its loop. */
ZOR_API bool gTcpRun(gTcp *tcp);
/* Runs one client exchange; false on a loop error or an expired timer. */
ZOR_API bool gTcpOnce(gTcp *tcp);
ZOR_API bool gTcpAlive(gTcp *tcp);
ZOR_API gTcpUsageInfo *gTcpUsage(gTcp *tcp);
ZOR_API bool gTcpClose(gTcp *tcp);

ZOR_END_DECLS

#endif
