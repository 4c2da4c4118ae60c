// The DWX file: header, section directory and sections, all big-endian.
// Files come from other clients and disks: every count and offset is
// checked against the bytes that actually arrive.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/failure.h"
#include "objects/drawing.h"
#include "system/path.h"
#include "system/wholefile.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/memory.h"
#include "zor/object.h"
#include "zor/stream.h"
#include "zor/strings.h"

namespace {

// Converts drawings to and from the DWX file form. Reading takes the header and its directory
// first, then seeks to each listed section and decodes it by name into a new gDrawing; one bad
// section discards the whole drawing. Writing lays out six fixed sections in a memory stream,
// noting where each begins, and then goes back to fill in the directory. The same header reader
// also answers smaller questions without building a drawing: whether a stream is one, which table
// it names, and what thumbnail or reference data it carries.
const char kMagic[] = "QVAD ZOR";
// One byte longer than the text: the reader consumes the ninth byte without comparing it, and the
// writer leaves it zero.
const size_t kMagicField = 9;
// Not a checksum of the content: a fixed mark that readers compare.
const uint32_t kCheckValue = 0xD2FD1072u;
const size_t kNameMax = 255;
const size_t kCopyChunk = 64 * 1024;

const char kDwxHeader[] = "DWXHEADER";
const char kClasses[] = "CLASSES";
const char kObjects[] = "OBJECTS";
const char kThumbnail[] = "THUMBNAIL";
const char kReference[] = "REFERENCE";
const char kEducation[] = "EDUCATION";
// The position in this array ties together a directory entry, its slot in the offsets and a case
// in writeSection. Changing the order in one place only would make entries point at the wrong
// sections.
const char *const kWrittenOrder[] = {kDwxHeader, kClasses, kObjects, kThumbnail, kReference, kEducation};

struct Section {
    std::string name;
    uint32_t offset;
};

struct Header {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t checksum = 0;
    std::vector<Section> sections;
};

bool readU32(gStream *stream, uint32_t *value)
{
    return gStreamRdUInt32(stream, value) == 4 && !gStreamError(stream);
}

bool readHeader(gStream *stream, Header &header)
{
    char magic[kMagicField];
    if (gStreamRead(stream, magic, sizeof magic) != sizeof magic || std::memcmp(magic, kMagic, 8) != 0)
        return false;
    if (!readU32(stream, &header.major) || !readU32(stream, &header.minor))
        return false;
    // Accepts 1.0, 1.1 and anything with major 0; 1.2 and 2.0 are turned away.
    if (header.major > 1 || (header.major == 1 && header.minor > 1))
        return false;
    uint32_t count = 0;
    if (!readU32(stream, &header.checksum) || !readU32(stream, &count))
        return false;
    // Entries are taken one at a time, so a huge count in a short file ends
    // at the first missing byte instead of reserving room up front.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        if (!readU32(stream, &length))
            return false;
        Section section;
        char chunk[256];
        for (uint32_t left = length; left > 0;) {
            uint32_t part = std::min<uint32_t>(left, sizeof chunk);
            if (gStreamRead(stream, chunk, part) != part)
                return false;
            // Only the first 255 bytes of a name are kept, but the rest must still be read, or the
            // offset would be taken from the middle of the name. A length of 300 arrives as 256
            // and 44 bytes, of which 255 and 0 are kept.
            size_t keep = std::min<size_t>(part, kNameMax - std::min(kNameMax, section.name.size()));
            section.name.append(chunk, keep);
            left -= part;
        }
        if (!readU32(stream, &section.offset))
            return false;
        header.sections.push_back(section);
    }
    return true;
}

bool named(const Section &section, const char *name)
{
    return gStrcasecmpA(section.name.c_str(), name) == 0;
}

