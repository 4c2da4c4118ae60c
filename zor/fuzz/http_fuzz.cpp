// Arbitrary bytes as HTTP requests and as responses, fed in pieces whose
// size the first byte chooses, message after message, then the end of the
// connection; each complete reply's body is decompressed as the client does.
// The same bytes also go to the server's side of a connection, which
// answers them through the route table and writes its replies out, and are
// read as one call of a route with a confirmed login, against a server
// with one repository (fuzz_server.h).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_server.h"
#include "network/http/body.h"
#include "network/http/parser.h"
#include "network/http/server.h"
#include "zor/http.h"
#include "zor/httpserver.h"
#include "zor/recycle.h"
#include "zor/stream.h"
#include "zor/strings.h"

namespace {

void xParseAll(const uint8_t *data, size_t size, size_t step, bool requests)
{
    gHttpRequest *request = gHttpRequestNew(nullptr);
    gHttpResponse *response = gHttpResponseNew();
    gHttpParser *parser = xHttpParserMake();
    if (!request || !response || !parser)
        abort();
    void *target = requests ? static_cast<void *>(request) : static_cast<void *>(response);
    auto start = [&] {
        requests ? xHttpParserInitRequest(parser, gHttpRequestParser(), target)
                 : xHttpParserInitResponse(parser, gHttpResponseParser(), target);
    };
    start();
    size_t at = 0;
    bool parsing = true;
    while (parsing && at < size) {
        size_t piece = size - at < step ? size - at : step;
        size_t consumed = 0;
        parsing = xHttpParserFeed(parser, data + at, piece, &consumed);
        if (consumed > piece)
            abort();
        at += consumed;
        if (parsing && xHttpParserComplete(parser)) {
            if (!requests)
                gHttpResponseUnzipBody(response);
            start();
        }
        else if (parsing && consumed < piece)
            abort(); // only a complete message leaves bytes behind
    }
    if (parsing)
        xHttpParserFinish(parser);
    xHttpParserFree(parser);
    gHttpResponseFree(response);
    gHttpRequestFree(request);
}

void xServeAll(const uint8_t *data, size_t size, size_t step)
{
    gEcho *echo = reinterpret_cast<gEcho *>(gHttpEchoNew(xFuzzServer()));
    if (!echo)
        abort();
    for (size_t at = 0; at < size; at += step) {
        size_t piece = size - at < step ? size - at : step;
        gChunk chunk;
        gChunkInit(&chunk, const_cast<uint8_t *>(data + at), piece);
        if (!gEchoRead(echo, &chunk))
            break;
        int32_t action = gEchoAction(echo);
        // The transport would run the answer on a pool thread.
        if (action == xActionWork) {
            xHttpEchoWork(echo);
            action = gEchoAction(echo);
        }
        while (action == gActionWriteHeader || action == gActionWriteBody) {
            gChunk out = {nullptr, 0, 0};
            bool wrote = action == gActionWriteHeader ? gEchoWrHeader(echo, &out) : gEchoWrBody(echo, &out);
            if (!wrote)
                break;
            action = gEchoAction(echo);
        }
        if (action != gActionRead)
            break;
    }
    gEchoFree(echo);
}

// The same bytes read as one route call: "METHOD PATH", then the body after
// the first empty line (or after the first line when there is none). A
// path without a leading "/" is taken inside the repository ann/plan. The
// call carries the login that the server's rights table confirms.
void xRouteOne(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    size_t lineEnd = text.find('\n');
    std::string line = text.substr(0, lineEnd);
    size_t bodyAt = text.find("\r\n\r\n");
    bodyAt = bodyAt != std::string::npos ? bodyAt + 4 : lineEnd != std::string::npos ? lineEnd + 1 : size;
    size_t space = line.find(' ');
    std::string method = line.substr(0, space);
    std::string path = space == std::string::npos ? "" : line.substr(space + 1);
    path = path.substr(0, path.find_first_of(" \r"));
    if (path.empty() || path[0] != '/')
        path = "/repos/ann/plan/" + path;
    size_t mark = path.find('?');
    std::string query = mark == std::string::npos ? "" : path.substr(mark + 1);
    path = path.substr(0, mark);

    xFuzzServerRefresh();
    const wchar_t *wideMethod = gStrfromutf8(method.c_str());
    const wchar_t *widePath = gStrfromutf8(path.c_str());
    const wchar_t *wideQuery = gStrfromutf8(query.c_str());
    uint32_t code = wideMethod ? gHttpMethodCode(wideMethod) : UINT32_MAX;
    gHttpRequest *request = gHttpRequestNew(nullptr);
    gStream *body = gMemStream(0, 0);
    if (!request || !body || gStreamWrite(body, data + bodyAt, size - bodyAt) != size - bodyAt ||
        !gHttpRequestSetOctet(request, body))
        abort();
    bool made = widePath && wideQuery && gHttpRequestSetPath(request, widePath) &&
                (query.empty() || gHttpRequestParseQuery(request, wideQuery)) &&
                gHttpRequestSetMethod(request, code == UINT32_MAX ? gHttpPost : static_cast<int32_t>(code)) &&
                gHttpRequestSetAccount(request, L"fuzz", L"0123456789abcdef0123456789abcdef01234567");
    gHttpServer *server = xFuzzServer();
    const gHttpHandle *route = made ? gHttpServerFindHandle(server, request) : nullptr;
    gHttpResponseFree(route ? gHttpHandleCall(route, server, request) : nullptr);
    gHttpRequestFree(request);
}

} // namespace

// Parsing leaves texts in the thread's ring of temporary results, which
// frees one only when another arrives once it holds 65,536. Filling it first
// keeps every run's allocations and frees balanced, so that libFuzzer's leak
// check does not take each run for a leak and scan the heap.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    for (int i = 0; i < 65536; ++i)
        gGlobalRecyclePut(gStrdupW(L""), nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // A small cap keeps a decompression bomb from filling the disk while
    // still being reached.
    xHttpSetBodyLimit(1 << 20);
    size_t step = data[0] % 32 + 1;
    xParseAll(data + 1, size - 1, step, true);
    xParseAll(data + 1, size - 1, step, false);
    xServeAll(data + 1, size - 1, step);
    xRouteOne(data + 1, size - 1);
    return 0;
}
