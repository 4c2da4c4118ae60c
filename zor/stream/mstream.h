// The memory back-end shared with the JSON stream, which is a memory stream
// with a parsed document behind it.
#ifndef ZOR_STREAM_MSTREAM_H
#define ZOR_STREAM_MSTREAM_H

#include "zor/stream.h"
#include "common/buffer.h"

// The buffer fields of a gMemStream viewed as the library's buffer.
gBuffer *xMemStreamBuffer(gStream *stream);

#endif
