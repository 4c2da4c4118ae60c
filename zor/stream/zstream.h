// What the whole-stream helpers need of a compressed stream.
#ifndef ZOR_STREAM_ZSTREAM_H
#define ZOR_STREAM_ZSTREAM_H

#include "zor/stream.h"

// Takes the underlying stream out of a compressed stream, which then neither
// writes to it nor frees it.
gStream *xZipDetach(gStream *stream);

// True when a decompressing stream has taken compressed input that zlib
// accepted without reaching the end of the compressed data; once its input
// is exhausted, the data was cut short.
bool xZipUnfinished(gStream *stream);

// Raises zlib's failure: the current language's text for data that cannot
// be (de)compressed, with the given reason.
void xZipRaise(const wchar_t *reason);

// gStreamUncompress that fails with EFBIG once the decompressed bytes
// exceed the limit, so that a small hostile input cannot fill the disk.
gStream *xStreamUncompressCapped(gStream *source, const wchar_t *format, uint64_t limit);

#endif
