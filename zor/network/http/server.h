// The records of the HTTP server and its exchange, shared by their sources.
#ifndef ZOR_NETWORK_HTTP_SERVER_H
#define ZOR_NETWORK_HTTP_SERVER_H

#include <vector>

#include "network/http/parser.h"
#include "network/tcp/tcp_internal.h"
#include "common/buffer.h"
#include "zor/httpserver.h"
#include "zor/time.h"

struct gHttpServer {
    gServer head;
    gLoop *transport;   // the TCP loop, owned
    gEcho *echo;        // the exchange prototype, owned
    wchar_t *host;      // owned
    wchar_t *section;   // owned: the configuration member of the settings
    int32_t port;
    int32_t maxconn;
    int64_t timeout;    // milliseconds of inactivity; 0: none
    // Limits against slow or crowding peers, in milliseconds and
    // connections: the whole request head, inactivity inside a body, and
    // connections from one address (0: no limit).
    int64_t headTimeout;
    int64_t bodyTimeout;
    int32_t peerLimit;
    std::vector<gHttpHandle *> *routes; // owned, in registration order
};

struct gHttpEcho {
    gEcho base;              // class: gHttpEchoClass()
    gHttpServer *server;     // borrowed
    gHttpParser *parser;     // owned, or NULL
    gHttpRequest *request;   // owned, or NULL
    gHttpResponse *response; // owned, or NULL
    gBuffer *buffer;         // the head or the body piece being written
    int32_t state;           // transfer action code
    gTime started;           // when the request's first bytes came
    bool headDone;           // the request head is complete
    uint64_t bodyLeft;       // reply bytes still to be written
    int32_t refusal;         // the status that refuses what was read, or 0
    const gHttpHandle *route; // the route that answers the request read
    bool pipelined;          // bytes came behind the request
    bool headMade;           // the buffer holds the reply's first write
};

// Reads the server's section of the configuration into the server; false
// with the setting named in the error when one has the wrong type or range.
bool xHttpReadSettings(gHttpServer *server, const wchar_t *section);

// Answers the request read through its route and makes the reply's head
// (xActionWork asks for it): on a pool thread, while the loop serves the
// other connections.
void xHttpEchoWork(gEcho *echo);
// The repositories the request read works on, as names of the transport's
// work claims.
std::vector<xTcpClaim> xHttpEchoClaims(gEcho *echo);
// The repositories a request works on and whether it may change them (or
// open what cannot be opened twice at once): "owner/name" for each, and
// one name for the set of repositories that creating, renaming and
// deleting change.
std::vector<xTcpClaim> xHttpClaims(gHttpRequest *request, const gHttpHandle *route);

// How long the transport may wait for the next bytes of the connection.
uint64_t xHttpEchoIdleLimit(gEcho *echo);

#endif
