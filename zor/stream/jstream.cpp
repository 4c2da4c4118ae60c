// JSON streams: a memory stream of UTF-8 JSON text, parsed on demand into a
// document that the stream keeps.
#include "stream/mstream.h"

#include "zor/error.h"
#include "zor/json.h"
#include "zor/memory.h"
#include "common/failure.h"

namespace {

// JSON text is held in a memory stream together with the document parsed from it. An outgoing
// stream is filled from a document and rewound for reading; an incoming one starts empty, is
// written to by the caller and is parsed when its data is first asked for. Reading, writing and
// positioning go straight to the memory stream, and freeing releases the parsed document as well.
const wchar_t kSource[] = L"stream/jstream";

struct xJsonStream {
    // Must stay first: the same pointer is used as a gStream, as a memory stream record and as an
    // xJsonStream.
    gMemStreamRecord memory;
    gJson *document;
};

// There is no flush function, so that slot is null. The free slot has to be the JSON one, because
// the memory stream's own would not release the document.
const gStream kJsonSlots = {
    gJsonStreamRead, gJsonStreamWrite, gJsonStreamFree, nullptr, gJsonStreamEOF,
    gJsonStreamError, gJsonStreamTell, gJsonStreamSeek, gJsonStreamRewind, gMemStreamSize,
};

xJsonStream *xNew()
{
    // Zeroed storage makes document null, which gJsonStreamData takes as "not parsed yet".
    auto *stream = static_cast<xJsonStream *>(gCalloc(1, sizeof(xJsonStream)));
    if (!stream) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    if (!gMemStreamInit(&stream->memory, 1, 0)) {
        X_LOG_FAILURE(kSource);
        gFree(stream);
        return nullptr;
    }
    // Comes after gMemStreamInit, which installs the memory stream's own table and would overwrite
    // this one.
    stream->memory.stream = kJsonSlots;
    return stream;
}

}  // namespace

// The document is written out as text and not kept in the stream, so gJsonStreamData on the result
// parses a separate document.
gStream *gJsonStreamOut(gJson *document)
{
    if (!document) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    xJsonStream *stream = xNew();
    if (!stream)
        return nullptr;
    gStream *slots = &stream->memory.stream;
    if (!gJsonWriteStream(document, slots)) {
        X_LOG_FAILURE(kSource);
        gJsonStreamFree(slots);
        return nullptr;
    }
    // Writing left the cursor behind the text; without the rewind the first read would find
    // nothing.
    gMemStreamRewind(slots);
    return slots;
}

gStream *gJsonStreamIn(void)
{
    xJsonStream *stream = xNew();
    return stream ? &stream->memory.stream : nullptr;
}

// Parsed once; a failed parse is not kept, so the next call tries again.
gJson *gJsonStreamData(gStream *stream)
{
    if (!stream) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    auto *json = reinterpret_cast<xJsonStream *>(stream);
    if (!json->document) {
        // The caller's writes leave the cursor at the end, so parsing has to start from the
        // beginning. It also means that this call moves the caller's position in the stream.
        gMemStreamRewind(stream);
        json->document = gJsonReadStream(stream);
    }
    // The document belongs to the stream and goes away with it, so callers must not free it. Text
    // written after a successful parse does not change it.
    return json->document;
}

uint64_t gJsonStreamRead(gStream *stream, void *buffer, uint64_t n) { return gMemStreamRead(stream, buffer, n); }
uint64_t gJsonStreamWrite(gStream *stream, const void *bytes, uint64_t n) { return gMemStreamWrite(stream, bytes, n); }
bool gJsonStreamEOF(gStream *stream) { return gMemStreamEOF(stream); }
bool gJsonStreamError(gStream *stream) { return gMemStreamError(stream); }
int64_t gJsonStreamTell(gStream *stream) { return gMemStreamTell(stream); }
bool gJsonStreamSeek(gStream *stream, int64_t offset, int origin) { return gMemStreamSeek(stream, offset, origin); }
bool gJsonStreamRewind(gStream *stream) { return gMemStreamRewind(stream); }

void gJsonStreamFree(gStream *stream)
{
    auto *json = reinterpret_cast<xJsonStream *>(stream);
    gJsonFree(json->document);
    // Releases the buffer but not the record, which is the first part of json and is freed as a
    // whole on the next line.
    gMemStreamCleanup(&json->memory);
    gFree(json);
}
