// Streams over shared-mode files, which keep other openers out while held.
#include "zor/stream.h"

#include "zor/error.h"
#include "zor/file.h"
#include "zor/memory.h"
#include "common/failure.h"

namespace {

// Presents a gShare handle as a gStream. gShareStream opens the share, then allocates one record
// holding a copy of the slot table and the handle, and returns the address of the table inside it.
// Calls made through those slots recover the handle with xShare and pass their arguments on to the
// matching gShare function. The record owns the share, so freeing the stream also closes it.
struct xShareStream {
    // Must stay the first member: xShare casts the gStream pointer straight back to the record,
    // and gShareStreamFree hands that same pointer to gFree.
    gStream slots;
    gShare *share;
};

const gStream kShareSlots = {
    gShareStreamRead, gShareStreamWrite, gShareStreamFree, gShareStreamFlush, gShareStreamEOF,
    gShareStreamError, gShareStreamTell, gShareStreamSeek, gShareStreamRewind, gShareStreamSize,
};

gShare *xShare(gStream *stream)
{
    return reinterpret_cast<xShareStream *>(stream)->share;
}

}  // namespace

gStream *gShareStream(const wchar_t *path, const wchar_t *mode, int32_t flags)
{
    gShare *share = gShareOpen(path, mode, flags);
    if (!share) {
        X_LOG_FAILURE(L"stream/fstream");
        return nullptr;
    }
    auto *stream = static_cast<xShareStream *>(gMalloc(sizeof(xShareStream)));
    if (!stream) {
        // Nothing else holds the share yet, so without this close it would stay open.
        gShareClose(share);
        X_NO_MEMORY(L"stream/fstream");
        return nullptr;
    }
    stream->slots = kShareSlots;
    stream->share = share;
    return &stream->slots;
}

uint64_t gShareStreamRead(gStream *stream, void *buffer, uint64_t n)
{
    return gShareRead(xShare(stream), buffer, n);
}

uint64_t gShareStreamWrite(gStream *stream, const void *bytes, uint64_t n)
{
    return gShareWrite(xShare(stream), bytes, n);
}

bool gShareStreamFlush(gStream *stream)
{
    return gShareFlush(xShare(stream));
}

bool gShareStreamEOF(gStream *stream)
{
    return gShareEOF(xShare(stream));
}

bool gShareStreamError(gStream *stream)
{
    return gShareError(xShare(stream));
}

int64_t gShareStreamTell(gStream *stream)
{
    return gShareTell(xShare(stream));
}

bool gShareStreamSeek(gStream *stream, int64_t offset, int origin)
{
    return gShareSeek(xShare(stream), offset, origin);
}

bool gShareStreamRewind(gStream *stream)
{
    return gShareRewind(xShare(stream));
}

int64_t gShareStreamSize(gStream *stream)
{
    return static_cast<int64_t>(gShareSize(xShare(stream)));
}

void gShareStreamFree(gStream *stream)
{
    // The handle is stored in the record, so it has to be used before the record is freed.
    gShareClose(xShare(stream));
    gFree(stream);
}
