/*
 * Keeps a growable block of memory that is read and written at one cursor, like a file held in
 * memory. The text functions convert to the buffer's kind where needed and then go through
 * gBufferWrite, which gets its room from gBufferEnsure and gBufferReserve. The cursor stays
 * between the start of the data and length, and termWidth bytes beyond capacity are set aside for
 * a zero terminator. A write that grows the block may move it, so pointers from gBufferData must
 * be fetched again afterwards.
 */
#include "common/buffer.h"

#include <string.h>

#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "common/failure.h"
#include "common/utf8.h"

namespace {

const wchar_t kSource[] = L"common/buffer";

uint64_t cursorOffset(const gBuffer *buffer)
{
    return static_cast<uint64_t>(buffer->cursor - buffer->data);
}

// After the length grew to the cursor: keep the terminator bytes zero.
void extendTo(gBuffer *buffer)
{
    // A write that ends inside the existing content changes neither length nor terminator. With
    // length 10, writing 3 bytes at offset 4 ends at 7 and leaves both alone; writing 8 ends at
    // 12, which becomes the length, with the terminator put there.
    uint64_t offset = cursorOffset(buffer);
    if (offset > buffer->length) {
        buffer->length = offset;
        memset(buffer->cursor, 0, buffer->termWidth);
    }
}

} // namespace

gBuffer *gBufferNew(int32_t kind, uint64_t capacity)
{
    gBuffer *buffer = static_cast<gBuffer *>(gCalloc(1, sizeof(gBuffer)));
    if (!buffer) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    if (!gBufferInit(buffer, kind, capacity)) {
        gFree(buffer);
        return nullptr;
    }
    return buffer;
}

bool gBufferInit(gBuffer *buffer, int32_t kind, uint64_t capacity)
{
    // The range test relies on gBufferBytes being the lowest kind and gBufferUtf16 the highest.
    if (!buffer || kind < gBufferBytes || kind > gBufferUtf16)
        return X_INVALID_ARGS(kSource);
    if (capacity == 0)
        capacity = 4096;
    uint64_t termWidth = kind == gBufferUtf16 ? sizeof(wchar_t) : 1;
    // Zeroed memory means that an empty buffer is already terminated. The terminator's bytes are
    // not counted in capacity.
    uint8_t *data = static_cast<uint8_t *>(gCalloc(1, capacity + termWidth));
    if (!data)
        return X_NO_MEMORY(kSource);
    buffer->kind = kind;
    buffer->termWidth = termWidth;
    buffer->data = data;
    buffer->cursor = data;
    buffer->length = 0;
    buffer->capacity = capacity;
    return true;
}

void gBufferFree(gBuffer *buffer)
{
    if (!buffer)
        return;
    gBufferDeinit(buffer);
    gFree(buffer);
}

// Releases the data but not the gBuffer itself. kind and termWidth are kept, so a later write can
// start a new block through gBufferReserve.
void gBufferDeinit(gBuffer *buffer)
{
    if (!buffer)
        return;
    gFree(buffer->data);
    buffer->data = nullptr;
    buffer->cursor = nullptr;
    buffer->length = 0;
    buffer->capacity = 0;
}

uint8_t *gBufferData(gBuffer *buffer)
{
    if (!buffer) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return buffer->data;
}

uint64_t gBufferSize(gBuffer *buffer)
{
    if (!buffer)
        return X_INVALID_ARGS(kSource);
    return buffer->length;
}

uint64_t gBufferRoom(gBuffer *buffer)
{
    if (!buffer)
        return X_INVALID_ARGS(kSource);
    // Measured from the cursor and not from length: after a rewind the whole capacity counts as
    // room, as writing there replaces old content.
    return buffer->capacity - cursorOffset(buffer);
}

