// gBuffer: a growable byte or text buffer with a cursor. The bytes behind
// the data are kept zero up to the terminator width, so a text buffer's data
// reads as a terminated string. A wide-text buffer holds wchar_t units.
#ifndef ZOR_COMMON_BUFFER_H
#define ZOR_COMMON_BUFFER_H

#include "zor/export.h"

struct gStream;

enum { gBufferBytes = 0, gBufferUtf8 = 1, gBufferUtf16 = 2 };

struct gBuffer {
    int32_t kind;
    uint8_t *cursor;
    uint8_t *data;
    uint64_t length;
    uint64_t capacity;
    uint64_t termWidth;
};

// A zeroed record with kind and terminator width set is a valid empty buffer.
#define G_BUFFER_EMPTY(kind) { (kind), nullptr, nullptr, 0, 0, (uint64_t)((kind) == gBufferUtf16 ? sizeof(wchar_t) : 1) }

// Exported for the library's companion deliverables; not part of the public interface.
ZOR_BEGIN_DECLS

ZOR_API gBuffer *gBufferNew(int32_t kind, uint64_t capacity);
ZOR_API bool gBufferInit(gBuffer *buffer, int32_t kind, uint64_t capacity);
ZOR_API void gBufferFree(gBuffer *buffer);
ZOR_API void gBufferDeinit(gBuffer *buffer);
ZOR_API uint8_t *gBufferData(gBuffer *buffer);
ZOR_API uint64_t gBufferSize(gBuffer *buffer);
ZOR_API uint64_t gBufferRoom(gBuffer *buffer);
ZOR_API bool gBufferReserve(gBuffer *buffer, uint64_t capacity);
ZOR_API bool gBufferEnsure(gBuffer *buffer, uint64_t n);
ZOR_API void gBufferReset(gBuffer *buffer);
// The storage, now the caller's (gFree); never NULL unless memory runs out.
ZOR_API uint8_t *gBufferDetach(gBuffer *buffer);
ZOR_API uint64_t gBufferTell(gBuffer *buffer);
ZOR_API bool gBufferSeek(gBuffer *buffer, int64_t offset, int origin);
ZOR_API bool gBufferRewind(gBuffer *buffer);
ZOR_API bool gBufferEOF(gBuffer *buffer);
ZOR_API bool gBufferError(gBuffer *buffer);
ZOR_API uint64_t gBufferRead(gBuffer *buffer, void *destination, uint64_t n);
ZOR_API uint64_t gBufferWrite(gBuffer *buffer, const void *source, uint64_t n);
ZOR_API uint64_t gBufferReadStream(gBuffer *buffer, gStream *stream, uint64_t n);
ZOR_API bool gBufferAppendA(gBuffer *buffer, const char *text);
ZOR_API bool gBufferAppendW(gBuffer *buffer, const wchar_t *text);
ZOR_API bool gBufferPutcA(gBuffer *buffer, char c);
ZOR_API bool gBufferPutcW(gBuffer *buffer, wchar_t c);
ZOR_API bool gBufferPrintfW(gBuffer *buffer, const wchar_t *format, ...);

ZOR_END_DECLS

#endif
