// Arbitrary bytes as HTTP requests and as responses, fed in pieces whose
// size the first byte chooses, message after message, then the end of the
// connection; each complete reply's body is decompressed as the client does.
#include <cstdint>
#include <cstdlib>

#include "network/http/body.h"
#include "network/http/parser.h"
#include "zor/http.h"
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
    return 0;
}