// Grows to the requested capacity plus 4096 spare bytes. Asking for 5000 with a one-byte
// terminator allocates 9097 and records 9096. The capacity never shrinks here.
bool gBufferReserve(gBuffer *buffer, uint64_t capacity)
{
    if (!buffer)
        return X_INVALID_ARGS(kSource);
    if (buffer->capacity >= capacity)
        return true;
    // Saved as an offset because the reallocation may move the block and make the old cursor
    // invalid.
    uint64_t offset = cursorOffset(buffer);
    uint8_t *data = static_cast<uint8_t *>(gRealloc(buffer->data, capacity + buffer->termWidth + 4096));
    if (!data)
        return X_NO_MEMORY(kSource);
    // A block started from nothing is not zeroed, so its terminator is written here.
    if (!buffer->data)
        memset(data, 0, buffer->termWidth);
    buffer->data = data;
    buffer->cursor = data + offset;
    buffer->capacity = capacity + 4096;
    return true;
}

bool gBufferEnsure(gBuffer *buffer, uint64_t n)
{
    if (!buffer)
        return X_INVALID_ARGS(kSource);
    if (gBufferRoom(buffer) >= n)
        return true;
    // With capacity 4096 and the cursor at 4000, asking for 200 bytes finds a room of 96 and
    // reserves 4200.
    return gBufferReserve(buffer, cursorOffset(buffer) + n);
}

// Keeps the block and its capacity for reuse. Old bytes after the terminator remain in memory.
void gBufferReset(gBuffer *buffer)
{
    if (!buffer)
        return;
    buffer->length = 0;
    buffer->cursor = buffer->data;
    if (buffer->data)
        memset(buffer->data, 0, buffer->termWidth);
}

// Hands the data to the caller, who releases it with gFree; the gBuffer itself still belongs to
// its owner. Take gBufferSize beforehand if the length is needed, as it is zero afterwards.
uint8_t *gBufferDetach(gBuffer *buffer)
{
    if (!buffer) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    uint8_t *data = buffer->data;
    // Without data the caller still gets a terminator of its own, so NULL means failure and not an
    // empty buffer.
    if (!data) {
        data = static_cast<uint8_t *>(gCalloc(1, buffer->termWidth ? buffer->termWidth : 1));
        if (!data) {
            X_NO_MEMORY(kSource);
            return nullptr;
        }
    }
    buffer->data = nullptr;
    buffer->cursor = nullptr;
    buffer->length = 0;
    buffer->capacity = 0;
    return data;
}

uint64_t gBufferTell(gBuffer *buffer)
{
    if (!buffer)
        return X_INVALID_ARGS(kSource);
    return cursorOffset(buffer);
}

// The origins 0, 1 and 2 count from the start, the cursor and the end; another value goes to the
// start. The result is clamped: with length 10, -3 from the end gives 7 and +5 from the end gives
// 10. A seek therefore cannot leave a gap before the next write.
bool gBufferSeek(gBuffer *buffer, int64_t offset, int origin)
{
    if (!buffer)
        return X_INVALID_ARGS(kSource);
    int64_t position;
    switch (origin) {
    case 0: position = offset; break;
    case 1: position = static_cast<int64_t>(cursorOffset(buffer)) + offset; break;
    case 2: position = static_cast<int64_t>(buffer->length) + offset; break;
    default: position = 0; break;
    }
    if (position < 0)
        position = 0;
    if (static_cast<uint64_t>(position) > buffer->length)
        position = static_cast<int64_t>(buffer->length);
    buffer->cursor = buffer->data + position;
    return true;
}

bool gBufferRewind(gBuffer *buffer)
{
    if (!buffer)
        return X_INVALID_ARGS(kSource);
    buffer->cursor = buffer->data;
    return true;
}

bool gBufferEOF(gBuffer *buffer)
{
    if (!buffer) {
        X_INVALID_ARGS(kSource);
        return true;
    }
    // True as soon as the cursor reaches the end, without a read having to come up short first as
    // with feof.
    return buffer->cursor >= buffer->data + buffer->length;
}

bool gBufferError(gBuffer *buffer)
{
    if (!buffer) {
        X_INVALID_ARGS(kSource);
        return true;
    }
    return false;
}

