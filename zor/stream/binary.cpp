// The library's binary encoding on streams: big-endian integers and IEEE
// floats, and strings as a big-endian uint32 byte count followed by the
// bytes.
#include "zor/stream.h"

#include <algorithm>
#include <cstring>

#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "common/failure.h"
#include "common/utf8.h"

namespace {

// Numbers and strings are moved between memory and a stream in a byte order that does not depend
// on the machine. Signed integers and floats are copied bit for bit into an unsigned type of the
// same width, and the big-endian helpers do the rest. Strings build on the 32-bit integer
// functions for their length prefix, and the wide variants convert to or from UTF-8 and use the
// narrow ones. Results are byte counts, so a reader of numbers must compare the count with the
// width to notice a short read.
const wchar_t kSource[] = L"stream/stream";

template <typename Unsigned>
uint64_t xWriteBig(gStream *stream, Unsigned value)
{
    uint8_t bytes[sizeof(Unsigned)];
    // The highest byte goes first: for the 16-bit value 0x1234 the shifts are 8 and 0, which gives
    // 12 34.
    for (size_t i = 0; i < sizeof(Unsigned); ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * (sizeof(Unsigned) - 1 - i)));
    return gStreamWrite(stream, bytes, sizeof bytes);
}

// Streams over sockets and compressed data may hand out fewer bytes than
// asked while more are coming; a value is read until it is whole or the
// stream gives nothing more.
uint64_t xReadFull(gStream *stream, uint8_t *bytes, uint64_t n)
{
    uint64_t got = 0;
    while (got < n) {
        uint64_t read = gStreamRead(stream, bytes + got, n - got);
        // Zero means the end or an error; which of the two is left for the caller to ask the
        // stream.
        if (read == 0)
            break;
        got += read;
    }
    return got;
}

// Bytes that did not arrive decode as zero, so the value is always set.
template <typename Unsigned>
uint64_t xReadBig(gStream *stream, Unsigned *value)
{
    uint8_t bytes[sizeof(Unsigned)] = {};
    uint64_t got = xReadFull(stream, bytes, sizeof bytes);
    Unsigned decoded = 0;
    // Each step moves the earlier bytes up by one place: 12 34 gives 0x12, then 0x1234. If just 00
    // 01 of a 32-bit value arrives, the missing bytes count as zero and the value is 65536 with a
    // result of 2.
    for (size_t i = 0; i < sizeof(Unsigned); ++i)
        decoded = static_cast<Unsigned>((decoded << 8) | bytes[i]);
    *value = decoded;
    return got;
}

template <typename Value, typename Unsigned>
uint64_t xWriteAs(gStream *stream, Value value)
{
    static_assert(sizeof(Value) == sizeof(Unsigned), "same width");
    Unsigned bits;
    // Copying the bytes keeps the exact bit pattern without reading an object through a pointer of
    // another type, which C++ does not allow. The float 1.0 becomes 0x3F800000 and is written as
    // 3F 80 00 00.
    std::memcpy(&bits, &value, sizeof bits);
    return xWriteBig(stream, bits);
}

template <typename Value, typename Unsigned>
uint64_t xReadAs(gStream *stream, Value *value)
{
    static_assert(sizeof(Value) == sizeof(Unsigned), "same width");
    Unsigned bits;
    uint64_t got = xReadBig(stream, &bits);
    std::memcpy(value, &bits, sizeof bits);
    return got;
}

// Discards n bytes so that the stream stands after a string it could not
// keep.
void xSkip(gStream *stream, uint64_t n)
{
    uint8_t scrap[4096];
    while (n > 0) {
        uint64_t got = gStreamRead(stream, scrap, n < sizeof scrap ? n : sizeof scrap);
        // Stopping at zero keeps this from looping forever when the stream ends before n bytes
        // have come.
        if (got == 0)
            return;
        n -= got;
    }
}

// Failed reads hand out an allocated empty text rather than a constant, so the caller can release
// the result in the same way in each case.
char *xEmptyText()
{
    return gStrnewA(0);
}

}  // namespace

uint64_t gStreamWrInt8(gStream *stream, int8_t value) { return xWriteAs<int8_t, uint8_t>(stream, value); }
uint64_t gStreamWrUInt8(gStream *stream, uint8_t value) { return xWriteBig(stream, value); }
uint64_t gStreamWrInt16(gStream *stream, int16_t value) { return xWriteAs<int16_t, uint16_t>(stream, value); }
uint64_t gStreamWrUInt16(gStream *stream, uint16_t value) { return xWriteBig(stream, value); }
uint64_t gStreamWrInt32(gStream *stream, int32_t value) { return xWriteAs<int32_t, uint32_t>(stream, value); }
uint64_t gStreamWrUInt32(gStream *stream, uint32_t value) { return xWriteBig(stream, value); }
uint64_t gStreamWrInt64(gStream *stream, int64_t value) { return xWriteAs<int64_t, uint64_t>(stream, value); }
uint64_t gStreamWrUInt64(gStream *stream, uint64_t value) { return xWriteBig(stream, value); }
uint64_t gStreamWrFloat(gStream *stream, float value) { return xWriteAs<float, uint32_t>(stream, value); }
uint64_t gStreamWrDouble(gStream *stream, double value) { return xWriteAs<double, uint64_t>(stream, value); }

