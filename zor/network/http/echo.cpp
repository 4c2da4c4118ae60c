// The server side of one connection: read a request, answer it through the
// first matching route, write the reply, then read the next request on the
// same connection or let the transport close it.
#include <cerrno>
#include <new>
#include <string>

#include "common/failure.h"
#include "network/http/server.h"
#include "network/http/target.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/log.h"
#include "zor/memory.h"
#include "zor/stream.h"
#include "zor/strings.h"
#include "zor/vector.h"

namespace {

const wchar_t kSource[] = L"network/http/echo";
const uint64_t kBufferSize = 4096;
const uint64_t kBodyPiece = 65535;

gHttpEcho *xEcho(gEcho *echo)
{
    return reinterpret_cast<gHttpEcho *>(echo);
}

// The request binding, with the end of the head noted for the echo's
// time limits; the parser's target is the echo.
gHttpRequest *xTarget(void *echo)
{
    return static_cast<gHttpEcho *>(echo)->request;
}

const gHttpParserOps &xRequestOps()
{
    return *gHttpRequestParser();
}

template <typename... Args> bool xForward(bool (*entry)(void *, Args...), void *echo, Args... args)
{
    return !entry || entry(xTarget(echo), args...);
}

// A target that cannot be taken exactly is refused before it becomes the
// request's URL.
bool xTakeUrl(void *e, const wchar_t *text)
{
    auto *echo = static_cast<gHttpEcho *>(e);
    echo->refusal = xHttpTargetRefusal(text);
    return echo->refusal == 0 && xForward(xRequestOps().url, e, text);
}

// A body that cannot be kept is the server's failure, not the peer's.
bool xTakeBody(void *e, const void *bytes, size_t length)
{
    if (xForward(xRequestOps().body, e, bytes, length))
        return true;
    static_cast<gHttpEcho *>(e)->refusal = 500;
    return false;
}

const gHttpParserOps kBinding = {
    [](void *e) { return xForward(xRequestOps().begin, e); },
    xTakeUrl,
    [](void *e, int32_t c, const wchar_t *n) { return xForward(xRequestOps().version, e, c, n); },
    [](void *e, bool a) { return xForward(xRequestOps().keepAlive, e, a); },
    [](void *e, int32_t c, const wchar_t *n) { return xForward(xRequestOps().method, e, c, n); },
    [](void *e, int32_t c, const wchar_t *r) { return xForward(xRequestOps().status, e, c, r); },
    [](void *e, const wchar_t *n, const wchar_t *v) { return xForward(xRequestOps().field, e, n, v); },
    [](void *e) {
        static_cast<gHttpEcho *>(e)->headDone = true;
        return xForward(xRequestOps().headComplete, e);
    },
    xTakeBody,
    [](void *e) { return xForward(xRequestOps().chunkHead, e); },
    [](void *e) { return xForward(xRequestOps().chunkComplete, e); },
    [](void *e) { return xForward(xRequestOps().complete, e); },
};

bool xFail(gHttpEcho *echo)
{
    echo->state = gActionAbort;
    return false;
}

// A request head that takes longer than the server allows ends the
// connection, however steadily its bytes trickle in.
bool xHeadOverdue(gHttpEcho *echo)
{
    int64_t limit = echo->server ? echo->server->headTimeout : 0;
    if (echo->headDone || limit <= 0 || gTimeDiff(gTimeGlobal(), echo->started) * 1000 <= limit)
        return false;
    gRaiseStdErr(ETIMEDOUT, L"%s", L"request head");
    xLogFailure(kSource, __LINE__, gLogSrv);
    return true;
}

bool xStartRequest(gHttpEcho *echo)
{
    if (!echo->request && !(echo->request = gHttpRequestNew(nullptr)))
        return false;
    if (echo->parser)
        return true;
    echo->parser = xHttpParserMake();
    echo->started = gTimeGlobal();
    echo->headDone = false;
    echo->refusal = 0;
    return echo->parser && xHttpParserInitRequest(echo->parser, &kBinding, echo);
}

gHttpResponse *xTextReply(int32_t code)
{
    wchar_t key[16];
    gSnprintfW(key, 16, L"http.%d", code);
    return gHttpResponseFormat(code, L"%s", gI18nTextLookup(gI18nCurrentLang(), key));
}

gHttpResponse *xAnswer(gHttpEcho *echo)
{
    gHttpRequest *request = echo->request;
    if (!gHttpRequestUnzipBody(request))
        return gHttpResponseError(kSource, __LINE__, request, 400, L"zor.eFailedToDecompressData");
    gHttpResponse *response = gHttpHandleCall(echo->route, echo->server, request);
    return response ? response : xTextReply(500);
}

// The answer goes out next; bytes behind the request were sent before it
// was answered, so the connection ends with the answer rather than guess
// where the next request starts.
bool xAnswered(gHttpEcho *echo, gHttpResponse *response)
{
    echo->response = response;
    if (!response)
        return xFail(echo);
    echo->state = gActionWriteHeader;
    gHttpResponseSetAlive(response, gHttpRequestKeepAlive(echo->request) && !echo->pipelined);
    return true;
}

// A request that cannot be read is answered with the status that says why,
// and the connection ends after the answer: where the next request would
// start is unknown.
// Whether the bytes begin as a request line does, "NAME SP target SP HTTP/":
// then an unknown name is a method; otherwise they are not HTTP at all.
bool xLooksLikeRequestLine(const gChunk *chunk)
{
    std::string line(reinterpret_cast<const char *>(chunk->base), chunk->size);
    line = line.substr(0, line.find("\r\n"));
    size_t name = line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ-_");
    if (name == 0 || name == std::string::npos || line[name] != ' ')
        return false;
    size_t target = line.find(' ', name + 1);
    return target != std::string::npos && target > name + 1 && line.compare(target + 1, 5, "HTTP/") == 0;
}

bool xRefuse(gHttpEcho *echo, const gChunk *chunk)
{
    int32_t code = echo->refusal ? echo->refusal : xHttpParserRefusal(echo->parser);
    if (code == 501 && !xLooksLikeRequestLine(chunk))
        code = 400;
    xHttpParserFree(echo->parser);
    echo->parser = nullptr;
    gHttpResponseFree(echo->response);
    echo->response = xTextReply(code);
    if (!echo->response || !gHttpResponseSetAlive(echo->response, false))
        return xFail(echo);
    if (code == 405 && !gHttpResponseSetField(echo->response, L"Allow", L"GET, HEAD, POST, PUT, DELETE"))
        return xFail(echo);
    echo->state = gActionWriteHeader;
    return true;
}

bool xRead(gEcho *base, gChunk *chunk)
{
    gHttpEcho *echo = xEcho(base);
    if (!xStartRequest(echo) || xHeadOverdue(echo))
        return xFail(echo);
    size_t consumed = 0;
    if (!xHttpParserFeed(echo->parser, chunk->base, chunk->size, &consumed))
        return xRefuse(echo, chunk);
    if (!xHttpParserComplete(echo->parser))
        return true;
    xHttpParserFree(echo->parser);
    echo->parser = nullptr;
    echo->pipelined = consumed < chunk->size;
    // Matching a route is quick; answering may wait for the disk, so it
    // runs off the loop.
    echo->route = gHttpServerFindHandle(echo->server, echo->request);
    if (!echo->route)
        return xAnswered(echo, xTextReply(404));
    echo->state = xActionWork;
    return true;
}

// The status line and the fields, made as one text: the head is written
// for every reply.
bool xPutHead(gHttpEcho *echo)
{
    gHttpResponse *response = echo->response;
    try {
        std::wstring head = gStrsafeW(gHttpVersionName(gHttpResponseVersion(response)));
        head += L' ';
        head += std::to_wstring(gHttpResponseCode(response));
        head += L' ';
        head += gStrsafeW(gHttpResponseReason(response));
        head += L"\r\n";
        gVector *fields = response->header.fields;
        for (uint64_t i = 0; i < gVectorSize(fields); ++i) {
            gHttpField *field = nullptr;
            if (!gVectorAt(fields, i, &field))
                return false;
            if (gStrcasesameW(field->name, L"Connection"))
                continue;
            head += gStrsafeW(field->name);
            head += L": ";
            head += gStrsafeW(field->value);
            head += L"\r\n";
        }
        if (gHttpResponseAlive(response)) {
            // The time-out in seconds, as clients read it.
            head += L"Keep-Alive: timeout=" + std::to_wstring(static_cast<int>(echo->server->timeout / 1000)) +
                    L", max=" + std::to_wstring(echo->server->maxconn) + L"\r\nConnection: Keep-Alive\r\n";
        } else {
            head += L"Connection: close\r\n";
        }
        head += L"\r\n";
        return gBufferAppendW(echo->buffer, head.c_str());
    } catch (const std::bad_alloc &) {
        return X_NO_MEMORY(kSource);
    }
}

// Keep-alive: ready for the next request; otherwise close in order.
void xFinishExchange(gHttpEcho *echo)
{
    if (gHttpRequestKeepAlive(echo->request) && gHttpResponseAlive(echo->response)) {
        gHttpEchoReset(echo);
        echo->state = gActionRead;
    } else {
        echo->state = gActionClose;
    }
}

// Makes the head, and the body when it fits one piece, in the echo's
// buffer: with the answer off the loop, or when it is written for answers
// made on the loop.
bool xMakeHead(gHttpEcho *echo)
{
    gBufferReset(echo->buffer);
    gHttpResponse *response = echo->response;
    if (!response)
        return false;
    gStream *body = gHttpResponseBody(response);
    const wchar_t *accepted = gHttpRequestAcceptEncoding(echo->request);
    // A body that cannot be compressed goes out as it is.
    if (body && accepted)
        gHttpResponseZipBody(response, accepted);
    body = gHttpResponseBody(response);
    int64_t size = body ? gStreamSize(body) : 0;
    wchar_t length[32];
    gSnprintfW(length, 32, L"%lld", static_cast<long long>(size < 0 ? 0 : size));
    if (size < 0 || !gHttpResponseSetField(response, L"Content-Length", length) || !xPutHead(echo))
        return false;
    echo->bodyLeft = static_cast<uint64_t>(size);
    // A body that fits one piece goes out with the head in one write.
    if (echo->bodyLeft > 0 && echo->bodyLeft <= kBodyPiece) {
        uint64_t got = gBufferReadStream(echo->buffer, body, echo->bodyLeft);
        if (got == 0)
            return false;
        echo->bodyLeft -= got;
    }
    echo->headMade = true;
    return true;
}

bool xWriteHeader(gEcho *base, gChunk *chunk)
{
    gHttpEcho *echo = xEcho(base);
    gChunkInit(chunk, nullptr, 0);
    if (!echo->headMade && !xMakeHead(echo))
        return xFail(echo);
    echo->headMade = false;
    if (echo->bodyLeft > 0)
        echo->state = gActionWriteBody;
    else
        xFinishExchange(echo);
    return gChunkInit(chunk, gBufferData(echo->buffer), gBufferSize(echo->buffer));
}

bool xWriteBody(gEcho *base, gChunk *chunk)
{
    gHttpEcho *echo = xEcho(base);
    gChunkInit(chunk, nullptr, 0);
    gBufferReset(echo->buffer);
    gStream *body = echo->response ? gHttpResponseBody(echo->response) : nullptr;
    if (!body)
        return xFail(echo);
    uint64_t want = echo->bodyLeft < kBodyPiece ? echo->bodyLeft : kBodyPiece;
    uint64_t got = want ? gBufferReadStream(echo->buffer, body, want) : 0;
    if (got == 0 && want > 0)
        return xFail(echo);
    echo->bodyLeft -= got;
    if (echo->bodyLeft > 0)
        echo->state = gActionWriteBody;
    else
        xFinishExchange(echo);
    return gChunkInit(chunk, gBufferData(echo->buffer), gBufferSize(echo->buffer));
}

gEcho *xCreate(va_list)
{
    return reinterpret_cast<gEcho *>(gHttpEchoNew(nullptr));
}

gEcho *xDup(gEcho *echo)
{
    return reinterpret_cast<gEcho *>(gHttpEchoNew(xEcho(echo)->server));
}

void xFree(gEcho *echo)
{
    gHttpEchoFree(xEcho(echo));
}

int32_t xAction(gEcho *echo)
{
    return xEcho(echo)->state;
}

void xClose(gEcho *echo)
{
    xEcho(echo)->state = gActionClose;
}

void xAbort(gEcho *base)
{
    gHttpEcho *echo = xEcho(base);
    gHttpResponseFree(echo->response);
    echo->response = nullptr;
    echo->state = gActionAbort;
}

const gEchoClass kClass = {xCreate, xDup, xFree, xAction, xRead, xWriteHeader, xWriteBody, xClose, xAbort};

int64_t xSmallerLimit(int64_t a, int64_t b)
{
    if (a <= 0)
        return b;
    return b <= 0 || a < b ? a : b;
}

} // namespace

