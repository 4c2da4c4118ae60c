// The client's life and its send.
#include "zor/httpclient.h"

#include <cstring>

#include "common/buffer.h"
#include "common/failure.h"
#include "network/http/client.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/stream.h"
#include "zor/strings.h"
#include "zor/tcp.h"

namespace {

// Creates and tears down clients and sends one request at a time over a connection that may be
// kept between sends. gHttpClientSend makes the transport on first use, sets the starting state
// and runs the loop, which works through the client's echo entries. Those fill client->reply and
// leave the state that tells the next send whether to connect again. The reply belongs to the
// client: the next send or gHttpClientDeinit frees it.
const wchar_t kSource[] = L"network/http/client";
const int32_t kAttempts = 2;
const uint64_t kBufferSize = 4096;

// Keeps a reply that is already there and otherwise stores a 503 in client->reply, so that the
// client frees it like one read from the peer.
gHttpResponse *xFailed(gHttpClient *client, gHttpRequest *request)
{
    if (!client->reply)
        client->reply = gHttpResponseError(kSource, __LINE__, request, 503, nullptr);
    return client->reply;
}

gHttpResponse *xSendAs(gHttpClient *client, gHttpRequest *request, int32_t method)
{
    if (!gHttpRequestSetMethod(request, method))
        return nullptr;
    return gHttpClientSend(client, request);
}

// A new client starts in gActionClose and so connects on its first send; gActionKeep, left by a
// kept exchange, skips the connect.
bool xConnected(const gHttpClient *client)
{
    return client->state != gActionClose && client->state != gActionAbort;
}

} // namespace

gHttpClient *gHttpClientNew(const wchar_t *host, int32_t port)
{
    auto *client = static_cast<gHttpClient *>(gCalloc(1, sizeof(gHttpClient)));
    if (!client) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    if (!gHttpClientInit(client, host, port)) {
        gFree(client);
        return nullptr;
    }
    return client;
}

void gHttpClientFree(gHttpClient *client)
{
    gHttpClientDeinit(client);
    gFree(client);
}

bool gHttpClientInit(gHttpClient *client, const wchar_t *host, int32_t port)
{
    if (!client || !host)
        return X_INVALID_ARGS(kSource);
    // Old contents are overwritten, not freed, so a client in use must go through
    // gHttpClientDeinit first.
    std::memset(client, 0, sizeof *client);
    client->echo.klass = gHttpClientClass();
    client->state = gActionClose;
    client->port = port;
    client->host = gStrdupW(host);
    client->buffer = gBufferNew(gBufferUtf8, kBufferSize);
    // One of the two may have been allocated, so both are released and cleared.
    if (!client->host || !client->buffer) {
        gFree(client->host);
        gBufferFree(client->buffer);
        client->host = nullptr;
        client->buffer = nullptr;
        return X_NO_MEMORY(kSource);
    }
    return true;
}

void gHttpClientDeinit(gHttpClient *client)
{
    if (!client)
        return;
    // With the state set first, xAction returns before it looks at client->request, which the
    // caller may have freed since the last send.
    client->state = gActionAbort;
    // The transport goes before the parser, reply and buffer, because it was made over this
    // client's echo, whose entries use them.
    if (client->transport) {
        gLoopClose(reinterpret_cast<gLoop *>(client->transport));
        gLoopFree(reinterpret_cast<gLoop *>(client->transport));
    }
    xHttpClientDropReading(client, true);
    gBufferFree(client->buffer);
    gFree(client->host);
    const gEchoClass *klass = client->echo.klass;
    std::memset(client, 0, sizeof *client);
    client->echo.klass = klass;
}

gHttpResponse *gHttpClientSend(gHttpClient *client, gHttpRequest *request)
{
    if (!client || !request) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // The request is borrowed, not copied: it must stay alive until the send returns.
    client->request = request;
    client->canceled = 0;
    gHttpResponseFree(client->reply);
    client->reply = nullptr;
    if (!client->transport) {
        client->transport = gTcpNew(&client->echo, 1, request->timeout);
        if (!client->transport)
            return xFailed(client, request);
    }
    auto *loop = reinterpret_cast<gLoop *>(client->transport);
    // A kept connection may have been ended by the peer since the last exchange. The first pass
    // then yields no reply, xClose leaves gActionClose, and the second pass connects afresh.
    for (int32_t attempt = 0; attempt < kAttempts; ++attempt) {
        if (!xConnected(client) && !gLoopConnect(loop, client->host, static_cast<uint32_t>(client->port)))
            return xFailed(client, request);
        client->state = gActionWriteHeader;
        // An earlier attempt may have read the body already.
        if (request->body)
            gStreamRewind(request->body);
        if (!gLoopOnce(loop))
            return xFailed(client, request);
        if (client->canceled) {
            gRaiseCanceled(nullptr);
            gHttpResponseFree(client->reply);
            client->reply = gHttpResponseError(kSource, __LINE__, request, -2, L"action.sCanceled");
            return client->reply;
        }
        if (client->reply)
            return client->reply;
    }
    return xFailed(client, request);
}

gHttpResponse *gHttpClientGet(gHttpClient *client, gHttpRequest *request)
{
    return xSendAs(client, request, gHttpGet);
}

gHttpResponse *gHttpClientHead(gHttpClient *client, gHttpRequest *request)
{
    return gHttpClientGet(client, request);
}

gHttpResponse *gHttpClientPost(gHttpClient *client, gHttpRequest *request)
{
    return xSendAs(client, request, gHttpPost);
}

gHttpResponse *gHttpClientPut(gHttpClient *client, gHttpRequest *request)
{
    return xSendAs(client, request, gHttpPut);
}

gHttpResponse *gHttpClientDelete(gHttpClient *client, gHttpRequest *request)
{
    return xSendAs(client, request, gHttpDelete);
}

gHttpResponse *gHttpClientPatch(gHttpClient *client, gHttpRequest *request)
{
    return xSendAs(client, request, gHttpPatch);
}
