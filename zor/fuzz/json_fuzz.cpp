// Arbitrary bytes as a UTF-8 JSON document. Whatever reads must write, and
// what it writes must read back to the same text.
#include <cstdlib>
#include <cwchar>

#include "zor/json.h"
#include "zor/memory.h"
#include "zor/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    gStream *stream = gMemStream(0, 0);
    if (!stream)
        return 0;
    gMemStreamWrite(stream, data, size);
    gMemStreamRewind(stream);
    gJson *json = gJsonReadStream(stream);
    gStreamFree(stream);
    if (!json)
        return 0;
    wchar_t *text = gJsonWriteTextual(json);
    gJsonFree(json);
    if (!text)
        abort();
    gJson *again = gJsonReadTextual(text);
    if (!again)
        abort();
    wchar_t *second = gJsonWriteTextual(again);
    gJsonFree(again);
    if (!second || wcscmp(text, second) != 0)
        abort();
    gFree(text);
    gFree(second);
    return 0;
}