// When a name occurs twice the later entry counts. This agrees with readStream for the header and
// thumbnail sections, where a second read replaces the first.
const Section *lastNamed(const Header &header, const char *name)
{
    const Section *found = nullptr;
    for (const Section &section : header.sections)
        if (named(section, name))
            found = &section;
    return found;
}

bool seekTo(gStream *stream, uint32_t offset)
{
    // The position is asked for again, so a stream that reports success but ends up elsewhere is
    // still refused.
    return gStreamSeek(stream, offset, 0) && gStreamTell(stream) == (int64_t)offset;
}

// Copies size bytes from the stream to a sink in bounded pieces; false when
// fewer arrive.
template <typename Sink>
bool copyBytes(gStream *stream, uint64_t size, Sink sink)
{
    // The buffer is never larger than the data: 150000 bytes pass as 65536, 65536 and 18928. For
    // size 0 it is empty, the loop does not run and the sink is not called, which counts as
    // success.
    std::vector<uint8_t> chunk(std::min<uint64_t>(size, kCopyChunk));
    for (uint64_t left = size; left > 0;) {
        uint64_t part = std::min<uint64_t>(left, chunk.size());
        if (gStreamRead(stream, chunk.data(), part) != part || !sink(chunk.data(), part))
            return false;
        left -= part;
    }
    return true;
}

bool readSizedBytes(gStream *stream, std::vector<uint8_t> &bytes)
{
    uint32_t size = 0;
    if (!readU32(stream, &size))
        return false;
    bytes.clear();
    // The vector grows only by bytes that were read, so a huge size in a short file fails at the
    // first incomplete piece without reserving the claimed room.
    return copyBytes(stream, size, [&](const uint8_t *data, uint64_t n) {
        bytes.insert(bytes.end(), data, data + n);
        return true;
    });
}

bool readKeys(gStream *stream, gVector *keys)
{
    uint32_t count = 0;
    if (!readU32(stream, &count))
        return false;
    // Keys appended before a failure stay in the vector; that does no harm because readStream then
    // frees the whole drawing.
    for (uint32_t i = 0; i < count; ++i) {
        gDwxKey key;
        if (!gDrawingKeyRead(stream, &key) || !xDrawingAppendKey(keys, &key))
            return false;
    }
    return true;
}

bool readSection(gStream *stream, const Section &section, gDrawing *drawing)
{
    if (!seekTo(stream, section.offset))
        return false;
    if (named(section, kDwxHeader)) {
        // With minor version 0 the section ends after three keys. Reading a fourth would take
        // bytes that belong to something else, so vbaProject stays zero and gDrawingHasVba answers
        // false.
        bool hasVba = !(drawing->major <= 1 && drawing->minor == 0);
        return gStreamRead(stream, drawing->tableId.id, G_OID_RAWSZ) == G_OID_RAWSZ &&
               gDrawingKeyRead(stream, &drawing->header) && gDrawingKeyRead(stream, &drawing->summary) &&
               gDrawingKeyRead(stream, &drawing->ds) &&
               (!hasVba || gDrawingKeyRead(stream, &drawing->vbaProject));
    }
    if (named(section, kClasses))
        return readKeys(stream, drawing->classes);
    if (named(section, kObjects))
        return readKeys(stream, drawing->objects);
    if (named(section, kThumbnail)) {
        std::vector<uint8_t> bytes;
        // A stored size of 0 goes through here as well and leaves the drawing without a thumbnail.
        return readSizedBytes(stream, bytes) &&
               gDrawingSetThumbnail(drawing, (uint32_t)bytes.size(), bytes.data());
    }
    if (named(section, kReference)) {
        uint32_t size = 0;
        // The bytes go straight into the stream gDrawingNew made, which is rewound at the end so
        // that the next reader starts at the first byte.
        return readU32(stream, &size) &&
               copyBytes(stream, size, [&](const uint8_t *data, uint64_t n) {
                   return gStreamWrite(drawing->reference, data, n) == n;
               }) &&
               gStreamRewind(drawing->reference);
    }
    if (named(section, kEducation))
        return gDrawingKeyRead(stream, &drawing->eduData);
    // A name not handled above is a failure, and readStream then rejects the whole file rather
    // than skipping the section.
    return false;
}

