// Arbitrary bytes as HTTP requests and as responses, fed in pieces whose
// size the first byte chooses, message after message, then the end of the
// connection; each complete reply's body is decompressed as the client does.
// The same bytes also go to the server's side of a connection, which
// answers them through the route table of a server over a scratch folder
// and writes its replies out.
#include <cstdint>
#include <cstdlib>

#include <cstdlib>
#include <string>

#include "network/http/body.h"
#include "network/http/parser.h"
#include "zor/http.h"
#include "zor/file.h"
#include "zor/httpserver.h"
#include "zor/json.h"
#include "zor/recycle.h"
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

char gScratch[] = "/tmp/zor-http-fuzz-XXXXXX";

void xRemoveScratch()
{
    std::string folder = gScratch;
    gDirRemove(std::wstring(folder.begin(), folder.end()).c_str(), true, true);
}

// One server for the whole run, over a scratch folder removed at exit; its
// loop never runs, its echo is driven here.
gHttpServer *xServer()
{
    static gServer *server = [] {
        const char *folder = mkdtemp(gScratch);
        if (!folder || atexit(xRemoveScratch) != 0)
            abort();
        std::string text = std::string("{\"schema\":\"http\",\"http\":{\"host\":\"127.0.0.1\"},\"path\":{\"root\":\"") +
                           folder + "\"}}";
        gJson *configuration = gJsonReadTextual(std::wstring(text.begin(), text.end()).c_str());
        gServer *made = configuration ? gHttpServerNew(configuration, L"http") : nullptr;
        gJsonFree(configuration);
        if (!made)
            abort();
        return made;
    }();
    return reinterpret_cast<gHttpServer *>(server);
}

void xServeAll(const uint8_t *data, size_t size, size_t step)
{
    gEcho *echo = reinterpret_cast<gEcho *>(gHttpEchoNew(xServer()));
    if (!echo)
        abort();
    for (size_t at = 0; at < size; at += step) {
        size_t piece = size - at < step ? size - at : step;
        gChunk chunk;
        gChunkInit(&chunk, const_cast<uint8_t *>(data + at), piece);
        if (!gEchoRead(echo, &chunk))
            break;
        int32_t action = gEchoAction(echo);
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
    return 0;
}
