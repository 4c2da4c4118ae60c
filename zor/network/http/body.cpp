// Bodies of requests and responses.
#include "network/http/body.h"

#include <atomic>

#include "common/failure.h"
#include "stream/zstream.h"
#include "zor/error.h"
#include "zor/json.h"
#include "zor/path.h"
#include "zor/stream.h"
#include "zor/strings.h"

namespace {

// Swaps, compresses and decompresses the body stream that a message holds through a slot, and
// updates the "Content-Encoding" field alongside. New bodies reach the slot through xHttpSetBody,
// which frees the old stream only after the new one is rewound. Decompression is bounded by a
// process-wide limit, read from zor.conf on first use and then kept in gBodyLimit.
const wchar_t kSource[] = L"network/http/body";
const uint64_t kDefaultBodyLimit = 1ull << 30;

// 0 until the configuration has been read.
std::atomic<uint64_t> gBodyLimit{0};

// Never returns 0, because 0 in gBodyLimit means "not read yet". A missing file, unreadable JSON,
// an absent key and a value such as -5 all end at the default.
uint64_t xConfiguredBodyLimit()
{
    wchar_t path[G_PATH_MAX];
    if (!gPathGetBin(path) || !gPathAppend(path, L"zor.conf") || !gPathFileExists(path))
        return kDefaultBodyLimit;
    gJson *conf = gJsonReadFile(path);
    int64_t limit = conf && gJsonPathExists(conf, L"http.maxBodySize") ? gJsonPathGetLarge(conf, L"http.maxBodySize")
                                                                       : 0;
    gJsonFree(conf);
    return limit > 0 ? static_cast<uint64_t>(limit) : kDefaultBodyLimit;
}

bool xKnownEncoding(const wchar_t *encoding)
{
    return gStrcasesameW(encoding, L"gzip") || gStrcasesameW(encoding, L"deflate");
}

} // namespace

uint64_t xHttpBodyLimit(void)
{
    uint64_t limit = gBodyLimit.load();
    if (limit == 0) {
        limit = xConfiguredBodyLimit();
        gBodyLimit.store(limit);
    }
    return limit;
}

void xHttpSetBodyLimit(uint64_t bytes)
{
    // Storing 0 as it stands would send the next xHttpBodyLimit back to zor.conf, so the default
    // takes its place.
    gBodyLimit.store(bytes ? bytes : kDefaultBodyLimit);
}

bool xHttpSetBody(gStream **slot, gStream *body)
{
    // Rewinding comes before the slot is touched: on false the old body is still in place and the
    // caller still owns the new one.
    if (body && !gStreamRewind(body))
        return false;
    // The stream already in the slot may be passed again; freeing it then would leave the slot
    // dangling.
    if (*slot != body)
        gStreamFree(*slot);
    *slot = body;
    return true;
}

bool xHttpSetContents(gHttpHeader *header, gStream **slot, const wchar_t *type, const wchar_t *charset,
                      const wchar_t *language, gStream *body)
{
    // Each setter stands left of the &&, so the later steps still run after one has failed.
    bool set = true;
    if (type)
        set = gHttpHeaderSetContentType(header, type) && set;
    if (charset)
        set = gHttpHeaderSetContentCharset(header, charset) && set;
    if (language)
        set = gHttpHeaderSetContentLanguage(header, language) && set;
    set = xHttpSetBody(slot, body) && set;
    // A leftover encoding would make xHttpZipBody skip the new body and xHttpUnzipBody try to
    // decompress plain bytes.
    return gHttpHeaderRemove(header, L"Content-Encoding") && set;
}

gStream *xHttpJsonStream(const gJson *json)
{
    // The document is in memory already; its text stays there too, so that
    // a reply costs no temporary file.
    gStream *stream = gMemStream(0, 0);
    if (!stream)
        return nullptr;
    if (!gJsonWriteStream(json, stream) || !gStreamRewind(stream)) {
        gStreamFree(stream);
        return nullptr;
    }
    return stream;
}

gStream *xHttpFileStream(const wchar_t *path)
{
    return gFileStream(path, L"rb");
}

bool xHttpZipBody(gHttpHeader *header, gStream **slot, const wchar_t *encoding)
{
    if (!*slot || gHttpHeaderContentEncoding(header))
        return true;
    if (!gStreamRewind(*slot))
        return false;
    gStream *zipped = gStreamCompress(*slot, encoding);
    if (!zipped) {
        // Compression may have read part of the stream; the caller can still send the body
        // uncompressed from its start.
        gStreamRewind(*slot);
        return false;
    }
    if (!gHttpHeaderSetContentEncoding(header, encoding)) {
        gStreamFree(zipped);
        return false;
    }
    return xHttpSetBody(slot, zipped);
}

bool xHttpUnzipBody(gHttpHeader *header, gStream **slot)
{
    const wchar_t *encoding = gHttpHeaderContentEncoding(header);
    if (!*slot || !encoding)
        return true;
    if (!xKnownEncoding(encoding)) {
        gRaiseInvalidArgs(L"%s", encoding);
        X_LOG_FAILURE(kSource);
        return false;
    }
    if (!gStreamRewind(*slot))
        return false;
    gStream *plain = xStreamUncompressCapped(*slot, encoding, xHttpBodyLimit());
    if (!plain) {
        X_LOG_FAILURE(kSource);
        // The body stays encoded and its field stays set, so the two still agree after the
        // failure.
        gStreamRewind(*slot);
        return false;
    }
    gHttpHeaderRemove(header, L"Content-Encoding");
    return xHttpSetBody(slot, plain);
}
