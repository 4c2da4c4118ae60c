// Compressed streams: zlib deflate on writing or inflate on reading, over
// another stream, in the zlib ("deflate") or gzip format.
#include "stream/zstream.h"

#include <climits>
#include <zlib.h>

#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "common/failure.h"

namespace {

const wchar_t kSource[] = L"stream/zstream";
const uint32_t kBufferSize = 262144;

struct xZipStream {
    gStream slots;
    gStream *under;
    z_stream zlib;
    uint8_t decompress;
    uint8_t gzip;
    uint8_t owns;
    uint8_t finished; // the compressed data has its end written
    uint8_t ended;    // inflate reached the end of the compressed data
    uint8_t failed;   // zlib refused the data
    uint32_t bufferSize;
    uint8_t buffer[kBufferSize];
};

const gStream kZipSlots = {
    gZipStreamRead, gZipStreamWrite, gZipStreamFree, gZipStreamFlush, gZipStreamEOF,
    gZipStreamError, gZipStreamTell, gZipStreamSeek, gZipStreamRewind, gZipStreamSize,
};

xZipStream *xZip(gStream *stream)
{
    return reinterpret_cast<xZipStream *>(stream);
}

// The format's gzip flag, or -1 for a name that is no format.
int xFormat(const wchar_t *format)
{
    if (!format)
        return -1;
    if (gStrcasecmpW(format, L"deflate") == 0)
        return 0;
    if (gStrcasecmpW(format, L"gzip") == 0)
        return 1;
    return -1;
}

void xRaiseZlib(const z_stream &zlib)
{
    const wchar_t *reason = zlib.msg ? gStrfromutf8(zlib.msg) : nullptr;
    xZipRaise(reason ? reason : L"");
}

void xFail(xZipStream *stream)
{
    stream->failed = 1;
    xRaiseZlib(stream->zlib);
}

gStream *xOpen(gStream *under, const wchar_t *format, bool decompress)
{
    int gzip = xFormat(format);
    if (!under || gzip < 0) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    auto *stream = static_cast<xZipStream *>(gCalloc(1, sizeof(xZipStream)));
    if (!stream) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    stream->slots = kZipSlots;
    stream->under = under;
    stream->decompress = decompress ? 1 : 0;
    stream->gzip = static_cast<uint8_t>(gzip);
    stream->bufferSize = kBufferSize;
    int rc;
    if (decompress)
        rc = gzip ? inflateInit2(&stream->zlib, 31) : inflateInit(&stream->zlib);
    else if (gzip)
        rc = deflateInit2(&stream->zlib, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    else
        rc = deflateInit(&stream->zlib, Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK) {
        xRaiseZlib(stream->zlib);
        gFree(stream);
        return nullptr;
    }
    return &stream->slots;
}

// Runs deflate over the pending input until it leaves output room unused,
// handing each full buffer to the underlying stream. False when zlib fails
// or the underlying stream does not take everything.
bool xDeflate(xZipStream *stream, int flush)
{
    for (;;) {
        stream->zlib.next_out = stream->buffer;
        stream->zlib.avail_out = stream->bufferSize;
        int rc = deflate(&stream->zlib, flush);
        // Z_BUF_ERROR only says that no progress was possible, which happens
        // when the previous round filled the buffer exactly.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            xFail(stream);
            return false;
        }
        uint64_t produced = stream->bufferSize - stream->zlib.avail_out;
        if (produced > 0 && (gStreamWrite(stream->under, stream->buffer, produced) < produced ||
                             gStreamError(stream->under)))
            return false;
        if (rc == Z_STREAM_END || stream->zlib.avail_out != 0)
            return true;
    }
}

// Writes the end of the compressed data and rewinds the underlying stream
// when it can be rewound; a socket, for one, cannot.
bool xFinish(xZipStream *stream)
{
    if (!stream->finished) {
        if (!xDeflate(stream, Z_FINISH))
            return false;
        stream->finished = 1;
    }
    if (stream->under->rewind)
        gStreamRewind(stream->under);
    return true;
}

}  // namespace

void xZipRaise(const wchar_t *reason)
{
    gRaiseError(gErrOther, -1, gI18nTextLookup(gI18nCurrentLang(), L"zor.eFailedToDecompressData"), reason);
    X_LOG_FAILURE(kSource);
}

gStream *gZipStream(gStream *stream, const wchar_t *format)
{
    return xOpen(stream, format, false);
}

gStream *gUnzipStream(gStream *stream, const wchar_t *format)
{
    return xOpen(stream, format, true);
}

namespace {

gStream *xZipOver(gStream *under, const wchar_t *format, bool decompress)
{
    gStream *stream = xOpen(under, format, decompress);
    if (!stream) {
        gStreamFree(under);
        return nullptr;
    }
    xZip(stream)->owns = 1;
    return stream;
}

}  // namespace

gStream *gZipFile(const wchar_t *path, const wchar_t *format)
{
    // An unknown format must not truncate the file.
    if (xFormat(format) < 0)
        return xOpen(nullptr, format, false);
    gStream *file = gFileStream(path, L"wb");
    return file ? xZipOver(file, format, false) : nullptr;
}

gStream *gUnzipFile(const wchar_t *path, const wchar_t *format)
{
    if (xFormat(format) < 0)
        return xOpen(nullptr, format, true);
    gStream *file = gFileStream(path, L"rb");
    return file ? xZipOver(file, format, true) : nullptr;
}