gDrawing *readStream(gStream *stream)
{
    Header header;
    if (!readHeader(stream, header))
        return nullptr;
    // Zero is accepted beside the fixed mark. detect does not look at this field, so a stream can
    // be detected as a drawing and still be refused here.
    if (header.checksum != 0 && header.checksum != kCheckValue)
        return nullptr;
    // The file's own version goes into the record because readSection depends on it to know how
    // many keys the header section holds.
    gDrawing *drawing = gDrawingNew(&header.major, &header.minor);
    for (const Section &section : header.sections) {
        if (drawing && !readSection(stream, section, drawing)) {
            gDrawingFree(drawing);
            drawing = nullptr;
        }
    }
    return drawing;
}

bool writeU32(gStream *stream, uint32_t value)
{
    return gStreamWrUInt32(stream, value) == 4;
}

// Writes version 1.1 whatever version the drawing was read with, which is why writeSection always
// includes the VBA key. The length depends only on the fixed names: 25 bytes, then 8 for each of
// six entries plus 50 bytes of names, 123 in total. The second pass therefore covers the first
// exactly.
bool writeHeader(gStream *stream, uint32_t checksum, const uint32_t offsets[6])
{
    char magic[kMagicField] = {};
    std::memcpy(magic, kMagic, 8);
    bool ok = gStreamWrite(stream, magic, sizeof magic) == sizeof magic && writeU32(stream, 1) &&
              writeU32(stream, 1) && writeU32(stream, checksum) && writeU32(stream, 6);
    for (int i = 0; ok && i < 6; ++i) {
        uint32_t length = (uint32_t)std::strlen(kWrittenOrder[i]);
        ok = writeU32(stream, length) && gStreamWrite(stream, kWrittenOrder[i], length) == length &&
             writeU32(stream, offsets[i]);
    }
    return ok;
}

bool writeKeys(gStream *stream, gVector *keys)
{
    uint32_t count = (uint32_t)gVectorSize(keys);
    bool ok = writeU32(stream, count);
    for (uint32_t i = 0; ok && i < count; ++i) {
        gDwxKey *key = nullptr;
        ok = gVectorAt(keys, i, &key) && gDrawingKeyWrite(stream, key);
    }
    return ok;
}

bool writeSection(gStream *stream, int index, gDrawing *drawing)
{
    switch (index) {
    case 0:
        return gStreamWrite(stream, drawing->tableId.id, G_OID_RAWSZ) == G_OID_RAWSZ &&
               gDrawingKeyWrite(stream, &drawing->header) && gDrawingKeyWrite(stream, &drawing->summary) &&
               gDrawingKeyWrite(stream, &drawing->ds) && gDrawingKeyWrite(stream, &drawing->vbaProject);
    case 1:
        return writeKeys(stream, drawing->classes);
    case 2:
        return writeKeys(stream, drawing->objects);
    case 3:
        // Without a thumbnail this is a size of 0 followed by an empty write.
        return writeU32(stream, drawing->thumbnailSize) &&
               gStreamWrite(stream, drawing->thumbnail, drawing->thumbnailSize) == drawing->thumbnailSize;
    case 4: {
        // The size prefix has 32 bits, so a larger stream, or one whose size cannot be told, makes
        // the write fail instead of being cut. Rewinding comes before copying because a caller may
        // have left the position anywhere.
        int64_t size = gStreamSize(drawing->reference);
        if (size < 0 || size > (int64_t)UINT32_MAX || !writeU32(stream, (uint32_t)size) ||
            !gStreamRewind(drawing->reference))
            return false;
        bool copied = copyBytes(drawing->reference, (uint64_t)size, [&](const uint8_t *data, uint64_t n) {
            return gStreamWrite(stream, data, n) == n;
        });
        // The rewind stands first in the condition so that it also happens after a failed copy.
        return gStreamRewind(drawing->reference) && copied;
    }
    default:
        // Written even when it was never set; the zeros read back as object number 0, which still
        // counts as not set.
        return gDrawingKeyWrite(stream, &drawing->eduData);
    }
}

