// Record keys, the table's tag counter and the backward reference.
#include <cstring>
#include <cwchar>
#include <string>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/drawing.h"
#include "zor/error.h"
#include "zor/path.h"
#include "zor/stream.h"

// Converts keys to and from the 16 bytes they are stored as, and manages two special table
// entries. Sixteen FF bytes are the key of the table's tag counter, and sixteen zero bytes are the
// key of the backward reference. File writes and key slices go through the one encoder,
// xDwxKeyStored, so a key has the same bytes in a file and in the table.
const wchar_t xDrawingSource[] = L"objects/drawing";

namespace {

const size_t kKeySize = 16;

void putBig64(uint8_t *out, uint64_t value)
{
    // Fills from the last byte backwards, lowest bits first: 258 ends in 01 02.
    for (int i = 7; i >= 0; --i, value >>= 8)
        out[i] = (uint8_t)value;
}

uint64_t getBig64(const uint8_t *in)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = value << 8 | in[i];
    return value;
}

gSlice *filledKey(uint8_t byte)
{
    uint8_t bytes[kKeySize];
    std::memset(bytes, byte, sizeof bytes);
    return gSliceNew(bytes, sizeof bytes);
}

} // namespace

void xDwxKeyStored(const gDwxKey *key, uint8_t out[16])
{
    putBig64(out, key->tag);
    // A negative object number is stored in two's complement, so -1 becomes eight FF bytes, and
    // getBig64 with the cast back restores it.
    putBig64(out + 8, (uint64_t)key->object);
}

uint64_t gDrawingKeyTag(const gDwxKey *key)
{
    return key->tag;
}

int64_t gDrawingKeyObject(const gDwxKey *key)
{
    return key->object;
}

bool gDrawingKeyEqual(const gDwxKey *a, const gDwxKey *b)
{
    return a->tag == b->tag && a->object == b->object;
}

bool gDrawingKeyRead(gStream *stream, gDwxKey *key)
{
    uint8_t bytes[kKeySize];
    // A short read returns before the key is touched.
    if (gStreamRead(stream, bytes, sizeof bytes) != sizeof bytes)
        return false;
    key->tag = getBig64(bytes);
    key->object = (int64_t)getBig64(bytes + 8);
    return true;
}

bool gDrawingKeyWrite(gStream *stream, const gDwxKey *key)
{
    uint8_t bytes[kKeySize];
    xDwxKeyStored(key, bytes);
    return gStreamWrite(stream, bytes, sizeof bytes) == sizeof bytes;
}

gSlice *gDwxKeyToSlice(const gDwxKey *key)
{
    uint8_t bytes[kKeySize];
    xDwxKeyStored(key, bytes);
    return gSliceNew(bytes, sizeof bytes);
}

gSlice *gDwxKeyTablePrefix(void)
{
    return filledKey(0xFF);
}

uint64_t gTableTagGet(gTable *table)
{
    gSlice *key = table ? gDwxKeyTablePrefix() : nullptr;
    gSlice *value = key ? gTableGet(table, key) : nullptr;
    // A missing value, or one that is not exactly 8 bytes long, counts as tag 1.
    uint64_t tag = (value && value->size == 8) ? getBig64(value->bytes) : 1;
    gSliceFree(value);
    gSliceFree(key);
    return tag;
}

bool gTableTagSet(gTable *table, uint64_t value)
{
    if (!table)
        return false;
    uint8_t bytes[8];
    putBig64(bytes, value);
    gSlice *key = gDwxKeyTablePrefix();
    gSlice *stored = gSliceNew(bytes, sizeof bytes);
    bool put = key && stored && gTablePut(table, key, stored);
    gSliceFree(stored);
    gSliceFree(key);
    return put;
}

bool gTableTagIncrement(gTable *table)
{
    // The counter is read and written in two separate table calls. A table without a counter goes
    // from 1 to 2.
    return table && gTableTagSet(table, gTableTagGet(table) + 1);
}

bool gDrawingTableBackwardRefSet(gTable *table, const wchar_t *base, const wchar_t *path)
{
    if (!table || !path)
        return false;
    wchar_t relative[G_PATH_MAX];
    if (base) {
        if (!gPathMakeRelative(relative, path, base))
            return false;
        for (wchar_t *c = relative; *c; ++c)
            if (*c == L'\\')
                *c = L'/';
        // From here path points into the local buffer, which lives until the function returns.
        // Without a base the caller's path is stored with its separators unchanged.
        path = relative;
    }
    std::u16string units;
    if (!xUtf16Encode(path, std::wcslen(path), units))
        return false;
    // The closing zero is part of the stored value.
    units.push_back(u'\0');
    std::string bytes;
    for (char16_t unit : units) {
        // Low byte first on any machine, the opposite of the keys: the letter A becomes 41 00.
        bytes.push_back((char)(unit & 0xFF));
        bytes.push_back((char)(unit >> 8));
    }
    gSlice *key = filledKey(0x00);
    gSlice *value = gSliceNew(bytes.data(), bytes.size());
    bool put = key && value && gTablePut(table, key, value);
    gSliceFree(value);
    gSliceFree(key);
    return put;
}
