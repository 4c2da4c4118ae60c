// The records of the HTTP server and its exchange, shared by their sources.
#ifndef ZOR_NETWORK_HTTP_SERVER_H
#define ZOR_NETWORK_HTTP_SERVER_H

#include <vector>

#include "network/http/parser.h"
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
};

// Reads the server's section of the configuration into the server; false
// with the setting named in the error when one has the wrong type or range.
bool xHttpReadSettings(gHttpServer *server, const wchar_t *section);

// How long the transport may wait for the next bytes of the connection.
uint64_t xHttpEchoIdleLimit(gEcho *echo);

#endif