// A seekable copy of a blob: libgit2's own object streams cannot seek.
gStream *blobStream(gRepository *repository, const gOid *id)
{
    gBlob *blob = gBlobByid(repository, id);
    if (!blob)
        return nullptr;
    uint64_t size = gBlobSize(blob);
    gStream *stream = gMemStream(0, size);
    // Writing leaves the position at the end, while readStream starts from the current position,
    // so without the rewind it would find no header.
    if (stream && (gStreamWrite(stream, gBlobData(blob), size) != size || !gStreamRewind(stream))) {
        gStreamFree(stream);
        stream = nullptr;
    }
    gBlobFree(blob);
    return stream;
}

bool detect(gOid *table, gStream *stream)
{
    Header header;
    if (!gStreamRewind(stream))
        return false;
    bool valid = readHeader(stream, header);
    // Without a table to fill, a readable header is enough. With one, the header section must also
    // exist and hold a complete table id.
    if (valid && table) {
        const Section *section = lastNamed(header, kDwxHeader);
        valid = section && seekTo(stream, section->offset) &&
                gStreamRead(stream, table->id, G_OID_RAWSZ) == G_OID_RAWSZ;
    }
    // Done for valid and invalid streams alike, so the caller gets the stream back at its
    // beginning and not somewhere in the directory.
    gStreamRewind(stream);
    return valid;
}

// The size-prefixed bytes of the last section of that name.
bool readNamedSection(gStream *stream, const char *name, Header &header, std::vector<uint8_t> &bytes)
{
    if (!readHeader(stream, header))
        return false;
    const Section *section = lastNamed(header, name);
    return section && seekTo(stream, section->offset) && readSizedBytes(stream, bytes);
}

} // namespace

gDrawing *xDrawingReadStream(gStream *stream)
{
    return readStream(stream);
}

gDrawing *gDrawingRead(const wchar_t *path)
{
    gStream *stream = path ? gFileStream(path, L"rb") : nullptr;
    if (!stream)
        return nullptr;
    gDrawing *drawing = readStream(stream);
    gStreamFree(stream);
    return drawing;
}

// The file is made in memory and put in place whole, so that a failed
// write never leaves a drawing cut short where the previous one was.
bool gDrawingWrite(gDrawing *drawing, const wchar_t *path)
{
    if (!drawing || !path)
        return false;
    gMemStreamRecord record;
    if (!gMemStreamInit(&record, 0, 0))
        return false;
    gStream *stream = &record.stream;
    // The directory is written twice: first to take its room, then with the
    // offsets that the sections turned out to have.
    uint32_t offsets[6] = {};
    bool ok = writeHeader(stream, 0, offsets);
    for (int i = 0; ok && i < 6; ++i) {
        // The current position, taken before the section is written, is the offset its directory
        // entry will carry; it has to fit in 32 bits.
        int64_t at = gStreamTell(stream);
        ok = at >= 0 && at <= (int64_t)UINT32_MAX && writeSection(stream, i, drawing);
        offsets[i] = (uint32_t)at;
    }
    // Offsets are final only now. Seeking back to 0 replaces the provisional header and leaves the
    // sections behind it as they are.
    ok = ok && gStreamSeek(stream, 0, 0) && writeHeader(stream, kCheckValue, offsets) && !gStreamError(stream);
    if (ok) {
        struct stat status;
        // A file that already exists keeps its permission bits, so 0640 stays 0640; a new one is
        // given 0666.
        mode_t mode = gFileStatW(path, &status) ? status.st_mode & 07777 : 0666;
        ok = xFileReplace(xPathSlashed(path).c_str(), std::string((const char *)record.data, (size_t)record.length),
                          mode);
    }
    gMemStreamCleanup(&record);
    return ok;
}

