/* Byte streams. Every stream record begins with ten operation slots so that
 * any back-end (file, shared file, temporary file, memory, JSON document,
 * socket, compressed) is driven through the same generic functions. Binary
 * values written through the typed helpers are big-endian. */
#ifndef ZOR_STREAM_H
#define ZOR_STREAM_H

#include <stdio.h>
#include "zor/export.h"

ZOR_BEGIN_DECLS

typedef struct gStream gStream;
struct gJson;

typedef uint64_t (*gStreamReadFn)(gStream *stream, void *buffer, uint64_t n);
typedef uint64_t (*gStreamWriteFn)(gStream *stream, const void *bytes, uint64_t n);
typedef void (*gStreamFreeFn)(gStream *stream);
typedef bool (*gStreamFlushFn)(gStream *stream);
typedef bool (*gStreamEOFFn)(gStream *stream);
typedef bool (*gStreamErrorFn)(gStream *stream);
typedef int64_t (*gStreamTellFn)(gStream *stream);
typedef bool (*gStreamSeekFn)(gStream *stream, int64_t offset, int origin);
typedef bool (*gStreamRewindFn)(gStream *stream);
typedef int64_t (*gStreamSizeFn)(gStream *stream);

/* The slots, in this order, open every stream record. flush, tell, seek,
 * rewind and size may be NULL. Seek origins: 0 start, 1 current, 2 end. */
struct gStream {
    gStreamReadFn read;
    gStreamWriteFn write;
    gStreamFreeFn free;
    gStreamFlushFn flush;
    gStreamEOFFn eof;
    gStreamErrorFn error;
    gStreamTellFn tell;
    gStreamSeekFn seek;
    gStreamRewindFn rewind;
    gStreamSizeFn size;
};

/* A memory stream record that a caller may keep in its own storage
 * (gMemStreamInit / gMemStreamCleanup). The fields after the slots are the
 * library's growable buffer; callers leave them alone. */
typedef struct gMemStreamRecord {
    gStream stream;
    int32_t kind;
    uint8_t *cursor;
    uint8_t *data;
    uint64_t length;
    uint64_t capacity;
    uint64_t termWidth;
} gMemStreamRecord;

/* Longest string the string helpers write or accept when reading. */
#define G_STREAM_STRING_MAX 67108864u

/* Generic functions: the stream must not be NULL (gStreamFree ignores
 * NULL). A missing optional slot raises ENOTSUP. */
ZOR_API uint64_t gStreamRead(gStream *stream, void *buffer, uint64_t n);
ZOR_API uint64_t gStreamWrite(gStream *stream, const void *bytes, uint64_t n);
ZOR_API void gStreamFree(gStream *stream);
ZOR_API bool gStreamFlush(gStream *stream);
ZOR_API bool gStreamEOF(gStream *stream);
ZOR_API bool gStreamError(gStream *stream);
ZOR_API int64_t gStreamTell(gStream *stream);
ZOR_API bool gStreamSeek(gStream *stream, int64_t offset, int origin);
ZOR_API bool gStreamRewind(gStream *stream);
ZOR_API int64_t gStreamSize(gStream *stream);

/* Typed helpers: each returns the bytes moved; readers store the decoded
 * value even after a short read. */
ZOR_API uint64_t gStreamWrInt8(gStream *stream, int8_t value);
ZOR_API uint64_t gStreamWrUInt8(gStream *stream, uint8_t value);
ZOR_API uint64_t gStreamWrInt16(gStream *stream, int16_t value);
ZOR_API uint64_t gStreamWrUInt16(gStream *stream, uint16_t value);
ZOR_API uint64_t gStreamWrInt32(gStream *stream, int32_t value);
ZOR_API uint64_t gStreamWrUInt32(gStream *stream, uint32_t value);
ZOR_API uint64_t gStreamWrInt64(gStream *stream, int64_t value);
ZOR_API uint64_t gStreamWrUInt64(gStream *stream, uint64_t value);
ZOR_API uint64_t gStreamWrFloat(gStream *stream, float value);
ZOR_API uint64_t gStreamWrDouble(gStream *stream, double value);
ZOR_API uint64_t gStreamRdInt8(gStream *stream, int8_t *value);
ZOR_API uint64_t gStreamRdUInt8(gStream *stream, uint8_t *value);
ZOR_API uint64_t gStreamRdInt16(gStream *stream, int16_t *value);
ZOR_API uint64_t gStreamRdUInt16(gStream *stream, uint16_t *value);
ZOR_API uint64_t gStreamRdInt32(gStream *stream, int32_t *value);
ZOR_API uint64_t gStreamRdUInt32(gStream *stream, uint32_t *value);
ZOR_API uint64_t gStreamRdInt64(gStream *stream, int64_t *value);
ZOR_API uint64_t gStreamRdUInt64(gStream *stream, uint64_t *value);
ZOR_API uint64_t gStreamRdFloat(gStream *stream, float *value);
ZOR_API uint64_t gStreamRdDouble(gStream *stream, double *value);

/* Strings: a big-endian uint32 byte count, then the bytes without a
 * terminator (UTF-8 for the wide forms). The readers always set *text to a
 * new heap text that the caller frees, empty when nothing valid was read. */
ZOR_API uint64_t gStreamWrStringA(gStream *stream, const char *text);
ZOR_API uint64_t gStreamWrStringW(gStream *stream, const wchar_t *text);
ZOR_API uint64_t gStreamRdStringA(gStream *stream, char **text);
ZOR_API uint64_t gStreamRdStringW(gStream *stream, wchar_t **text);

