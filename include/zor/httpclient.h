/* The HTTP client: a synchronous sender that runs its own event loop on the
 * calling thread while a send is in progress. A client belongs to one
 * request (gHttpRequestSend makes it) and keeps its connection between
 * sends while both sides keep it alive. A send makes two attempts; a
 * transfer failure comes back as a made-up reply with code 503, a user
 * break as one with code -2, both with the error body. */
#ifndef ZOR_HTTPCLIENT_H
#define ZOR_HTTPCLIENT_H

#include "zor/export.h"
#include "zor/http.h"
#include "zor/time.h"
#include "zor/transfer.h"

ZOR_BEGIN_DECLS

struct gTcp;
struct gBuffer;
struct gHttpParser;

typedef struct gHttpClient {
    gEcho echo;                 /* class: gHttpClientClass() */
    struct gTcp *transport;     /* owned; made by the first send */
    struct gHttpParser *parser; /* owned; the reply being read */
    gHttpRequest *request;      /* borrowed; the request of the current send */
    gHttpResponse *reply;       /* owned; freed by the next send */
    struct gBuffer *buffer;     /* the head or body chunk being written */
    wchar_t *host;              /* owned */
    int32_t port;
    int32_t state;              /* action code; 4 between sends without connection */
    gTime lastProgress;
    uint8_t canceled;
    uint64_t bodyLeft;          /* request body bytes still to write */
} gHttpClient;

ZOR_API gHttpClient *gHttpClientNew(const wchar_t *host, int32_t port);
ZOR_API void gHttpClientFree(gHttpClient *client);
ZOR_API bool gHttpClientInit(gHttpClient *client, const wchar_t *host, int32_t port);
ZOR_API void gHttpClientDeinit(gHttpClient *client);
/* The reply, owned by the client. */
ZOR_API gHttpResponse *gHttpClientSend(gHttpClient *client, gHttpRequest *request);
ZOR_API gHttpResponse *gHttpClientGet(gHttpClient *client, gHttpRequest *request);
ZOR_API gHttpResponse *gHttpClientHead(gHttpClient *client, gHttpRequest *request);
ZOR_API gHttpResponse *gHttpClientPost(gHttpClient *client, gHttpRequest *request);
ZOR_API gHttpResponse *gHttpClientPut(gHttpClient *client, gHttpRequest *request);
ZOR_API gHttpResponse *gHttpClientDelete(gHttpClient *client, gHttpRequest *request);
ZOR_API gHttpResponse *gHttpClientPatch(gHttpClient *client, gHttpRequest *request);
ZOR_API const gEchoClass *gHttpClientClass(void);

ZOR_END_DECLS

#endif