gDrawing *gDrawingByid(gRepository *repository, const gOid *blob)
{
    if (!repository || !blob) {
        X_INVALID_ARGS(xDrawingSource);
        return nullptr;
    }
    gStream *stream = blobStream(repository, blob);
    if (!stream)
        return nullptr;
    gDrawing *drawing = readStream(stream);
    gStreamFree(stream);
    return drawing;
}

bool gDrawingDetect(gOid *table, const wchar_t *path)
{
    if (!path)
        return false;
    size_t length = std::wcslen(path);
    // The length test comes first because path + length - 4 would point before the start of a
    // shorter string. Case does not matter, and other extensions are turned away without opening
    // the file.
    if (length < 4 || gStrcasecmpW(path + length - 4, L".dwx") != 0)
        return false;
    gStream *stream = gFileStream(path, L"rb");
    if (!stream)
        return false;
    bool valid = detect(table, stream);
    gStreamFree(stream);
    return valid;
}

bool gDrawingDetectStream(gOid *table, gStream *stream)
{
    return stream && detect(table, stream);
}

bool gDrawingDetectObject(gOid *table, gRepository *repository, const gOid *blob)
{
    if (!repository || !blob) {
        X_INVALID_ARGS(xDrawingSource);
        return false;
    }
    gStream *stream = blobStream(repository, blob);
    if (!stream)
        return false;
    bool valid = detect(table, stream);
    gStreamFree(stream);
    return valid;
}

bool gDrawingTableSame(gStream *a, gStream *b)
{
    gOid first, second;
    // The ids are compared only when both streams were detected, so neither is used before it has
    // been filled.
    return gDrawingDetectStream(&first, a) && gDrawingDetectStream(&second, b) && gOidIsEqual(&first, &second);
}

uint8_t *gDrawingFileThumbnail(const wchar_t *path, uint32_t *size)
{
    // Set to 0 at the start so that each failing return below leaves a size that agrees with the
    // null result.
    if (size)
        *size = 0;
    gStream *stream = path ? gFileStream(path, L"rb") : nullptr;
    if (!stream)
        return nullptr;
    Header header;
    std::vector<uint8_t> bytes;
    // An empty thumbnail is treated like a missing one. The result is a separate gMalloc copy that
    // passes to the caller.
    bool found = readNamedSection(stream, kThumbnail, header, bytes) && !bytes.empty();
    gStreamFree(stream);
    uint8_t *copy = found ? (uint8_t *)gMalloc(bytes.size()) : nullptr;
    if (!copy)
        return nullptr;
    std::memcpy(copy, bytes.data(), bytes.size());
    if (size)
        *size = (uint32_t)bytes.size();
    return copy;
}

gStream *gReadReferenceData(const wchar_t *path, uint32_t *major, uint32_t *minor)
{
    gStream *file = path ? gFileStream(path, L"rb") : nullptr;
    if (!file)
        return nullptr;
    Header header;
    std::vector<uint8_t> bytes;
    bool found = readNamedSection(file, kReference, header, bytes) && !bytes.empty();
    gStreamFree(file);
    if (!found)
        return nullptr;
    // The version is handed out once the data has been found, even if making the stream fails
    // afterwards. Unlike the stream from gDrawingReference, the one returned here belongs to the
    // caller.
    if (major)
        *major = header.major;
    if (minor)
        *minor = header.minor;
    gStream *stream = gMemStream(0, bytes.size());
    if (stream && (gStreamWrite(stream, bytes.data(), bytes.size()) != bytes.size() || !gStreamRewind(stream))) {
        gStreamFree(stream);
        stream = nullptr;
    }
    return stream;
}
