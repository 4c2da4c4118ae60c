// The generic stream functions: each dispatches to the stream's slot, and a
// missing optional slot answers ENOTSUP.
#include "zor/stream.h"

#include <cerrno>

#include "zor/error.h"
#include "common/failure.h"

namespace {

// Forwards each call to the function pointer the stream carries, so callers need not know which
// back-end they hold. The read, write, free, eof and error slots are called unchecked and must be
// set. Flush and the positioning slots may be null, and a null positioning slot raises ENOTSUP
// here before its caller returns a failure value.
void xRaiseNotSupported(const wchar_t *operation)
{
    gRaiseStdErr(ENOTSUP, L"%s", operation);
    X_LOG_FAILURE(L"stream/stream");
}

}  // namespace

uint64_t gStreamRead(gStream *stream, void *buffer, uint64_t n)
{
    return stream->read(stream, buffer, n);
}

uint64_t gStreamWrite(gStream *stream, const void *bytes, uint64_t n)
{
    return stream->write(stream, bytes, n);
}

void gStreamFree(gStream *stream)
{
    if (stream)
        stream->free(stream);
}

bool gStreamFlush(gStream *stream)
{
    // A back-end without a flush slot counts as flushed, and no error is raised.
    return stream->flush ? stream->flush(stream) : true;
}

bool gStreamEOF(gStream *stream)
{
    return stream->eof(stream);
}

bool gStreamError(gStream *stream)
{
    return stream->error(stream);
}

int64_t gStreamTell(gStream *stream)
{
    if (!stream->tell) {
        xRaiseNotSupported(L"tell");
        return -1;
    }
    return stream->tell(stream);
}

bool gStreamSeek(gStream *stream, int64_t offset, int origin)
{
    if (!stream->seek) {
        xRaiseNotSupported(L"seek");
        return false;
    }
    return stream->seek(stream, offset, origin);
}

bool gStreamRewind(gStream *stream)
{
    if (!stream->rewind) {
        xRaiseNotSupported(L"rewind");
        return false;
    }
    return stream->rewind(stream);
}

int64_t gStreamSize(gStream *stream)
{
    if (!stream->size) {
        xRaiseNotSupported(L"size");
        // An empty stream could also answer 0, so the raised error is what marks this case.
        return 0;
    }
    return stream->size(stream);
}
