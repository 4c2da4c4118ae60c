// Object ids: values, text forms and digests.
#include "zor/oid.h"

#include <git2.h>
#include <openssl/sha.h>
#include <sys/random.h>
#include <time.h>
#include <uv.h>
#include <cerrno>
#include <cstring>

#include "common/failure.h"
#include "objects/narrow.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/recycle.h"
#include "zor/strings.h"

// Turns object ids into text and back, compares them, and makes new ones by parsing, hashing or
// random choice. Results go to the caller's storage, to a heap id from gOidNew or gOidDup that
// gOidFree releases, or to temporary text handed to the global recycler. Text output goes through
// formatDigits, so the digits are lowercase and the caller's buffer needs room for a terminator.
// The size check matters because gOid values are also passed to libgit2 by casting the pointer.
static_assert(sizeof(gOid) == sizeof(git_oid), "gOid must match git_oid");

namespace {

const wchar_t kSource[] = L"objects/oid";
const wchar_t kHex[] = L"0123456789abcdef";

// Never written: one is handed out, the other is what "zero" compares with.
const gOid identityOid = {};
const gOid zeroOid = {};

// Writes the high half of each byte first, so an odd count ends on a high half: byte 0xA7 gives
// "a" for a count of 1 and "a7" for 2. The buffer must hold count + 1 characters, and count must
// not exceed G_OID_HEXSZ or the read runs past the id.
void formatDigits(wchar_t *buffer, size_t count, const gOid *id)
{
    for (size_t i = 0; i < count; ++i) {
        uint8_t byte = id->id[i / 2];
        buffer[i] = kHex[(i % 2 == 0) ? (byte >> 4) : (byte & 0x0F)];
    }
    buffer[count] = L'\0';
}

// Sixteen bytes unique per call, the part of a random id that neither
// clock can repeat.
bool makeGuid(uint8_t guid[16])
{
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked for, or be interrupted by a signal, so the loop
    // goes on from what is already filled.
    while (filled < 16) {
        ssize_t n = getrandom(guid + filled, 16 - filled, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            gRaiseStdErr(errno, nullptr);
            X_LOG_FAILURE(kSource);
            return false;
        }
        filled += (size_t)n;
    }
    return true;
}

// Never returns null: a null id or a failed allocation gives a marker text, so the result can go
// straight into a message.
const wchar_t *temporaryText(const gOid *id, size_t count)
{
    if (!id) {
        X_INVALID_ARGS(kSource);
        return L"<NULL>";
    }
    wchar_t *text = gStrnewW(count + 1);
    if (!text) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return L"<OOM>";
    }
    formatDigits(text, count, id);
    // The recycler takes the text over here, so callers must not free it, and should copy it if it
    // has to last.
    gGlobalRecyclePut(text, nullptr);
    return text;
}

} // namespace

gOid *gOidNew(void)
{
    gOid *id = (gOid *)gCalloc(1, sizeof(gOid));
    if (!id) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
    }
    return id;
}

gOid *gOidDup(const gOid *id)
{
    if (!id) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gOid *copy = gOidNew();
    if (copy)
        *copy = *id;
    return copy;
}

void gOidFree(gOid *id)
{
    gFree(id);
}

const gOid *gOidIdentity(void)
{
    return &identityOid;
}

bool gOidZero(gOid *id)
{
    if (!id)
        return X_INVALID_ARGS(kSource);
    std::memset(id->id, 0, sizeof id->id);
    return true;
}

// Hashes a 32-byte record: 8 bytes of wall-clock seconds, 8 of monotonic nanoseconds and 16 random
// bytes. The id is left unchanged on failure.
bool gOidRand(gOid *id)
{
    if (!id)
        return X_INVALID_ARGS(kSource);
    uint8_t record[32];
    int64_t seconds = (int64_t)time(nullptr);
    uint64_t nanoseconds = uv_hrtime();
    std::memcpy(record, &seconds, 8);
    std::memcpy(record + 8, &nanoseconds, 8);
    if (!makeGuid(record + 16))
        return false;
    git_oid hashed;
    int rc = git_odb_hash(&hashed, record, sizeof record, GIT_OBJECT_BLOB);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return false;
    }
    std::memcpy(id->id, hashed.id, sizeof id->id);
    return true;
}

// A null id counts as zero, so callers need no separate null test.
bool gOidIsZero(const gOid *id)
{
    return !id || std::memcmp(id->id, zeroOid.id, sizeof id->id) == 0;
}

