// Whole-stream compression through a temporary file, so that a body never
// has to fit in memory.
#include "stream/zstream.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include "zor/error.h"
#include "common/failure.h"

namespace {

const wchar_t kSource[] = L"stream/zstream";
const uint64_t kPiece = 65536;

// Moves what the source gives until it has no more; false when either
// side reports an error or more than limit bytes arrive (EFBIG). A read
// that yields nothing ends the copy, so that a source which never reports
// its end (a closed socket) cannot hold it.
bool xCopy(gStream *from, gStream *to, uint64_t limit = UINT64_MAX, bool *tooLarge = nullptr)
{
    std::vector<uint8_t> piece(kPiece);
    uint64_t moved = 0;
    while (!gStreamEOF(from)) {
        uint64_t got = gStreamRead(from, piece.data(), kPiece);
        if (gStreamError(from))
            return false;
        if (got == 0)
            return true;
        if (got > limit - moved) {
            gRaiseStdErr(EFBIG, L"%llu", static_cast<unsigned long long>(limit));
            if (tooLarge)
                *tooLarge = true;
            return false;
        }
        moved += got;
        if (gStreamWrite(to, piece.data(), got) != got || gStreamError(to))
            return false;
    }
    return true;
}

}  // namespace

gStream *gStreamCompress(gStream *source, const wchar_t *format)
{
    if (!source || !format) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gStream *zip = gZipTemp(format);
    if (!zip)
        return nullptr;
    gStream *result = nullptr;
    if (xCopy(source, zip) && gZipStreamFinish(zip))
        result = xZipDetach(zip);
    gStreamFree(zip);
    return result;
}

gStream *gStreamUncompress(gStream *source, const wchar_t *format)
{
    return xStreamUncompressCapped(source, format, UINT64_MAX);
}

gStream *xStreamUncompressCapped(gStream *source, const wchar_t *format, uint64_t limit)
{
    if (!source || !format) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gStream *unzip = gUnzipStream(source, format);
    if (!unzip)
        return nullptr;
    gStream *temp = gTempStream();
    bool tooLarge = false;
    bool copied = temp && xCopy(unzip, temp, limit, &tooLarge);
    // Zlib finds nothing wrong with data that ends before its end mark.
    if (temp && !tooLarge && xZipUnfinished(unzip) && !gStreamError(source)) {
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