gStream *gZipTemp(const wchar_t *format)
{
    if (xFormat(format) < 0)
        return xOpen(nullptr, format, false);
    gStream *temp = gTempStream();
    return temp ? xZipOver(temp, format, false) : nullptr;
}

bool xZipUnfinished(gStream *stream)
{
    xZipStream *zip = xZip(stream);
    return zip->decompress && !zip->failed && !zip->ended && zip->zlib.total_in > 0;
}

gStream *xZipDetach(gStream *stream)
{
    xZipStream *zip = xZip(stream);
    gStream *under = zip->under;
    zip->under = nullptr;
    zip->owns = 0;
    return under;
}

bool gZipStreamFinish(gStream *stream)
{
    if (X_MISSING(stream, kSource))
        return false;
    xZipStream *zip = xZip(stream);
    if (zip->decompress || !zip->under)
        return true;
    return xFinish(zip);
}

uint64_t gZipStreamRead(gStream *stream, void *buffer, uint64_t n)
{
    if (X_MISSING(stream, kSource))
        return 0;
    xZipStream *zip = xZip(stream);
    if (!zip->decompress)
        return gStreamRead(zip->under, buffer, n);
    if (zip->ended || n == 0)
        return 0;
    uInt room = n > UINT_MAX ? UINT_MAX : static_cast<uInt>(n);
    zip->zlib.next_out = static_cast<Bytef *>(buffer);
    zip->zlib.avail_out = room;
    // Input that yields no output yet (a header, a block boundary) is taken
    // in the same call, so that a read returns nothing only at the end of
    // the input.
    while (zip->zlib.avail_out == room && !zip->ended) {
        if (zip->zlib.avail_in == 0) {
            zip->zlib.next_in = zip->buffer;
            zip->zlib.avail_in = static_cast<uInt>(gStreamRead(zip->under, zip->buffer, zip->bufferSize));
            if (zip->zlib.avail_in == 0)
                break;
        }
        int rc = inflate(&zip->zlib, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            // Whatever follows the compressed data is not ours to read; the
            // stream ends here so that readers do not wait on it forever.
            zip->ended = 1;
        } else if (rc == Z_BUF_ERROR) {
            break;
        } else if (rc != Z_OK) {
            xFail(zip);
            return 0;
        }
    }
    return room - zip->zlib.avail_out;
}

uint64_t gZipStreamWrite(gStream *stream, const void *bytes, uint64_t n)
{
    if (X_MISSING(stream, kSource))
        return 0;
    xZipStream *zip = xZip(stream);
    if (zip->decompress || zip->finished || !zip->under)
        return 0;
    const auto *next = static_cast<const Bytef *>(bytes);
    uint64_t left = n;
    while (left > 0) {
        uInt piece = left > UINT_MAX ? UINT_MAX : static_cast<uInt>(left);
        zip->zlib.next_in = const_cast<Bytef *>(next);
        zip->zlib.avail_in = piece;
        bool written = xDeflate(zip, Z_NO_FLUSH);
        uInt consumed = piece - zip->zlib.avail_in;
        // What zlib did not take stays the caller's; it must not be read
        // later by the finish.
        zip->zlib.next_in = nullptr;
        zip->zlib.avail_in = 0;
        if (!written || consumed == 0)
            return n - left + consumed;
        next += consumed;
        left -= consumed;
    }
    return n;
}

bool gZipStreamFlush(gStream *stream)
{
    if (X_MISSING(stream, kSource))
        return false;
    xZipStream *zip = xZip(stream);
    return zip->decompress ? true : gStreamFlush(zip->under);
}

bool gZipStreamEOF(gStream *stream)
{
    if (X_MISSING(stream, kSource))
        return false;
    xZipStream *zip = xZip(stream);
    if (!zip->decompress)
        return gStreamEOF(zip->under);
    return zip->ended || (zip->zlib.avail_in == 0 && gStreamEOF(zip->under));
}

bool gZipStreamError(gStream *stream)
{
    if (X_MISSING(stream, kSource))
        return false;
    xZipStream *zip = xZip(stream);
    if (zip->failed || zip->zlib.msg || (zip->under && gStreamError(zip->under)))
        return true;
    // The input ran out before the end of the compressed data.
    return xZipUnfinished(stream) && zip->zlib.avail_in == 0 && gStreamEOF(zip->under);
}

int64_t gZipStreamTell(gStream *stream)
{
    if (X_MISSING(stream, kSource))
        return 0;
    xZipStream *zip = xZip(stream);
    return zip->decompress ? 0 : gStreamTell(zip->under);
}

bool gZipStreamSeek(gStream *stream, int64_t offset, int origin)
{
    if (X_MISSING(stream, kSource))
        return false;
    xZipStream *zip = xZip(stream);
    return zip->decompress ? false : gStreamSeek(zip->under, offset, origin);
}

bool gZipStreamRewind(gStream *stream)
{
    if (X_MISSING(stream, kSource))
        return false;
    xZipStream *zip = xZip(stream);
    return zip->decompress ? false : gStreamRewind(zip->under);
}

int64_t gZipStreamSize(gStream *stream)
{
    if (X_MISSING(stream, kSource))
        return 0;
    return gStreamSize(xZip(stream)->under);
}

void gZipStreamFree(gStream *stream)
{
    if (X_MISSING(stream, kSource))
        return;
    xZipStream *zip = xZip(stream);
    if (zip->decompress) {
        inflateEnd(&zip->zlib);
    } else {
        if (zip->under)
            xFinish(zip);
        deflateEnd(&zip->zlib);
    }
    if (zip->owns)
        gStreamFree(zip->under);
    gFree(zip);
}