uint64_t gStreamRdInt8(gStream *stream, int8_t *value) { return xReadAs<int8_t, uint8_t>(stream, value); }
uint64_t gStreamRdUInt8(gStream *stream, uint8_t *value) { return xReadBig(stream, value); }
uint64_t gStreamRdInt16(gStream *stream, int16_t *value) { return xReadAs<int16_t, uint16_t>(stream, value); }
uint64_t gStreamRdUInt16(gStream *stream, uint16_t *value) { return xReadBig(stream, value); }
uint64_t gStreamRdInt32(gStream *stream, int32_t *value) { return xReadAs<int32_t, uint32_t>(stream, value); }
uint64_t gStreamRdUInt32(gStream *stream, uint32_t *value) { return xReadBig(stream, value); }
uint64_t gStreamRdInt64(gStream *stream, int64_t *value) { return xReadAs<int64_t, uint64_t>(stream, value); }
uint64_t gStreamRdUInt64(gStream *stream, uint64_t *value) { return xReadBig(stream, value); }
uint64_t gStreamRdFloat(gStream *stream, float *value) { return xReadAs<float, uint32_t>(stream, value); }
uint64_t gStreamRdDouble(gStream *stream, double *value) { return xReadAs<double, uint64_t>(stream, value); }

uint64_t gStreamWrStringA(gStream *stream, const char *text)
{
    if (!stream || !text) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    size_t n = std::strlen(text);
    // Checked before anything is written, so a refused string leaves the stream as it was. The
    // reader refuses longer strings by the same limit.
    if (n > G_STREAM_STRING_MAX) {
        gRaiseInvalidArgs(L"a string of %zu bytes exceeds the limit", n);
        X_LOG_FAILURE(kSource);
        return 0;
    }
    uint64_t moved = gStreamWrUInt32(stream, static_cast<uint32_t>(n));
    moved += gStreamWrite(stream, text, n);
    // "ab" is written as 00 00 00 02 61 62 and gives 6. On a stream error the result is 0,
    // although part of the string may already have been written.
    return gStreamError(stream) ? 0 : moved;
}

uint64_t gStreamWrStringW(gStream *stream, const wchar_t *text)
{
    if (!stream || !text) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    // The length prefix and the limit therefore count UTF-8 bytes, not wide characters.
    char *narrow = gStrduptoutf8(text);
    if (!narrow) {
        X_NO_MEMORY(kSource);
        return 0;
    }
    uint64_t moved = gStreamWrStringA(stream, narrow);
    gFree(narrow);
    return moved;
}

// The claimed length comes from the stream, so storage grows only with the
// bytes that actually arrive; a stream that ends early gives an empty text.
uint64_t gStreamRdStringA(gStream *stream, char **text)
{
    if (!stream || !text) {
        X_INVALID_ARGS(kSource);
        if (text)
            *text = xEmptyText();
        return 0;
    }
    *text = nullptr;
    uint32_t n = 0;
    gStreamRdUInt32(stream, &n);
    // A length above the limit is refused here, before any storage is requested for it.
    if (gStreamError(stream) || gStreamEOF(stream) || n > G_STREAM_STRING_MAX) {
        *text = xEmptyText();
        return 0;
    }
    const uint64_t kStep = 65536;
    char *bytes = nullptr;
    uint64_t got = 0;
    uint64_t room = 0;
    while (got < n) {
        if (got == room) {
            // Room starts at 64 KiB and doubles up to n: for 200000 bytes it is 65536, 131072,
            // then 200000. The extra byte in the allocation is for the terminator.
            room = std::min<uint64_t>(n, room == 0 ? kStep : room * 2);
            char *grown = static_cast<char *>(gRealloc(bytes, room + 1));
            if (!grown) {
                gFree(bytes);
                X_NO_MEMORY(kSource);
                // The rest of the string is read and dropped, so that the next value is still
                // found at its right place.
                xSkip(stream, n - got);
                *text = xEmptyText();
                return 0;
            }
            bytes = grown;
        }
        uint64_t read = xReadFull(stream, reinterpret_cast<uint8_t *>(bytes) + got, room - got);
        got += read;
        // xReadFull stops short of the room when the stream gives nothing more, so asking again
        // would be pointless.
        if (got < room)
            break;
    }
    if (got < n || gStreamError(stream)) {
        gFree(bytes);
        *text = xEmptyText();
        return 0;
    }
    // For a length of 0 the loop never ran and nothing was allocated. The result is 4 for the
    // prefix, which sets a valid empty string apart from a failure with 0.
    if (!bytes) {
        *text = xEmptyText();
        return 4;
    }
    bytes[got] = '\0';
    *text = bytes;
    return 4 + got;
}

// Works through the narrow reader, which raises the error for a null stream and still sets an
// empty text. The result counts bytes taken from the stream, not wide characters.
uint64_t gStreamRdStringW(gStream *stream, wchar_t **text)
{
    if (!text) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    char *narrow = nullptr;
    uint64_t moved = gStreamRdStringA(stream, &narrow);
    *text = gStrdupfromutf8(narrow ? narrow : "");
    gFree(narrow);
    // When the conversion fails the caller gets an empty text and 0, though the stream already
    // stands after the string.
    if (!*text) {
        *text = gStrnewW(0);
        return 0;
    }
    return moved;
}