// Null sorts before any id and equals another null. Otherwise the bytes compare as unsigned
// values, which is also the order of the hex texts. Only the sign of the result has meaning.
int gOidCompare(const gOid *a, const gOid *b)
{
    if (a == b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return 1;
    return std::memcmp(a->id, b->id, sizeof a->id);
}

bool gOidIsEqual(const gOid *a, const gOid *b)
{
    return gOidCompare(a, b) == 0;
}

bool gOidCopy(gOid *dst, const gOid *src)
{
    if (!dst || !src)
        return X_INVALID_ARGS(kSource);
    // Copying an id onto itself is skipped because memcpy must not be given overlapping memory.
    if (dst != src)
        std::memcpy(dst->id, src->id, sizeof dst->id);
    return true;
}

// Reads at most G_OID_HEXSZ characters and ignores what follows them. A shorter text leaves zero
// bytes in the narrow copy, which libgit2 refuses as digits.
bool gOidFromStr(gOid *out, const wchar_t *text)
{
    if (!out || !text)
        return X_INVALID_ARGS(kSource);
    // Anything that is not an ASCII digit cannot parse; mapping it to a
    // non-hex byte keeps the conversion from failing on odd text.
    char narrow[G_OID_HEXSZ + 1] = {};
    for (size_t i = 0; i < G_OID_HEXSZ && text[i]; ++i)
        narrow[i] = (text[i] > 0 && text[i] < 0x80) ? (char)text[i] : '?';
    // Parsed into a local first, so out keeps its old value when the text is refused.
    git_oid parsed;
    int rc = git_oid_fromstr(&parsed, narrow);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return false;
    }
    std::memcpy(out->id, parsed.id, sizeof out->id);
    return true;
}

bool gOidFromRaw(gOid *out, const uint8_t *raw)
{
    if (!out || !raw)
        return X_INVALID_ARGS(kSource);
    std::memcpy(out->id, raw, sizeof out->id);
    return true;
}

bool gOidFormat(wchar_t *buffer, const gOid *id)
{
    if (!buffer || !id)
        return X_INVALID_ARGS(kSource);
    formatDigits(buffer, G_OID_HEXSZ, id);
    return true;
}

bool gOidNFormat(wchar_t *buffer, size_t count, const gOid *id)
{
    if (!buffer || !id)
        return X_INVALID_ARGS(kSource);
    // Larger counts are cut to the full length: 50 writes 40 digits, 39 writes 39.
    formatDigits(buffer, count > G_OID_HEXSZ - 1 ? G_OID_HEXSZ : count, id);
    return true;
}

// Puts a slash after the first two digits, so an id starting "ab12" becomes "ab/12...". The buffer
// needs G_OID_HEXSZ + 2 characters, for the slash and the terminator.
bool gOidPathFormat(wchar_t *buffer, const gOid *id)
{
    if (!buffer || !id)
        return X_INVALID_ARGS(kSource);
    wchar_t digits[G_OID_HEXSZ + 1];
    formatDigits(digits, G_OID_HEXSZ, id);
    buffer[0] = digits[0];
    buffer[1] = digits[1];
    buffer[2] = L'/';
    // Moves the remaining 38 digits together with their terminator.
    std::memcpy(buffer + 3, digits + 2, (G_OID_HEXSZ - 2 + 1) * sizeof(wchar_t));
    return true;
}

// The digest covers the bare bytes, while gOidFromFile hashes with git's blob header in front. The
// same content therefore gets different ids from the two.
bool gOidFromBuffer(gOid *out, const void *bytes, size_t length)
{
    if (!out || (!bytes && length != 0))
        return X_INVALID_ARGS(kSource);
    // Stands in for a null pointer when the length is 0, so SHA1 is given a real address.
    static const uint8_t nothing = 0;
    uint8_t digest[SHA_DIGEST_LENGTH];
    if (!SHA1(bytes ? (const uint8_t *)bytes : &nothing, length, digest)) {
        gRaiseStdErr(EIO, nullptr);
        return false;
    }
    std::memcpy(out->id, digest, sizeof out->id);
    return true;
}

bool gOidFromFile(gOid *out, const wchar_t *path)
{
    if (!out || !path)
        return X_INVALID_ARGS(kSource);
    const char *narrow = X_NARROW(path, kSource);
    if (!narrow)
        return false;
    git_oid hashed;
    int rc = git_odb_hashfile(&hashed, narrow, GIT_OBJECT_BLOB);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return false;
    }
    std::memcpy(out->id, hashed.id, sizeof out->id);
    return true;
}

const wchar_t *gOidToStr(const gOid *id)
{
    return temporaryText(id, G_OID_HEXSZ);
}

const wchar_t *gOidToShortStr(const gOid *id)
{
    return temporaryText(id, 8);
}

bool gOidPathAppend(wchar_t *path, const gOid *id)
{
    if (!path || !id)
        return X_INVALID_ARGS(kSource);
    wchar_t component[G_OID_HEXSZ + 2];
    gOidPathFormat(component, id);
    return gPathAppend(path, component);
}
