// Whole-stream compression through a temporary file, so that a body never
// has to fit in memory.
#include "stream/zstream.h"

#include <vector>

#include "zor/error.h"
#include "common/failure.h"

namespace {

const wchar_t kSource[] = L"stream/zstream";
const uint64_t kPiece = 65536;

// Moves one piece; false when either side reports an error.
bool xCopyPiece(gStream *from, gStream *to, uint8_t *piece)
{
    uint64_t got = gStreamRead(from, piece, kPiece);
    if (gStreamError(from))
        return false;
    return got == 0 || (gStreamWrite(to, piece, got) == got && !gStreamError(to));
}

}  // namespace

gStream *gStreamCompress(gStream *source, const wchar_t *format)
{
    if (!source || !format) {
        gRaiseInvalidArgs(NULL);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    gStream *zip = gZipTemp(format);
    if (!zip)
        return nullptr;
    std::vector<uint8_t> piece(kPiece);
    bool copied = true;
    while (copied && !gStreamEOF(source))
        copied = xCopyPiece(source, zip, piece.data());
    gStream *result = nullptr;
    if (copied && gZipStreamFinish(zip))
        result = xZipDetach(zip);
    gStreamFree(zip);
    return result;
}

gStream *gStreamUncompress(gStream *source, const wchar_t *format)
{
    if (!source || !format) {
        gRaiseInvalidArgs(NULL);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    gStream *unzip = gUnzipStream(source, format);
    if (!unzip)
        return nullptr;
    gStream *temp = gTempStream();
    std::vector<uint8_t> piece(kPiece);
    bool copied = temp != nullptr;
    while (copied && !gStreamEOF(unzip))
        copied = xCopyPiece(unzip, temp, piece.data());
    // Reads can go well while the data ends before its end mark.
    if (xZipTruncated(unzip)) {
        xZipRaise(L"the compressed data ends early");
        copied = false;
    }
    if (copied && !gStreamRewind(temp))
        copied = false;
    gStreamFree(unzip);
    if (!copied) {
        gStreamFree(temp);
        return nullptr;
    }
    return temp;
}
