// Memory streams: reads and writes at the cursor of a growable buffer.
#include "stream/mstream.h"

#include <cstddef>

#include "zor/error.h"
#include "zor/memory.h"
#include "common/failure.h"

namespace {

// The stream interface is laid over a growable buffer with one cursor shared by reads and writes,
// so text just written must be rewound before it can be read back. A record consists of the
// function table followed by the buffer's fields, and xMemStreamBuffer finds the buffer inside it
// for the other functions. Records can be allocated here or supplied by the caller, and each kind
// has its own way of being released.
const wchar_t kSource[] = L"stream/mstream";

// gMemStreamRecord repeats the buffer's fields so that callers can hold the record
// without the library's private headers; both must keep one layout.
static_assert(sizeof(gMemStreamRecord) == sizeof(gStream) + sizeof(gBuffer), "buffer layout");
// These checks stop the build when a field is added or moved in one structure alone; otherwise the
// cast in xMemStreamBuffer would read the wrong fields.
static_assert(offsetof(gMemStreamRecord, kind) == sizeof(gStream), "buffer layout");
static_assert(offsetof(gMemStreamRecord, cursor) - offsetof(gMemStreamRecord, kind) == offsetof(gBuffer, cursor),
              "buffer layout");
static_assert(offsetof(gMemStreamRecord, termWidth) - offsetof(gMemStreamRecord, kind) == offsetof(gBuffer, termWidth),
              "buffer layout");

const gStream kMemSlots = {
    gMemStreamRead, gMemStreamWrite, gMemStreamFree, nullptr, gMemStreamEOF,
    gMemStreamError, gMemStreamTell, gMemStreamSeek, gMemStreamRewind, gMemStreamSize,
};

}  // namespace

// The buffer's fields begin at kind, directly after the function table, so the address of kind
// serves as the address of a gBuffer.
gBuffer *xMemStreamBuffer(gStream *stream)
{
    return reinterpret_cast<gBuffer *>(&reinterpret_cast<gMemStreamRecord *>(stream)->kind);
}

gStream *gMemStream(int32_t kind, uint64_t capacity)
{
    auto *stream = static_cast<gMemStreamRecord *>(gMalloc(sizeof(gMemStreamRecord)));
    if (!stream) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    if (!gMemStreamInit(stream, kind, capacity)) {
        X_LOG_FAILURE(kSource);
        // A plain free is enough, as the buffer was not set up.
        gFree(stream);
        return nullptr;
    }
    return &stream->stream;
}

// Sets up a record whose storage belongs to the caller, such as one embedded in a larger
// structure. On failure the caller still has to release that storage.
bool gMemStreamInit(gMemStreamRecord *stream, int32_t kind, uint64_t capacity)
{
    if (!stream)
        return X_NO_MEMORY(kSource);
    stream->stream = kMemSlots;
    return gBufferInit(xMemStreamBuffer(&stream->stream), kind, capacity);
}

void gMemStreamCleanup(gMemStreamRecord *stream)
{
    if (!stream)
        return;
    gBufferDeinit(xMemStreamBuffer(&stream->stream));
    *stream = gMemStreamRecord{};
}

uint64_t gMemStreamRead(gStream *stream, void *buffer, uint64_t n)
{
    return gBufferRead(xMemStreamBuffer(stream), buffer, n);
}

uint64_t gMemStreamWrite(gStream *stream, const void *bytes, uint64_t n)
{
    return gBufferWrite(xMemStreamBuffer(stream), bytes, n);
}

bool gMemStreamEOF(gStream *stream)
{
    return gBufferEOF(xMemStreamBuffer(stream));
}

// A memory stream keeps no error state; a failed write shows in the result of that write.
bool gMemStreamError(gStream *)
{
    return false;
}

int64_t gMemStreamTell(gStream *stream)
{
    return static_cast<int64_t>(gBufferTell(xMemStreamBuffer(stream)));
}

bool gMemStreamSeek(gStream *stream, int64_t offset, int origin)
{
    return gBufferSeek(xMemStreamBuffer(stream), offset, origin);
}

bool gMemStreamRewind(gStream *stream)
{
    return gBufferRewind(xMemStreamBuffer(stream));
}

int64_t gMemStreamSize(gStream *stream)
{
    return static_cast<int64_t>(gBufferSize(xMemStreamBuffer(stream)));
}

// For streams made by gMemStream, whose record was allocated there. A record that the caller
// supplied goes to gMemStreamCleanup instead, since its storage must not be freed here.
void gMemStreamFree(gStream *stream)
{
    gBufferDeinit(xMemStreamBuffer(stream));
    gFree(stream);
}
