// The client as an echo: it writes the request, reads the reply, reports
// progress and asks for user break while its transport runs.
#include "network/http/client.h"

#include "common/buffer.h"
#include "common/failure.h"
#include "network/http/parser.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/memory.h"
#include "zor/notify.h"
#include "zor/stream.h"
#include "zor/strings.h"
#include "zor/tcp.h"
#include "zor/util.h"
#include "zor/vector.h"

namespace {

// Carries one HTTP exchange for a client through the entries its transport calls. xWriteHeader
// sends the head, xWriteBody sends pieces until bodyLeft is 0, and xRead feeds the parser that
// fills client->reply until xFinishReply chooses between keeping and closing the connection.
// client->state holds the next step, and xAction reports it to the transport. Head and body pieces
// share client->buffer, which each write entry resets before filling it.
const wchar_t kSource[] = L"network/http/client";
const uint64_t kBodyPiece = 65535;
const double kProgressInterval = 0.1;

// The transport is given &client->echo, so this cast holds only while echo stays at the very start
// of gHttpClient.
gHttpClient *xClient(gEcho *echo)
{
    return reinterpret_cast<gHttpClient *>(echo);
}

bool xFail(gHttpClient *client)
{
    client->state = gActionAbort;
    return false;
}

void xReportProgress(gHttpClient *client, gNotify *notify)
{
    gTime now = gTimeGlobal();
    // Limits how often the user sees a report: a call 0.05 s after the last one returns here and
    // leaves lastProgress alone, so the interval runs from the last report made.
    if (gTimeDiff(now, client->lastProgress) <= kProgressInterval)
        return;
    const gTcpUsageInfo *usage = gTcpUsage(client->transport);
    uint64_t moved = usage->windowReadBytes + usage->totalReadBytes + usage->windowWrittenBytes +
                     usage->totalWrittenBytes;
    uint64_t speed = (usage->readRate + usage->writeRate) / 2;
    const wchar_t *movedText = gNumToHumanBytes(moved);
    const wchar_t *speedText = gNumToHumanBytes(speed);
    gNotifyProgress(notify, L"%s",
                    gStrsafeW(gI18nTextFormat(gI18nCurrentLang(), L"action.sTransferringAtSpeed_s_s", movedText,
                                              speedText)));
    client->lastProgress = now;
}

int32_t xAction(gEcho *echo)
{
    gHttpClient *client = xClient(echo);
    // A closed or aborted exchange keeps its state, so a late user break cannot mark it canceled.
    if (client->state == gActionClose || client->state == gActionAbort || !client->request ||
        !client->request->notify)
        return client->state;
    gNotify *notify = client->request->notify;
    xReportProgress(client, notify);
    if (gNotifyIsUsrbrk(notify)) {
        gRaiseCanceled(nullptr);
        // The state stops the transport, while the flag tells gHttpClientSend to replace whatever
        // reply there is with the canceled one.
        client->state = gActionAbort;
        client->canceled = 1;
    }
    return client->state;
}

// A reply read to its end: its body decompressed, and the connection kept
// when both sides asked for it.
bool xFinishReply(gHttpClient *client)
{
    // With the parser gone, a later xClose finds nothing unfinished and leaves the reply to the
    // caller.
    xHttpParserFree(client->parser);
    client->parser = nullptr;
    if (!gHttpResponseUnzipBody(client->reply))
        return xFail(client);
    bool keep = gHttpResponseAlive(client->reply) && gHttpRequestKeepAlive(client->request);
    client->state = keep ? gActionKeep : gActionClose;
    return true;
}

bool xRead(gEcho *echo, gChunk *chunk)
{
    gHttpClient *client = xClient(echo);
    // Reply and parser are made with the first bytes and kept across calls, so a reply may arrive
    // split over many chunks.
    if (!client->reply && !(client->reply = gHttpResponseNew()))
        return xFail(client);
    if (!client->parser) {
        client->parser = xHttpParserMake();
        if (!client->parser || !xHttpParserInitResponse(client->parser, gHttpResponseParser(), client->reply))
            return xFail(client);
    }
    size_t consumed = 0;
    if (!xHttpParserFeed(client->parser, chunk->base, chunk->size, &consumed))
        return xFail(client);
    // The state is still gActionRead here, so the transport goes on reading.
    if (!xHttpParserComplete(client->parser))
        return true;
    if (!xFinishReply(client))
        return false;
    // Bytes after the reply were never asked for: the connection cannot be
    // trusted with another exchange.
    if (consumed < chunk->size)
        client->state = gActionClose;
    return true;
}

bool xPutField(gHttpClient *client, const gHttpField *field)
{
    // xPutHead writes these two itself; passing on the request's own would send them twice.
    if (gStrcasesameW(field->name, L"Host") || gStrcasesameW(field->name, L"Connection"))
        return true;
    return gBufferPrintfW(client->buffer, L"%s: %s\r\n", field->name, gStrsafeW(field->value));
}

bool xPutHead(gHttpClient *client, gHttpRequest *request)
{
    const wchar_t *method = gHttpMethodName(request->method);
    const wchar_t *version = gHttpVersionName(request->header.version);
    // Escaping rewrites the text, so it works on a copy. The request keeps its plain URL, and a
    // second attempt does not escape it twice.
    wchar_t *url = gStrdupW(gHttpRequestUrl(request));
    bool put = method && version && url && gUriEscape(&url) &&
               gBufferPrintfW(client->buffer, L"%s %s %s\r\n", method, url, version);
    gFree(url);
    if (!put)
        return false;
    // The scheme's default port is left out: an http URL gives "Host: localhost" for port 80 and
    // "Host: localhost:8080" for port 8080.
    if (client->port == gUriDefaultPort(gUriSchema(&request->url)))
        put = gBufferPrintfW(client->buffer, L"%s: %s\r\n", L"Host", client->host);
    else
        put = gBufferPrintfW(client->buffer, L"%s: %s:%d\r\n", L"Host", client->host, client->port);
    // This sets a field of the request itself, so it must come before the loop that writes the
    // fields out.
    put = put && gHttpRequestSetAcceptEncoding(request, L"gzip");
    gVector *fields = request->header.fields;
    for (uint64_t i = 0; put && i < gVectorSize(fields); ++i) {
        gHttpField *field = nullptr;
        put = gVectorAt(fields, i, &field) && xPutField(client, field);
    }
    return put && gBufferPrintfW(client->buffer, L"Connection: %s\r\n\r\n",
                                 gHttpRequestKeepAlive(request) ? L"Keep-Alive" : L"close");
}

// Puts "Content-Length", compressing the body first unless it names its
// encoding; a body that cannot be compressed goes out as it is.
bool xPutLength(gHttpClient *client, gHttpRequest *request)
{
    client->bodyLeft = 0;
    if (request->body) {
        // The size is taken after compression, since "Content-Length" has to count the bytes
        // really sent.
        gHttpRequestZipBody(request);
        int64_t size = gStreamSize(request->body);
        if (size < 0)
            return false;
        client->bodyLeft = static_cast<uint64_t>(size);
    }
    wchar_t length[32];
    // Without a body bodyLeft is still 0, and the field is sent as "0".
    gSnprintfW(length, 32, L"%llu", static_cast<unsigned long long>(client->bodyLeft));
    return gHttpHeaderPut(&request->header, L"Content-Length", length);
}

bool xWriteHeader(gEcho *echo, gChunk *chunk)
{
    gHttpClient *client = xClient(echo);
    // The chunk is emptied first, so that a failure hands the transport no old bytes.
    gChunkInit(chunk, nullptr, 0);
    gBufferReset(client->buffer);
    gHttpRequest *request = client->request;
    // xPutLength must run before xPutHead: it puts the length, and any encoding, among the fields
    // that xPutHead writes.
    if (!request || !xPutLength(client, request) || !xPutHead(client, request))
        return xFail(client);
    client->state = request->body ? gActionWriteBody : gActionRead;
    return gChunkInit(chunk, gBufferData(client->buffer), gBufferSize(client->buffer));
}

bool xWriteBody(gEcho *echo, gChunk *chunk)
{
    gHttpClient *client = xClient(echo);
    gChunkInit(chunk, nullptr, 0);
    gBufferReset(client->buffer);
    gStream *body = client->request ? client->request->body : nullptr;
    if (!body)
        return xFail(client);
    // With full reads, a body of 150000 bytes leaves in pieces of 65535, 65535 and 18930. An empty
    // stream gives want 0, which is no failure: an empty chunk goes out and reading starts.
    uint64_t want = client->bodyLeft < kBodyPiece ? client->bodyLeft : kBodyPiece;
    uint64_t got = want ? gBufferReadStream(client->buffer, body, want) : 0;
    // A body shorter than its announced length cannot be sent.
    if (got == 0 && want > 0)
        return xFail(client);
    // A short read is fine, because only the bytes really got are taken off and the next call asks
    // for the rest.
    client->bodyLeft -= got;
    client->state = client->bodyLeft ? gActionWriteBody : gActionRead;
    return gChunkInit(chunk, gBufferData(client->buffer), gBufferSize(client->buffer));
}

// The peer ended the connection: a reply that its parser cannot complete
// at this end is no reply, and the send tries again.
void xClose(gEcho *echo)
{
    gHttpClient *client = xClient(echo);
    if (client->parser) {
        bool complete = xHttpParserFinish(client->parser) && xFinishReply(client);
        xHttpClientDropReading(client, !complete);
    }
    // Set after xFinishReply, which may have chosen gActionKeep for a connection that no longer
    // exists. The next attempt or send must connect again.
    client->state = gActionClose;
    xAction(echo);
}

// Unlike xClose, this does not try to complete the reply: even one read in full is dropped, and
// gHttpClientSend has to make its own.
void xAbort(gEcho *echo)
{
    gHttpClient *client = xClient(echo);
    xHttpClientDropReading(client, true);
    client->state = gActionAbort;
    xAction(echo);
}

// Only the parser is released. The client owns the transport and frees it in gHttpClientDeinit, so
// freeing the client here would take the memory from under that call; the reply stays for the
// caller.
void xFree(gEcho *echo)
{
    gHttpClient *client = xClient(echo);
    xHttpClientDropReading(client, false);
    client->state = gActionClose;
}

gEcho *xCreate(va_list)
{
    return reinterpret_cast<gEcho *>(gHttpClientNew(L"localhost", 80));
}

// Only host and port carry over; the copy starts closed, with no request, reply or transport.
gEcho *xDup(gEcho *echo)
{
    gHttpClient *client = xClient(echo);
    return reinterpret_cast<gEcho *>(gHttpClientNew(client->host, client->port));
}

} // namespace

// Passing false keeps the reply while its parser goes. Both pointers are cleared after the free,
// so that a second drop, as in xClose after xFinishReply, does not free them again.
void xHttpClientDropReading(gHttpClient *client, bool reply)
{
    xHttpParserFree(client->parser);
    client->parser = nullptr;
    if (reply) {
        gHttpResponseFree(client->reply);
        client->reply = nullptr;
    }
}

const gEchoClass *gHttpClientClass(void)
{
    // The entries are matched to gEchoClass by position, so their order here must follow its
    // members.
    static const gEchoClass klass = {
        xCreate, xDup, xFree, xAction, xRead, xWriteHeader, xWriteBody, xClose, xAbort,
    };
    return &klass;
}