uint64_t gBufferRead(gBuffer *buffer, void *destination, uint64_t n)
{
    if (!buffer || !destination)
        return X_INVALID_ARGS(kSource);
    // Cannot wrap below zero, since the cursor does not pass length. At the end it is 0, and so is
    // the count returned.
    uint64_t available = buffer->length - cursorOffset(buffer);
    uint64_t count = n < available ? n : available;
    if (count) {
        memcpy(destination, buffer->cursor, count);
        buffer->cursor += count;
    }
    return count;
}

// Overwrites at the cursor and does not insert. It writes all n bytes or, if memory runs out,
// none. The source must not lie in this buffer, because growth may move the block and memcpy
// forbids overlap.
uint64_t gBufferWrite(gBuffer *buffer, const void *source, uint64_t n)
{
    if (!buffer || !source)
        return X_INVALID_ARGS(kSource);
    if (!gBufferEnsure(buffer, n))
        return 0;
    if (n)
        memcpy(buffer->cursor, source, n);
    buffer->cursor += n;
    extendTo(buffer);
    return n;
}

// Writes at the cursor, which is the end only if nothing moved it back. Bytes and UTF-8 buffers
// take the text unconverted. Empty text succeeds, as the 0 bytes written match the 0 asked for.
bool gBufferAppendA(gBuffer *buffer, const char *text)
{
    if (!buffer || !text)
        return X_INVALID_ARGS(kSource);
    if (buffer->kind != gBufferUtf16) {
        size_t n = strlen(text);
        if (gBufferWrite(buffer, text, n) != n) {
            X_LOG_FAILURE(kSource);
            return false;
        }
        return true;
    }
    wchar_t *wide = gStrndupfromutf8(text, -1);
    if (!wide)
        return X_NO_MEMORY(kSource);
    size_t bytes = wcslen(wide) * sizeof(wchar_t);
    bool written = gBufferWrite(buffer, wide, bytes) == bytes;
    gFree(wide);
    if (!written)
        X_LOG_FAILURE(kSource);
    return written;
}

bool gBufferAppendW(gBuffer *buffer, const wchar_t *text)
{
    if (!buffer || !text)
        return X_INVALID_ARGS(kSource);
    // UTF-8 is the one kind that needs conversion here; a bytes buffer receives the raw wchar_t
    // units, as a UTF-16 one does.
    if (buffer->kind == gBufferUtf8) {
        char *narrow = gStrnduptoutf8(text, -1);
        if (!narrow)
            return X_NO_MEMORY(kSource);
        size_t n = strlen(narrow);
        bool written = gBufferWrite(buffer, narrow, n) == n;
        gFree(narrow);
        if (!written)
            X_LOG_FAILURE(kSource);
        return written;
    }
    size_t bytes = wcslen(text) * sizeof(wchar_t);
    if (gBufferWrite(buffer, text, bytes) != bytes) {
        X_LOG_FAILURE(kSource);
        return false;
    }
    return true;
}

bool gBufferPutcA(gBuffer *buffer, char c)
{
    // A zero character makes an empty string, so nothing is written and the call succeeds.
    const char text[2] = {c, 0};
    return gBufferAppendA(buffer, text);
}

bool gBufferPutcW(gBuffer *buffer, wchar_t c)
{
    const wchar_t text[2] = {c, 0};
    return gBufferAppendW(buffer, text);
}

bool gBufferPrintfW(gBuffer *buffer, const wchar_t *format, ...)
{
    if (!buffer || !format)
        return X_INVALID_ARGS(kSource);
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // formatting pass.
    va_copy(copy, args);
    int length = gVsnprintfW(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        va_end(args);
        return X_INVALID_ARGS(kSource);
    }
    wchar_t *text = gStrnewW(static_cast<size_t>(length));
    if (!text) {
        va_end(args);
        return X_NO_MEMORY(kSource);
    }
    gVsnprintfW(text, static_cast<size_t>(length) + 1, format, args);
    va_end(args);
    bool appended = gBufferAppendW(buffer, text);
    gFree(text);
    return appended;
}
