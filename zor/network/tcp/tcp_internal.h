// What the transport's sources share: the transport and connection records
// and the connection flows that the loop's callbacks drive.
#ifndef ZOR_NETWORK_TCP_INTERNAL_H
#define ZOR_NETWORK_TCP_INTERNAL_H

#include <map>
#include <string>
#include <uv.h>
#include <vector>

#include "zor/tcp.h"

struct gTcpConnection;
struct xTcpWork;

// What a server's echo may answer besides the transfer actions: the request
// read is to be answered off the loop. The transport runs the echo's work
// on libuv's pool of threads, then asks for the next action again.
const int32_t xActionWork = 6;

// A name the work of a request holds while it runs (a repository): work
// holding one name exclusively runs alone; shared holders run together.
struct xTcpClaim {
    std::wstring name;
    bool exclusive;
};

struct gTcp {
    gLoop base;                  // class: gTcpClass()
    uv_loop_t *loop;             // owned; made by the first listen or connect
    gEcho *echo;                 // server: the prototype; client: the client itself
    uint8_t server;
    int32_t backlog;
    uint64_t timeout;            // milliseconds; 0: no inactivity timer
    gTcpUsageInfo usage;
    int32_t lastTimerError;      // UV_ETIMEDOUT after a connection timer fired
    uv_tcp_t *listener;          // server endpoint, owned by the loop
    uv_connect_t connector;      // client endpoint; data names the connection
    gTcpConnection *connection;  // the client's connection while it exists
    uv_async_t wakeup;           // server: a close asked from another thread
    uv_timer_t acceptRetry;      // server: takes a waiting connection again
    // The thread that listens owns the loop until a thread runs it, which
    // then owns it until its run has let it go. Other threads never touch
    // an owned loop: their close is asked through the wakeup, or found by
    // the run when it starts. The lock guards these fields.
    uv_mutex_t lock;
    bool owned;
    uv_thread_t owner;
    bool running;                // the owner is inside gTcpRun
    bool closeAsked;             // for the run: end as soon as it starts
    // Server: how long a connection may stay silent, asked of its echo
    // (NULL: the timeout above), and how many connections one address may
    // hold at once (0: any number), with the count per address.
    uint64_t (*idleLimit)(gEcho *echo);
    int32_t peerLimit;
    std::map<std::wstring, int32_t> *peers;
    // Server: the names a connection's request holds and the work that
    // answers it (both NULL: the echo answers on the loop), and the work
    // waiting and running.
    std::vector<xTcpClaim> (*claims)(gEcho *echo);
    void (*work)(gEcho *echo);
    xTcpWork *works;
    uv_buf_t readBuffer; // owned: every connection reads into it
};

struct gTcpConnection {
    uv_tcp_t handle;     // data names the record
    uv_write_t write;    // one write at a time
    uint64_t writing;    // length of the write in flight
    gTcp *owner;
    gEcho *echo;         // server: its own copy; client: borrowed
    bool peerCounted;    // server: counted for its address in peerKey
    wchar_t peerKey[64];
    uv_timer_t *timer;   // inactivity timer, or NULL
    bool aborted;        // how the connection ends, for the echo
    uv_work_t work;      // server: the request's work; data names the record
    int32_t working;     // xTcpWorkState
    bool closedWorking;  // closed while its work ran: freed when it ends
};

enum xTcpWorkState { xTcpIdle, xTcpWaiting, xTcpRunning };

// The texts of message keys for the failure convention: the libuv error is
// raised with the key's text and logged at the caller's line.
void xTcpFail(uint64_t line, int code, const wchar_t *key, ...);
#define X_TCP_FAIL(code, key, ...) xTcpFail(__LINE__, (code), (key), ##__VA_ARGS__)

// Server side: the listening handle's connection callback.
void xTcpAccepted(uv_stream_t *listener, int status);
// Client side: a connection is made and its connect request started.
bool xTcpStartConnection(gTcp *tcp, const struct sockaddr *address, const wchar_t *host, uint32_t port);
// A kept client connection runs its next exchange.
void xTcpRestart(gTcpConnection *connection);

// Steps the connection to the action its echo asked for.
void xTcpStep(gTcpConnection *connection, int32_t action);
// The end of a closed connection: tells its echo how it ended and frees both.
void xTcpFinishClose(gTcpConnection *connection);

// Work off the loop: queues the connection's request (it runs once the
// names it claims are free, in the order requests came), takes a waiting
// request out when its connection closes, and at shutdown cancels the work
// not started yet. The connection's record stays until its running work
// ends.
void xTcpQueueWork(gTcpConnection *connection);
void xTcpLeaveWork(gTcpConnection *connection);
void xTcpCancelWork(gTcp *tcp);
void xTcpFreeWork(gTcp *tcp);
void xTcpSetWork(gTcp *tcp, std::vector<xTcpClaim> (*claims)(gEcho *echo), void (*work)(gEcho *echo));

// Closing: in order, or at once; nothing when the handle is already
// closing. The echo learns which in the close callback.
void xTcpCloseConnection(gTcpConnection *connection, bool aborted);
// Detaches a timer from its connection and closes it.
void xTcpDropTimer(uv_timer_t *timer);
// The peer as "address:port" for messages ("localhost" when unknown).
std::wstring xTcpPeerText(gTcpConnection *connection);

void xTcpCountRead(gTcp *tcp, uint64_t bytes);
void xTcpCountWrite(gTcp *tcp, uint64_t bytes);

// The server's limits against slow and crowding peers (see gTcp).
void xTcpSetIdleLimit(gTcp *tcp, uint64_t (*idleLimit)(gEcho *echo));
bool xTcpSetPeerLimit(gTcp *tcp, int32_t limit);

// The port a listening transport is bound to (for port 0), or 0.
uint32_t xTcpBoundPort(gTcp *tcp);

#endif
