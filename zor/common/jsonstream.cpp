// JSON text from and to streams and files: UTF-8, read in blocks of 1024
// bytes, written with one write.
#include <string>

#include "common/json.h"
#include "common/jsonreader.h"
#include "common/jsonwriter.h"
#include "zor/stream.h"

namespace {

const uint64_t kBlock = 1024;
const uint64_t kMarkSize = 3;
const unsigned char kMarkLead = 0xEF;

}  // namespace

gJson *gJsonReadStream(gStream *stream) {
    if (!stream) {
        X_INVALID_ARGS(kJsonSource);
        return nullptr;
    }
    xJsonReader<char> reader;
    char block[kBlock];
    // A leading byte-order mark is known by its first byte alone.
    uint64_t got = gStreamRead(stream, block, kMarkSize);
    bool marked = got > 0 && static_cast<unsigned char>(block[0]) == kMarkLead;
    if (!marked && !reader.feed(block, got))
        return nullptr;
    while (!gStreamError(stream) && !gStreamEOF(stream)) {
        got = gStreamRead(stream, block, kBlock);
        if (got == 0)
            break;
        if (!reader.feed(block, got))
            return nullptr;
    }
    if (gStreamError(stream)) {
        xJsonRefuse(__LINE__, L"the JSON stream failed while reading");
        return nullptr;
    }
    return reader.finish();
}

gJson *gJsonReadFile(const wchar_t *path) {
    gStream *stream = gFileStream(path, L"rb");
    if (!stream)
        return nullptr;
    gJson *json = gJsonReadStream(stream);
    gStreamFree(stream);
    return json;
}

namespace {

bool xWriteText(const std::string &text, gStream *stream) {
    uint64_t written = gStreamWrite(stream, text.data(), text.size());
    if (written != text.size() || gStreamError(stream)) {
        xJsonRefuse(__LINE__, L"the JSON stream failed while writing");
        return false;
    }
    return true;
}

}  // namespace

bool gJsonWriteStream(const gJson *json, gStream *stream) {
    if (!json || !stream)
        return X_INVALID_ARGS(kJsonSource);
    std::string text;
    return xJsonWriteUtf8(json, text) && xWriteText(text, stream);
}

// The text is made before the file is opened, so that a document that
// cannot be written leaves the old file as it was.
bool gJsonWriteFile(const gJson *json, const wchar_t *path) {
    std::string text;
    if (!xJsonWriteUtf8(json, text))
        return false;
    gStream *stream = gFileStream(path, L"w+b");
    if (!stream)
        return false;
    bool written = xWriteText(text, stream);
    gStreamFree(stream);
    return written;
}
