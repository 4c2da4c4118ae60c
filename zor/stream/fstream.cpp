// File streams over a C file: opened from a path, wrapped around a caller's
// file, or a temporary file that disappears when it is closed.
#include "zor/stream.h"

#include "zor/error.h"
#include "zor/file.h"
#include "zor/memory.h"
#include "common/failure.h"

namespace {

// A C file is made usable through the general stream interface. The three constructors get hold of
// a file and pass it to xWrap, which stores it behind a table of function pointers; the stream
// functions cast back to that record and forward to the file functions. The record also remembers
// whether the file is to be closed when the stream is freed.
const wchar_t kSource[] = L"stream/fstream";

struct xFileStream {
    // Must stay the first member: callers hold a pointer to slots, and the casts back to
    // xFileStream work because both have the same address.
    gStream slots;
    FILE *file;
    uint8_t owns;
};

// Filled by position, so the order here must follow the order of the fields in gStream.
const gStream kFileSlots = {
    gFileStreamRead, gFileStreamWrite, gFileStreamFree, gFileStreamFlush, gFileStreamEOF,
    gFileStreamError, gFileStreamTell, gFileStreamSeek, gFileStreamRewind, gFileStreamSize,
};

FILE *xFile(gStream *stream)
{
    return reinterpret_cast<xFileStream *>(stream)->file;
}

// Takes over an open file; when the record cannot be made, an owned file is
// closed again.
gStream *xWrap(FILE *file, bool owns)
{
    auto *stream = static_cast<xFileStream *>(gMalloc(sizeof(xFileStream)));
    if (!stream) {
        // Closing here spares callers a check: once an owned file has been passed in, they need
        // not touch it again whatever the result. A borrowed file stays open.
        if (owns)
            gFileClose(file);
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    stream->slots = kFileSlots;
    stream->file = file;
    stream->owns = owns ? 1 : 0;
    return &stream->slots;
}

}  // namespace

gStream *gFileStream(const wchar_t *path, const wchar_t *mode)
{
    FILE *file = gFileOpen(path, mode);
    if (!file) {
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    return xWrap(file, true);
}

// The file remains the caller's. It must stay open as long as the stream is in use, and freeing
// the stream does not close it.
gStream *gStdioStream(FILE *file)
{
    if (!file) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return xWrap(file, false);
}

gStream *gTempStream(void)
{
    FILE *file = gFileTemp();
    if (!file) {
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    return xWrap(file, true);
}

uint64_t gFileStreamRead(gStream *stream, void *buffer, uint64_t n)
{
    return gFileRead(xFile(stream), buffer, n);
}

uint64_t gFileStreamWrite(gStream *stream, const void *bytes, uint64_t n)
{
    return gFileWrite(xFile(stream), bytes, n);
}

bool gFileStreamFlush(gStream *stream)
{
    return gFileFlush(xFile(stream));
}

bool gFileStreamEOF(gStream *stream)
{
    return gFileEOF(xFile(stream));
}

bool gFileStreamError(gStream *stream)
{
    return gFileError(xFile(stream));
}

int64_t gFileStreamTell(gStream *stream)
{
    return gFileTell(xFile(stream));
}

bool gFileStreamSeek(gStream *stream, int64_t offset, int origin)
{
    return gFileSeek(xFile(stream), offset, origin);
}

bool gFileStreamRewind(gStream *stream)
{
    return gFileRewind(xFile(stream));
}

int64_t gFileStreamSize(gStream *stream)
{
    return static_cast<int64_t>(gFileSize(xFile(stream)));
}

// Ends the life of the stream pointer as well, since slots lies inside the record that is freed.
// The file is closed first because its pointer is read from that record.
void gFileStreamFree(gStream *stream)
{
    auto *record = reinterpret_cast<xFileStream *>(stream);
    if (record->owns)
        gFileClose(record->file);
    gFree(record);
}