const gEchoClass *gHttpEchoClass(void)
{
    return &kClass;
}

gHttpEcho *gHttpEchoNew(gHttpServer *server)
{
    auto *echo = static_cast<gHttpEcho *>(gCalloc(1, sizeof(gHttpEcho)));
    if (!echo) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    if (!gHttpEchoInit(echo, server)) {
        gFree(echo);
        return nullptr;
    }
    return echo;
}

void gHttpEchoFree(gHttpEcho *echo)
{
    if (!echo)
        return;
    gHttpEchoDeinit(echo);
    gFree(echo);
}

bool gHttpEchoInit(gHttpEcho *echo, gHttpServer *server)
{
    if (!echo)
        return X_INVALID_ARGS(kSource);
    *echo = gHttpEcho{};
    echo->base.klass = &kClass;
    echo->server = server;
    echo->state = gActionRead;
    echo->buffer = gBufferNew(gBufferUtf8, kBufferSize);
    return echo->buffer != nullptr;
}

void gHttpEchoDeinit(gHttpEcho *echo)
{
    if (!echo)
        return;
    gHttpEchoReset(echo);
    gBufferFree(echo->buffer);
    *echo = gHttpEcho{};
    echo->base.klass = &kClass;
}

void gHttpEchoReset(gHttpEcho *echo)
{
    if (!echo)
        return;
    xHttpParserFree(echo->parser);
    gHttpRequestFree(echo->request);
    gHttpResponseFree(echo->response);
    echo->parser = nullptr;
    echo->request = nullptr;
    echo->response = nullptr;
    echo->route = nullptr;
    echo->pipelined = false;
    echo->headDone = false;
    echo->headMade = false;
    echo->bodyLeft = 0;
    echo->state = gActionRead;
}

void xHttpEchoWork(gEcho *base)
{
    gHttpEcho *echo = xEcho(base);
    if (echo->state == xActionWork && xAnswered(echo, xAnswer(echo)) && !xMakeHead(echo))
        xFail(echo);
}

std::vector<xTcpClaim> xHttpEchoClaims(gEcho *base)
{
    gHttpEcho *echo = xEcho(base);
    return xHttpClaims(echo->request, echo->route);
}

uint64_t xHttpEchoIdleLimit(gEcho *base)
{
    gHttpEcho *echo = xEcho(base);
    gHttpServer *server = echo->server;
    if (!server)
        return 0;
    // Waiting for a request or its head; then inside a body, or while the
    // peer takes the reply.
    bool head = echo->state == gActionRead && !echo->headDone;
    int64_t phase = head ? server->headTimeout : server->bodyTimeout;
    return static_cast<uint64_t>(xSmallerLimit(server->timeout, phase));
}