/* File streams. Modes are C open modes ("rb", "wb", "w+b"). */
ZOR_API gStream *gFileStream(const wchar_t *path, const wchar_t *mode);
ZOR_API gStream *gStdioStream(FILE *file);
ZOR_API gStream *gTempStream(void);
ZOR_API uint64_t gFileStreamRead(gStream *stream, void *buffer, uint64_t n);
ZOR_API uint64_t gFileStreamWrite(gStream *stream, const void *bytes, uint64_t n);
ZOR_API bool gFileStreamFlush(gStream *stream);
ZOR_API bool gFileStreamEOF(gStream *stream);
ZOR_API bool gFileStreamError(gStream *stream);
ZOR_API int64_t gFileStreamTell(gStream *stream);
ZOR_API bool gFileStreamSeek(gStream *stream, int64_t offset, int origin);
ZOR_API bool gFileStreamRewind(gStream *stream);
ZOR_API int64_t gFileStreamSize(gStream *stream);
ZOR_API void gFileStreamFree(gStream *stream);

/* Shared-mode file streams; flags: 1 others may read, 2 others may write,
 * 0 exclusive. */
ZOR_API gStream *gShareStream(const wchar_t *path, const wchar_t *mode, int32_t flags);
ZOR_API uint64_t gShareStreamRead(gStream *stream, void *buffer, uint64_t n);
ZOR_API uint64_t gShareStreamWrite(gStream *stream, const void *bytes, uint64_t n);
ZOR_API bool gShareStreamFlush(gStream *stream);
ZOR_API bool gShareStreamEOF(gStream *stream);
ZOR_API bool gShareStreamError(gStream *stream);
ZOR_API int64_t gShareStreamTell(gStream *stream);
ZOR_API bool gShareStreamSeek(gStream *stream, int64_t offset, int origin);
ZOR_API bool gShareStreamRewind(gStream *stream);
ZOR_API int64_t gShareStreamSize(gStream *stream);
ZOR_API void gShareStreamFree(gStream *stream);

/* Memory streams over a growable buffer; kind 0 bytes, 1 UTF-8 text,
 * 2 UTF-16 text; a capacity of 0 means 4096. */
ZOR_API gStream *gMemStream(int32_t kind, uint64_t capacity);
ZOR_API bool gMemStreamInit(gMemStreamRecord *stream, int32_t kind, uint64_t capacity);
ZOR_API void gMemStreamCleanup(gMemStreamRecord *stream);
ZOR_API uint64_t gMemStreamRead(gStream *stream, void *buffer, uint64_t n);
ZOR_API uint64_t gMemStreamWrite(gStream *stream, const void *bytes, uint64_t n);
ZOR_API bool gMemStreamEOF(gStream *stream);
ZOR_API bool gMemStreamError(gStream *stream);
ZOR_API int64_t gMemStreamTell(gStream *stream);
ZOR_API bool gMemStreamSeek(gStream *stream, int64_t offset, int origin);
ZOR_API bool gMemStreamRewind(gStream *stream);
ZOR_API int64_t gMemStreamSize(gStream *stream);
ZOR_API void gMemStreamFree(gStream *stream);

/* JSON streams: a memory stream of UTF-8 text with its parsed document. */
ZOR_API gStream *gJsonStreamOut(struct gJson *document);
ZOR_API gStream *gJsonStreamIn(void);
ZOR_API struct gJson *gJsonStreamData(gStream *stream);
ZOR_API uint64_t gJsonStreamRead(gStream *stream, void *buffer, uint64_t n);
ZOR_API uint64_t gJsonStreamWrite(gStream *stream, const void *bytes, uint64_t n);
ZOR_API bool gJsonStreamEOF(gStream *stream);
ZOR_API bool gJsonStreamError(gStream *stream);
ZOR_API int64_t gJsonStreamTell(gStream *stream);
ZOR_API bool gJsonStreamSeek(gStream *stream, int64_t offset, int origin);
ZOR_API bool gJsonStreamRewind(gStream *stream);
ZOR_API void gJsonStreamFree(gStream *stream);

/* Socket streams over the library's socket record. */
struct gSocket;
ZOR_API gStream *gSocketStream(struct gSocket *socket, bool owns);

/* Compressed streams; formats "deflate" (zlib) and "gzip", names compared
 * ignoring case. A compressing stream compresses what is written to it, a
 * decompressing stream decompresses what is read from it. */
ZOR_API gStream *gZipStream(gStream *stream, const wchar_t *format);
ZOR_API gStream *gUnzipStream(gStream *stream, const wchar_t *format);
ZOR_API gStream *gZipFile(const wchar_t *path, const wchar_t *format);
ZOR_API gStream *gUnzipFile(const wchar_t *path, const wchar_t *format);
ZOR_API gStream *gZipTemp(const wchar_t *format);
ZOR_API bool gZipStreamFinish(gStream *stream);
ZOR_API gStream *gStreamCompress(gStream *source, const wchar_t *format);
ZOR_API gStream *gStreamUncompress(gStream *source, const wchar_t *format);
ZOR_API uint64_t gZipStreamRead(gStream *stream, void *buffer, uint64_t n);
ZOR_API uint64_t gZipStreamWrite(gStream *stream, const void *bytes, uint64_t n);
ZOR_API bool gZipStreamFlush(gStream *stream);
ZOR_API bool gZipStreamEOF(gStream *stream);
ZOR_API bool gZipStreamError(gStream *stream);
ZOR_API int64_t gZipStreamTell(gStream *stream);
ZOR_API bool gZipStreamSeek(gStream *stream, int64_t offset, int origin);
ZOR_API bool gZipStreamRewind(gStream *stream);
ZOR_API int64_t gZipStreamSize(gStream *stream);
ZOR_API void gZipStreamFree(gStream *stream);

ZOR_END_DECLS

#endif
