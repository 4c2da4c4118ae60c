// The framed form of a pack on a stream: 4-byte big-endian counts, each
// followed by that many bytes of the pack.
#ifndef ZOR_OBJECTS_PACKFRAMES_H
#define ZOR_OBJECTS_PACKFRAMES_H

#include <functional>

#include "common/buffer.h"
#include "zor/stream.h"

// Hands the frames' bytes to take, through the buffer, several small frames
// at once (the bytes in order, as one run); true at the stream's end after
// a whole frame, false with the error raised on a short or failed read.
bool xPackReadFrames(gStream *stream, gBuffer *buffer, const std::function<void(const void *, size_t)> &take);

#endif
