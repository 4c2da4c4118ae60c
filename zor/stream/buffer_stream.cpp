// Filling a buffer from a stream at its cursor.
#include "common/buffer.h"

#include <cstring>

#include "zor/error.h"
#include "zor/stream.h"
#include "common/failure.h"

// Room for n bytes is made first, then the stream reads straight into the buffer and the cursor
// moves by what arrived. The length grows, with a new terminator, if the cursor passes it. A
// stream error returns 0 and leaves the cursor unmoved.
uint64_t gBufferReadStream(gBuffer *buffer, gStream *stream, uint64_t n)
{
    if (!buffer || !stream) {
        X_INVALID_ARGS(L"common/buffer");
        return 0;
    }
    if (n == 0 || !gBufferEnsure(buffer, n))
        return 0;
    uint64_t got = gStreamRead(stream, buffer->cursor, n);
    if (gStreamError(stream))
        return 0;
    buffer->cursor += got;
    uint64_t offset = static_cast<uint64_t>(buffer->cursor - buffer->data);
    if (offset > buffer->length) {
        buffer->length = offset;
        std::memset(buffer->cursor, 0, buffer->termWidth);
    }
    return got;
}
